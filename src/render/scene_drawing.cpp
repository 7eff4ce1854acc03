/*
 * Answers the questions that the scene submitters share by reading registry components afresh at
 * each call. A missing component has a defined answer, such as an identity matrix, an empty sample
 * or false, so callers need no checks of their own for it. Display types are resolved from the
 * entity first and the solver second, and the ghost test builds on that result. Cluster lookups
 * work on a sample that the caller has fetched and keeps alive.
 */
#include "render/scene_drawing.h"

#include "foundation/registry/globals.h"
#include "records/drawable.h"
#include "records/mesh_slot_records.h"
#include "records/packed_buffer.h"
#include "records/physics_records.h"
#include "records/transform_records.h"
#include "scene/archetype_kinds.h"
#include "scene/membership.h"
#include "scene/modes.h"
#include "scene/text_forms.h"

#include <quorvel/body_records.h>

#include <fmt/ostream.h>
#include <spdlog/spdlog.h>

#include <vector>

namespace Quorvel::Render {

std::int16_t displayTypeOf(QvEntity entity, QvEntity solver) {
    const auto* own = QvGlobals->try_get<QvDrawableComponent>(entity);
    if (own != nullptr && own->displayType != kDisplayDefault)
        return own->displayType;
    // If the solver's own type is Default, or it has no drawable, kDisplayDefault comes back.
    // Callers must therefore handle 0; submitSceneShaded draws it as a surface.
    const auto* scene = QvGlobals->try_get<QvDrawableComponent>(solver);
    return scene != nullptr ? scene->displayType : std::int16_t{kDisplayDefault};
}

bool hidden(QvEntity entity) {
    const auto* render = QvGlobals->try_get<QvRenderDrawableComponent>(entity);
    return render != nullptr && !render->visible;
}

bool unlitDisplay(std::int16_t displayType) {
    return displayType == kDisplayConstant || displayType == kDisplayMass || displayType == kDisplayFriction ||
           displayType == kDisplayRestitution;
}

bool drawableSelected(QvEntity entity) {
    const auto* drawable = QvGlobals->try_get<QvDrawableComponent>(entity);
    return drawable != nullptr && drawable->selected;
}

Rest restOf(QvEntity solver) {
    return Rest{restMatrixOf(solver)};
}

Math::Matrix4d restMatrixOf(QvEntity solver) {
    const auto* rest = QvGlobals->try_get<QvRestComponent>(solver);
    return rest != nullptr ? rest->matrix : Math::Matrix4d{};
}

std::shared_ptr<const QvOutputSample> outputSampleOf(QvEntity solver) {
    const auto* buffer = QvGlobals->try_get<QvOutputBufferComponent>(solver);
    if (buffer == nullptr) {
        // One shared empty sample keeps the result non-null without an allocation per call. It has
        // no cluster entries, so clusterSampleOf gives null and pieces use their stored matrices.
        static const auto empty = std::make_shared<const QvOutputSample>();
        return empty;
    }
    return buffer->at(buffer->currentIndex);
}

const QvClusterTransformSample* clusterSampleOf(const QvOutputSample& sample, QvEntity cluster) {
    const auto found = sample.clusterTransforms.find(cluster);
    // Points into the sample, so it is valid only while the caller holds that sample.
    return found != sample.clusterTransforms.end() ? &found->second : nullptr;
}

Math::Matrix3<float> normalMatrixOf(const Math::Matrix4d& transform) {
    return Math::Matrix3<float>{transform.invertedTransposedRotationScaling()};
}

double inverseSceneScale(double sceneScale) {
    // The two branches meet at the limit, 1 / 0.0001 = 10000, so the factor does not jump there.
    return sceneScale > 0.0001 ? 1.0 / sceneScale : 10000.0;
}

bool liveRelease() {
    const QvMode mode = Scene::getMode();
    if (mode != kAnimateMode && mode != kPerformanceMode)
        return false;
    const auto* live = QvGlobals->ctx().find<QvLiveManipulator>();
    return live != nullptr && (live->transferOnRelease || live->keyframeOnRelease);
}

bool isGhosted(QvEntity body, QvEntity scene) {
    if (!QvGlobals->all_of<SolidMeshIndexComponent>(body))
        return false;
    const auto* render = QvGlobals->try_get<QvRenderDrawableComponent>(body);
    if (render == nullptr || !render->visible)
        return false;
    const auto* rigid = QvGlobals->try_get<QvRigidComponent>(body);
    if (rigid == nullptr || rigid->kinematic)
        return false;
    const std::int16_t display = displayTypeOf(body, scene);
    return display != kDisplayWire && display != kDisplayShadowMatte;
}

QvEntity sceneOf(QvEntity entity) {
    const std::vector<QvEntity> scenes = Scene::getScenes(entity);
    if (scenes.empty())
        return QvNull;
    if (scenes.size() > 1)
        spdlog::warn("{} part of multiple scenes, undefined", fmt::streamed(entity));
    const QvEntity first = scenes.front();
    // Validity is tested before the comparison with kSolver. Only the first scene is considered: a
    // solver in second place still gives QvNull.
    return QvGlobals->valid(first) && first == kSolver ? first : QvNull;
}

} // namespace Quorvel::Render
