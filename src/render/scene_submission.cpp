// A solver's scene into one viewport's draw lists: the solver's rest matrix becomes the render state's scene
// matrix, the members' drawing state and the drawing flags are consolidated, the driver's meshes are rebuilt when
// the solver asks for it, and the scene submitters run in their fixed order, each behind its gate, on the samples
// at the buffers' current positions. The submitters' statuses are not inspected: what one cannot draw, it skips.
#include "render/renderer_fn.h"
#include "render/scene_frame.h"

#include "foundation/registry/globals.h"
#include "records/manipulator_records.h"
#include "records/packed_buffer.h"
#include "records/selectable.h"
#include "records/solver.h"
#include "records/transform_records.h"
#include "records/viewport.h"
#include "render/renderer3d.h"
#include "render/viewport_helpers.h"
#include "scene/modes.h"
#include "scene/scale_conversions.h"

#include <memory>
#include <optional>

namespace Quorvel {

namespace {

// The contact records submitScene draws: contact points and the bits 4, 8 and 16 the backend adds; joint forces
// (bit 2) alone are left out.
constexpr int kSceneContactMask = 1 | 4 | 8 | 16;

template <class Buffer> const Buffer* filled(QvEntity solver) {
    const auto* buffer = QvGlobals->try_get<Buffer>(solver);
    return buffer != nullptr && !static_cast<const QvBufferComponent*>(buffer)->empty() ? buffer : nullptr;
}

} // namespace

template <class Draw> void QvRendererFn::drawShared(Render::SharedRow* row, const Draw& draw) const {
    if (row == nullptr) {
        draw();
        return;
    }
    if (row->kept) {
        // Checked for finite values when they were first drawn.
        std::size_t begin = 0;
        for (const Render::SharedRow::ItemRun& run : row->itemRuns) {
            if (std::vector<RenderItem>* list = listOf(run.technique, run.layer))
                list->insert(list->end(), row->items.begin() + std::ptrdiff_t(begin),
                             row->items.begin() + std::ptrdiff_t(run.end));
            begin = run.end;
        }
        std::size_t points = 0;
        std::size_t widths = 0;
        for (const Render::SharedRow::LineEntry& entry : row->lines) {
            if (std::vector<Line>* list = lineListOf(entry.layer)) {
                Line& line = newLine(*list);
                line.points.assign(row->points.begin() + std::ptrdiff_t(points),
                                   row->points.begin() + std::ptrdiff_t(entry.pointsEnd));
                line.widths.assign(row->widths.begin() + std::ptrdiff_t(widths),
                                   row->widths.begin() + std::ptrdiff_t(entry.widthsEnd));
                line.color = entry.color;
                line.thickness = entry.thickness;
            }
            points = entry.pointsEnd;
            widths = entry.widthsEnd;
        }
        return;
    }
    // The lists only grow while the row draws, so what it drew is every list's end past its length before.
    struct Length {
        QvRenderTechnique technique;
        QvRenderLayer layer;
        std::size_t size;
    };
    std::vector<Length> before;
    for (const auto& [technique, layers] : QvGlobals->get<QvRenderItemLists>(_viewport))
        for (const auto& [layer, list] : layers)
            before.push_back({technique, layer, list.size()});
    const std::size_t itemLengths = before.size();
    for (const auto& [layer, list] : QvGlobals->get<QvRenderLineLists>(_viewport))
        before.push_back({QvRenderTechnique{}, layer, list.size()});
    draw();
    const auto lengthBefore = [&](std::size_t from, std::size_t to, QvRenderTechnique technique, QvRenderLayer layer) {
        for (std::size_t i = from; i < to; ++i)
            if (before[i].technique == technique && before[i].layer == layer)
                return before[i].size;
        return std::size_t{0};
    };
    for (const auto& [technique, layers] : QvGlobals->get<QvRenderItemLists>(_viewport))
        for (const auto& [layer, list] : layers) {
            const std::size_t from = lengthBefore(0, itemLengths, technique, layer);
            if (list.size() <= from)
                continue;
            row->items.insert(row->items.end(), list.begin() + std::ptrdiff_t(from), list.end());
            row->itemRuns.push_back({technique, layer, row->items.size()});
        }
    for (const auto& [layer, list] : QvGlobals->get<QvRenderLineLists>(_viewport))
        for (std::size_t i = lengthBefore(itemLengths, before.size(), QvRenderTechnique{}, layer); i < list.size();
             ++i) {
            const Line& line = list[i];
            row->points.insert(row->points.end(), line.points.begin(), line.points.end());
            row->widths.insert(row->widths.end(), line.widths.begin(), line.widths.end());
            row->lines.push_back({layer, line.color, line.thickness, row->points.size(), row->widths.size()});
        }
    row->kept = true;
}

QvStatus QvRendererFn::submitScene(QvEntity solver) const {
    if (!isValid())
        return kInvalid;
    if (!QvGlobals->valid(solver))
        return kIgnored;
    const auto* rest = QvGlobals->try_get<QvRestComponent>(solver);
    const auto* sceneRender = QvGlobals->try_get<QvSceneRenderComponent>(solver);
    const auto* settings = QvGlobals->try_get<QvSolverComponent>(solver);
    if (rest == nullptr || sceneRender == nullptr || settings == nullptr)
        return kIgnored;
    const Math::Matrix4d M = rest->matrix;
    if (auto* state = QvGlobals->ctx().find<QvRenderStateComponent>())
        state->sceneMatrix = M;
    const QvViewportComponent viewport = QvGlobals->get<QvViewportComponent>(_viewport);

    const auto* animationBuffer = filled<QvAnimationBufferComponent>(solver);
    const auto* simulationBuffer = animationBuffer != nullptr ? filled<QvSimulationBufferComponent>(solver) : nullptr;
    const auto* outputBuffer = simulationBuffer != nullptr ? filled<QvOutputBufferComponent>(solver) : nullptr;
    if (outputBuffer == nullptr)
        return kUninitialised;
    // Held for the whole submission: a sample stays as it is for as long as it is held.
    const std::shared_ptr<const QvAnimationSample> A = animationBuffer->at(animationBuffer->currentIndex);
    const std::shared_ptr<const QvSimulationSample> S = simulationBuffer->at(simulationBuffer->currentIndex);
    const std::shared_ptr<const QvOutputSample> O = outputBuffer->at(outputBuffer->currentIndex);
    const double scale = Scene::getSceneScale(solver);
    const auto substeps = static_cast<int>(settings->substeps);
    const bool floorEnabled = settings->floorEnabled;

    const bool rebuildMeshes = sceneRender->value;
    // The first submission of the solver in an open frame refreshes its members' drawables for every viewport.
    bool first = false;
    Render::SharedSolver* shared = Render::sharedSolver(solver, O->transforms.size(), first);
    // Its colour table lives apart from the frame's list, so no later record can move it.
    SceneColors* kept = shared != nullptr ? shared->colors.get() : nullptr;
    // Lowering the members' flags runs their update listeners, which may move any storage.
    if (shared == nullptr || first)
        consolidateRenderDrawables(solver);
    const QvViewportDrawables flags = Render::consolidateViewportDrawables(solver);
    if (rebuildMeshes) {
        Renderer3D::updateLimitMeshes(O->transforms);
        Renderer3D::updateShadedMeshes(solver);
    }

    // Every row colours bodies by the same rules: each body's colour is computed once for the whole submission, and
    // once for the frame where its viewports read the same rules.
    SceneColors* colors = nullptr;
    if (kept != nullptr) {
        const ColorRules rules = colorRules(solver);
        if (!kept->read) {
            kept->rules = rules;
            kept->read = true;
        }
        if (kept->rules == rules)
            colors = kept;
    }
    std::optional<SceneColors> own;
    if (colors == nullptr)
        colors = &own.emplace(solver, O->transforms.size());
    _sceneColors = colors;
    struct Forget {
        const QvRendererFn& renderer;
        ~Forget() { renderer._sceneColors = nullptr; }
    } forget{*this};

    const auto* manipulator = QvGlobals->ctx().find<QvManipulator>();
    const bool manipulatorLimits = manipulator != nullptr && manipulator->drawLimits;
    const auto* selection = QvGlobals->ctx().find<QvApplicationSelection>();
    const bool selectionEmpty = selection == nullptr || selection->entities.empty();
    const bool buildMode = Scene::getMode() == kBuildMode;

    // The rows that draw the same for every viewport with these colour rules are drawn once for the frame.
    const auto sharedRow = [&](Render::SharedRowIndex row) {
        return colors == kept && kept != nullptr ? &shared->rows[row] : nullptr;
    };
    if (flags.inertia)
        drawShared(sharedRow(Render::kInertiaRow), [&] { submitSceneInertia(*S); });
    if (flags.shapes) {
        drawShared(sharedRow(Render::kWireframeRow), [&] { submitSceneWireframe(O->transforms, solver); });
        submitSceneOutline(O->transforms, solver);
    }
    if (viewport.drawAnimationOutline)
        drawShared(sharedRow(Render::kAnimationOutlineRow), [&] { submitSceneAnimationOutline(A->transforms); });
    if (flags.constraints) {
        drawShared(sharedRow(Render::kPinRow), [&] { submitScenePins(*A, *S, M, solver); });
        submitSceneClusterConstraints(solver, scale);
    }
    if (flags.trajectories) {
        Renderer3D::updateTrajectoryMeshes(solver, *simulationBuffer);
        drawShared(sharedRow(Render::kTrajectoryRow), [&] { submitSceneTrajectories(solver); });
    }
    submitSceneEndEffectors(*A, M);
    if (flags.coms)
        submitSceneComs(*S, scale);
    if (viewport.drawHCoM)
        submitSceneHierarchyComs(*S, scale);
    if (viewport.drawHCoMTrail)
        drawShared(sharedRow(Render::kComTrailRow),
                   [&] { submitSceneHierarchyComTrails(*simulationBuffer, solver, scale); });
    if (viewport.drawHCoMAngularMomentum)
        submitSceneHierarchyAngularMomentum(*simulationBuffer, solver, scale);
    if (_drawShaded) {
        if (flags.shapes)
            submitSceneShaded(O->transforms, solver);
        if (floorEnabled && viewport.drawShadows)
            submitSceneFloor(solver);
        if (viewport.drawAnimationShaded)
            submitSceneAnimationShaded(A->transforms);
        if (flags.ghosts)
            submitSceneGhosting(*outputBuffer, M, solver);
        if (buildMode && manipulatorLimits)
            drawShared(sharedRow(Render::kLimitRow), [&] { submitSceneLimits(O->transforms, solver); });
    } else {
        if (flags.contacts)
            submitSceneContacts(*S, scale, substeps, kSceneContactMask, M);
        if (selectionEmpty && flags.limits)
            drawShared(sharedRow(Render::kLimitRow), [&] { submitSceneLimits(O->transforms, solver); });
    }

    if (auto* again = QvGlobals->try_get<QvSceneRenderComponent>(solver))
        again->value = false;
    return kSuccess;
}

} // namespace Quorvel
