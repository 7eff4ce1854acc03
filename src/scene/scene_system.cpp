/*
 * Creates the entities a session starts with and registers them under QvDefault keys. init builds
 * the time, the tracks and clips, the instrument, the cameras and the capture viewport, then the
 * solver that becomes the current scene. Entities come before the assignments and connections that
 * use their handles. destroy hands the cleanup to clearDefaultEntities.
 */
#include "scene/scene_system.h"

#include "scene/connections.h"
#include "scene/creation.h"
#include "scene/current_scene.h"
#include "scene/defaults.h"
#include "scene/entity_state.h"
#include "scene/properties/property_block.h"
#include "foundation/registry/globals.h"

#include <quorvel/math/angle.h>
#include <quorvel/values.h>

#include <string>

namespace Quorvel::Scene {

namespace {

using Math::Rad;

// Eight-bit channels scaled to the range 0 to 1, so 40 becomes about 0.157. Both default clips use
// it.
constexpr QvColor kTimelineColor{40.0f / 255.0f, 53.0f / 255.0f, 49.0f / 255.0f, 1.0f};

// Registers the entity under its key but does not mark it as default; the caller still has to call
// setDefault or markInternalDefault.
QvEntity createDefault(QvArchetype kind, const std::string& name, QvDefault key) {
    const QvEntity entity = create(kind, name, QvNull);
    setDefaultEntity(key, entity);
    return entity;
}

// Start-up settings go through the block, so they notify and dirty like any other write.
QvPropertyBlock& block(QvEntity entity) {
    return QvRegistry.get<QvPropertyBlock>(entity);
}

// Angles are in radians. persp is not passed here, so its orthographic setting and angles stay as
// create left them.
void orient(QvEntity camera, double pitch, double yaw) {
    block(camera).setBoolean("orthographic", true);
    block(camera).setAngular("pitch", Rad<double>{pitch});
    block(camera).setAngular("yaw", Rad<double>{yaw});
}

// Default entities are permanent too.
void markInternalDefault(QvEntity entity) {
    setInternal(entity);
    setDefault(entity);
}

} // namespace

QvStatus init() {
    markInternalDefault(createDefault(kGlobalTime, "defaultTime", QvDefault::kTime));

    const QvEntity simulationTrack =
        createDefault(kSimulationTrack, "defaultSimulationTrack", QvDefault::kSimulationTrack);
    const QvEntity simulationClip = createDefault(kSimulationClip, "defaultSimulationClip", QvDefault::kSimulationClip);
    const QvEntity instrument = createDefault(kInstrument, "defaultInstrument", QvDefault::kInstrument);
    block(simulationClip).setColor("color", kTimelineColor);
    // Marked default but not internal, unlike the time, the capture viewport and the scene.
    for (const QvEntity entity : {simulationTrack, simulationClip, instrument})
        setDefault(entity);
    assign(simulationClip, simulationTrack);
    assign(simulationTrack, instrument);

    const QvEntity animationTrack = createDefault(kAnimationTrack, "defaultAnimationTrack", QvDefault::kAnimationTrack);
    const QvEntity animationClip = createDefault(kAnimationClip, "defaultAnimationClip", QvDefault::kAnimationClip);
    block(animationClip).setColor("color", kTimelineColor);
    setDefault(animationTrack);
    setDefault(animationClip);
    assign(animationClip, animationTrack);

    const QvEntity persp = create(kCamera, "persp", QvNull);
    const QvEntity left = create(kCamera, "left", QvNull);
    const QvEntity top = create(kCamera, "top", QvNull);
    const QvEntity front = create(kCamera, "front", QvNull);
    orient(front, 0.0, 0.0);
    // A quarter turn, about -1.571 radians of pitch; left gets the same amount as positive yaw,
    // and front is the unrotated view.
    orient(top, -Math::piHalf<double>(), 0.0);
    orient(left, 0.0, Math::piHalf<double>());
    setDefaultEntity(QvDefault::kPerspectiveCamera, persp);
    setDefaultEntity(QvDefault::kTopCamera, top);
    setDefaultEntity(QvDefault::kLeftCamera, left);
    setDefaultEntity(QvDefault::kFrontCamera, front);
    for (const QvEntity camera : {persp, top, left, front})
        setDefault(camera);

    const QvEntity viewport = createDefault(kViewport, "captureViewport", QvDefault::kCaptureViewport);
    markInternalDefault(viewport);
    // Only persp feeds the capture viewport; the other three cameras are not connected to it here.
    connect(persp, "startState", viewport, "cameraState");

    const QvEntity scene = createDefault(kSolver, "defaultScene", QvDefault::kScene);
    markInternalDefault(scene);
    // The status of this last step is what init reports.
    return setCurrentScene(scene);
}

QvStatus destroy() {
    clearDefaultEntities();
    return kSuccess;
}

} // namespace Quorvel::Scene
