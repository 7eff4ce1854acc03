// Outlines: rings of constant pixel width around the silhouettes of bodies, filed under kOutline (one silhouette
// per item) or kCombinedOutline (one silhouette per outline group). The solver's bodies and cluster pieces are
// outlined by selection, hover, display type and live release; scripts outline or highlight single entities.
#include "render/renderer_fn.h"

#include "foundation/registry/globals.h"
#include "records/cluster.h"
#include "records/drawable.h"
#include "records/manipulator_records.h"
#include "records/membership_components.h"
#include "records/mesh_slot_records.h"
#include "render/item_emplacement.h"
#include "render/scene_drawing.h"
#include "scene/matrices.h"
#include "scene/membership.h"
#include "scene/selection.h"
#include "ui/util2d.h"

#include <quorvel/body_records.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace Quorvel {

namespace {

using Math::Matrix4d;
using Technique = QvRenderTechnique;
using Layer = QvRenderLayer;

constexpr QvColor kAnimationGrey{0.3f, 0.3f, 0.3f, 1.0f};

// The technique and layer here name the list an outline is filed in. The item carries a layer
// field of its own, which the submitters below may set differently.
struct Placement {
    float thickness;
    Technique technique;
    Layer layer;
};

// A body is selected through itself, its live group or its solver.
bool bodySelected(QvEntity body, bool solverSelected) {
    if (solverSelected || Render::drawableSelected(body))
        return true;
    // The group is reached through a stored handle, which can outlive the entity it names, so it
    // is checked with valid() before its selection is asked for.
    const auto* group = QvGlobals->try_get<QvGroupComponent>(body);
    return group != nullptr && QvGlobals->valid(group->entity) && Render::drawableSelected(group->entity);
}

// In a shaded viewport the selection's outlines merge into one silhouette unless one of them leads or is hovered;
// without shading every body stands alone.
Placement bodyPlacement(bool selected, bool leads, QvSelectionState state, bool shaded, float thin, float thick) {
    // The tests run from strongest to weakest, and the later ones rely on the earlier ones having
    // failed. A selected body that does not lead gets here past the first test, and the last
    // choice sees only bodies that are neither selected nor leading, where the active state alone
    // decides between thick and thin.
    if (selected && leads)
        return {thick, Technique::kOutline, Layer::kFront};
    if (selected)
        return shaded ? Placement{thick, Technique::kCombinedOutline, Layer::kInside}
                      : Placement{thick, Technique::kOutline, Layer::kFront};
    if (leads)
        return {thick, Technique::kOutline, Layer::kInside};
    const float thickness = state == QvSelectionState::kActive ? thick : thin;
    return shaded ? Placement{thickness, Technique::kCombinedOutline, Layer::kInside}
                  : Placement{thickness, Technique::kOutline, Layer::kInside};
}

// An entity without a drawable component counts as not visible.
bool visibleDrawable(QvEntity entity) {
    const auto* render = QvGlobals->try_get<QvRenderDrawableComponent>(entity);
    return render != nullptr && render->visible;
}

} // namespace

// Bodies come from the transform table and clusters from the solver's membership, in two passes
// with the same steps: skip what has no mesh or is not visible, skip by display type, then let
// selection, live release and shading decide whether an outline is due and how it looks. The
// solver needs an output sample, because the cluster pass dereferences it; submitScene turns away
// a solver whose output buffer is empty before calling here.
QvStatus QvRendererFn::submitSceneOutline(const TransformTable& transforms, QvEntity solver) const {
    const auto* manipulator = QvGlobals->ctx().find<QvManipulator>();
    const QvEntity hovered = manipulator != nullptr ? manipulator->hovered : QvNull;
    const bool live = Render::liveRelease();
    const bool solverSelected = Render::drawableSelected(solver);
    const Render::Rest R = Render::restOf(solver);
    const float thin = Util2D::px(1);
    const float thick = Util2D::px(2);
    SolverColors colorOf{*this, solver};

    for (const auto& [body, record] : transforms) {
        const auto* mesh = QvGlobals->try_get<SolidMeshIndexComponent>(body);
        if (mesh == nullptr || !visibleDrawable(body))
            continue;
        // This test comes before selection is looked at, so wire and shadow matte bodies get no
        // outline even when selected.
        const std::int16_t display = Render::displayTypeOf(body, solver);
        if (display == Render::kDisplayWire || display == Render::kDisplayShadowMatte)
            continue;
        const QvSelectionState state = Scene::getSelectionState(body);
        const bool selected = bodySelected(body, solverSelected);
        // Without shading every body that got this far is outlined. With shading it takes an
        // outline display type, a live release or a selection. Hover and the lead state are
        // weighed after this gate, so they change the style of an outline but do not bring one
        // about.
        if (_drawShaded && display != Render::kDisplayOutline && !live && !selected)
            continue;
        const bool leads = body == hovered || state == QvSelectionState::kLead;
        const Placement placement = bodyPlacement(selected, leads, state, _drawShaded, thin, thick);
        emplaceItem(placement.technique, placement.layer, [&](RenderItem& item) {
            item.meshIndex = mesh->shaded;
            item.transform = R * record.matrix;
            item.color = colorOf(body).secondaryColor;
            item.thickness = placement.thickness;
            item.entity = body;
            // Filing and the item's own layer part ways here: a selected body that does not lead
            // in a shaded viewport is filed under kCombinedOutline and kInside, yet its item says
            // kFront.
            if (selected)
                item.layer = Layer::kFront;
        });
    }

    // Clusters take the opposite choices: outlined in a shaded viewport, merged without one.
    const std::shared_ptr<const QvOutputSample> output = Render::outputSampleOf(solver);
    for (const QvEntity cluster : Scene::findMembers(solver, kCluster, false)) {
        const auto* meshes = QvGlobals->try_get<ClusterMeshIndexComponent>(cluster);
        const auto* pieces = QvGlobals->try_get<QvClusterPieces>(cluster);
        if (meshes == nullptr || pieces == nullptr || !visibleDrawable(cluster))
            continue;
        const std::int16_t display = Render::displayTypeOf(cluster, solver);
        if (display == Render::kDisplayWire || display == Render::kDisplayShadowMatte)
            continue;
        const QvSelectionState state = Scene::getSelectionState(cluster);
        const bool selected = solverSelected || Render::drawableSelected(cluster);
        // The mirror image of the gate for bodies: with shading every cluster passes, without it
        // one needs a selection, an outline display type or a live release.
        if (!selected && !_drawShaded && display != Render::kDisplayOutline && !live)
            continue;
        // S stands rightmost in the product below, next to the mesh, so it sizes a piece about its
        // own origin before the piece is placed; the distances between pieces are not scaled.
        const Matrix4d S = Matrix4d::scaling(pieces->scaleFactor);
        // This points into the output sample, which the shared pointer above keeps alive until the
        // loop is done.
        const QvClusterTransformSample* sampled = Render::clusterSampleOf(*output, cluster);
        const bool thickPiece =
            selected || state == QvSelectionState::kLead || state == QvSelectionState::kActive || cluster == hovered;
        const Layer layer = selected ? Layer::kFront : Layer::kInside;
        for (std::size_t i = 0; i < pieces->count; ++i) {
            // The slots can lag behind the piece count, since rebuildCluster resizes them only
            // once there are enough hulls, and -1 marks a slot with no mesh yet. With a count of 5
            // and 3 slots, pieces 3 and 4 are skipped.
            if (i >= meshes->shaded.size() || meshes->shaded[i] < 0)
                continue;
            // The sampled transform wins, then the piece's stored matrix, and a piece with neither
            // is skipped. With a count of 5, 2 sampled transforms and 4 stored matrices, pieces 0
            // and 1 use the sample, 2 and 3 the stored ones, and 4 is left out.
            const Matrix4d* M0 = sampled != nullptr && i < sampled->pieceTransforms.size()
                                     ? &sampled->pieceTransforms[i].matrix
                                 : i < pieces->matrices.size() ? &pieces->matrices[i]
                                                               : nullptr;
            if (M0 == nullptr)
                continue;
            // Without shading the pieces are all filed under kInside so that they merge, and a
            // selection shows only in the item's own layer and thickness.
            emplaceItem(_drawShaded ? Technique::kOutline : Technique::kCombinedOutline,
                        _drawShaded ? layer : Layer::kInside, [&](RenderItem& item) {
                            item.meshIndex = meshes->shaded[i];
                            item.transform = R * *M0 * S;
                            item.color = computeClusterColor(cluster, solver, *pieces, i).secondaryColor;
                            item.thickness = thickPiece ? thick : thin;
                            item.entity = cluster;
                            item.layer = layer;
                        });
        }
    }
    return kSuccess;
}

// Outlines the non-kinematic rigid bodies at the matrices of the given table, without the rest
// matrix that submitSceneOutline puts in front. submitScene may copy the resulting items into
// other viewports instead of calling again, so nothing here may come to depend on the viewport.
QvStatus QvRendererFn::submitSceneAnimationOutline(const TransformTable& transforms) const {
    const float thick = Util2D::px(2);
    for (const auto& [body, record] : transforms) {
        const auto* rigid = QvGlobals->try_get<QvRigidComponent>(body);
        const auto* mesh = QvGlobals->try_get<SolidMeshIndexComponent>(body);
        if (rigid == nullptr || rigid->kinematic || mesh == nullptr || Render::hidden(body))
            continue;
        emplaceItem(Technique::kCombinedOutline, Layer::kInside, [&](RenderItem& item) {
            item.meshIndex = mesh->shaded;
            item.thickness = thick;
            item.color = kAnimationGrey;
            item.transform = record.matrix;
            item.entity = body;
        });
    }
    return kSuccess;
}

// The matrix is relative to the solver's rest matrix, which is applied here, so callers must not
// include it. An entity without a solid mesh is ignored, and one without a solver is a scene
// error.
QvStatus QvRendererFn::submitOutlineAt(QvEntity entity, const Matrix4d& matrix, const QvColor& color, double thickness,
                                       bool combined, int group) const {
    const auto* mesh = QvGlobals->try_get<SolidMeshIndexComponent>(entity);
    if (mesh == nullptr)
        return kIgnored;
    const QvEntity solver = Render::sceneOf(entity);
    if (solver == QvNull)
        return kSceneError;
    RenderItem item;
    item.meshIndex = mesh->shaded;
    item.transform = Render::restMatrixOf(solver) * matrix;
    item.thickness = static_cast<float>(thickness);
    item.color = color;
    item.outlineGroup = group;
    item.entity = entity;
    // A separate outline goes to the layer a fresh RenderItem starts with.
    return combined ? addItem(item, Technique::kCombinedOutline, Layer::kInside)
                    : addItem(item, Technique::kOutline, item.layer);
}

// Looks up the entity's output matrix and hands over to submitOutlineAt with group 0. The solver
// is needed for that lookup, so an entity with neither solver nor mesh reports a scene error here,
// not kIgnored.
QvStatus QvRendererFn::submitOutline(QvEntity entity, const QvColor& color, double thickness, bool combined) const {
    const QvEntity solver = Render::sceneOf(entity);
    if (solver == QvNull)
        return kSceneError;
    QvStatus status = kSuccess;
    const Matrix4d matrix = Scene::outputMatrix(entity, solver, &status);
    if (status != kSuccess)
        return status;
    return submitOutlineAt(entity, matrix, color, thickness, combined, 0);
}

// Tints items already in this viewport's lists, so it has to follow the submissions it should
// affect; items added later keep their colour. Outlines are left alone.
QvStatus QvRendererFn::submitHighlight(QvEntity entity, const QvColor& color, double amount) const {
    if (!isValid() || !QvGlobals->valid(entity))
        return kInvalid;
    // std::clamp hands NaN back unchanged, because comparisons with it are false. The negated
    // comparison below is what catches it.
    const float a = static_cast<float>(std::clamp(amount, 0.0, 1.0));
    // Nothing is changed by a colour or an amount that would leave the items not finite.
    if (!(std::abs(a) <= 1.0f) || !std::isfinite(color.r) || !std::isfinite(color.g) || !std::isfinite(color.b))
        return kIgnored;
    auto& lists = QvGlobals->get<QvRenderItemLists>(_viewport);
    bool matched = false;
    for (const Technique technique : {Technique::kShaded, Technique::kWireframe}) {
        const auto found = lists.find(technique);
        if (found == lists.end())
            continue;
        for (auto& [layer, items] : found->second)
            for (RenderItem& item : items) {
                if (item.entity != entity)
                    continue;
                // A linear blend that keeps the item's alpha. With a = 0.25, a red of 1.0 over 0.2
                // gives 0.25 + 0.75 * 0.2 = 0.4. Calls add up: the same one again gives 0.55.
                item.color = {a * color.r + (1.0f - a) * item.color.r, a * color.g + (1.0f - a) * item.color.g,
                              a * color.b + (1.0f - a) * item.color.b, item.color.a};
                matched = true;
            }
    }
    return matched ? kSuccess : kIgnored;
}

} // namespace Quorvel
