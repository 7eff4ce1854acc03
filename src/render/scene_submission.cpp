// A solver's scene into one viewport's draw lists: the solver's rest matrix becomes the render state's scene
// matrix, the drawing flags are consolidated, the driver's meshes are rebuilt when the solver asks for it, and the
// scene submitters run in their fixed order, each behind its gate. The submitters themselves are not built yet:
// every row whose gate holds reaches its submitter's stand-in, which draws nothing.
#include "render/renderer_fn.h"

#include "foundation/registry/globals.h"
#include "foundation/stand_ins.h"
#include "records/manipulator_records.h"
#include "records/packed_buffer.h"
#include "records/selectable.h"
#include "records/solver.h"
#include "records/transform_records.h"
#include "records/viewport.h"
#include "render/renderer3d.h"
#include "render/viewport_helpers.h"
#include "scene/modes.h"

#include <string_view>

namespace Quorvel {

namespace {

constexpr std::string_view kSubmitters = "scene submitters";

// One row of the submission order: its submitter and whether its gate holds this frame.
struct Row {
    std::string_view submitter;
    bool gate;
};

bool emptyBuffer(const QvBufferComponent* buffer) {
    return buffer == nullptr || buffer->empty();
}

} // namespace

QvStatus QvRendererFn::submitScene(QvEntity solver) const {
    if (!isValid())
        return kInvalid;
    if (!QvGlobals->valid(solver))
        return kIgnored;
    const auto* rest = QvGlobals->try_get<QvRestComponent>(solver);
    auto* sceneRender = QvGlobals->try_get<QvSceneRenderComponent>(solver);
    const auto* settings = QvGlobals->try_get<QvSolverComponent>(solver);
    if (rest == nullptr || sceneRender == nullptr || settings == nullptr)
        return kIgnored;
    if (auto* state = QvGlobals->ctx().find<QvRenderStateComponent>())
        state->sceneMatrix = rest->matrix;
    const QvViewportComponent viewport = QvGlobals->get<QvViewportComponent>(_viewport);

    if (emptyBuffer(QvGlobals->try_get<QvAnimationBufferComponent>(solver)) ||
        emptyBuffer(QvGlobals->try_get<QvSimulationBufferComponent>(solver)) ||
        emptyBuffer(QvGlobals->try_get<QvOutputBufferComponent>(solver)))
        return kUninitialised;

    StandIns::reached(kSubmitters, "Quorvel::QvRendererFn::consolidateRenderDrawables");
    const QvViewportDrawables flags = Render::consolidateViewportDrawables(solver);
    if (sceneRender->value) {
        Renderer3D::updateLimitMeshes(solver);
        Renderer3D::updateShadedMeshes(solver);
    }

    const auto* manipulator = QvGlobals->ctx().find<QvManipulator>();
    const bool manipulatorLimits = manipulator != nullptr && manipulator->drawLimits;
    const auto* selection = QvGlobals->ctx().find<QvApplicationSelection>();
    const bool selectionEmpty = selection == nullptr || selection->entities.empty();
    const bool buildMode = Scene::getMode() == kBuildMode;
    if (flags.trajectories)
        Renderer3D::updateTrajectoryMeshes(solver);

    const Row rows[] = {
        {"Quorvel::QvRendererFn::submitSceneInertia", flags.inertia},
        {"Quorvel::QvRendererFn::submitSceneWireframe", flags.shapes},
        {"Quorvel::QvRendererFn::submitSceneOutline", flags.shapes},
        {"Quorvel::QvRendererFn::submitSceneAnimationOutline", viewport.drawAnimationOutline},
        {"Quorvel::QvRendererFn::submitScenePins", flags.constraints},
        {"Quorvel::QvRendererFn::submitSceneClusterConstraints", flags.constraints},
        {"Quorvel::QvRendererFn::submitSceneTrajectories", flags.trajectories},
        {"Quorvel::QvRendererFn::submitSceneEndEffectors", true},
        {"Quorvel::QvRendererFn::submitSceneComs", flags.coms},
        {"Quorvel::QvRendererFn::submitSceneHierarchyComs", viewport.drawHCoM},
        {"Quorvel::QvRendererFn::submitSceneHierarchyComTrails", viewport.drawHCoMTrail},
        {"Quorvel::QvRendererFn::submitSceneHierarchyAngularMomentum", viewport.drawHCoMAngularMomentum},
        {"Quorvel::QvRendererFn::submitSceneShaded", _drawShaded && flags.shapes},
        {"Quorvel::QvRendererFn::submitSceneFloor", _drawShaded && settings->floorEnabled && viewport.drawShadows},
        {"Quorvel::QvRendererFn::submitSceneAnimationShaded", _drawShaded && viewport.drawAnimationShaded},
        {"Quorvel::QvRendererFn::submitSceneGhosting", _drawShaded && flags.ghosts},
        {"Quorvel::QvRendererFn::submitSceneLimits", _drawShaded && buildMode && manipulatorLimits},
        {"Quorvel::QvRendererFn::submitSceneContacts", !_drawShaded && flags.contacts},
        {"Quorvel::QvRendererFn::submitSceneLimits", !_drawShaded && selectionEmpty && flags.limits},
    };
    for (const Row& row : rows)
        if (row.gate)
            StandIns::reached(kSubmitters, row.submitter);

    sceneRender->value = false;
    return kSuccess;
}

} // namespace Quorvel
