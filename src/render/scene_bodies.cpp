// The solver's bodies and breakable-cluster pieces as the viewport shows them by their display type: lit surfaces
// (kShaded), wire meshes (kWireframe), shadow-matte surfaces, tapered capsules as chains of spheres, the floor as
// one shadow-matte square, and the incoming animation pose as grey surfaces pushed slightly away from the camera.
#include "render/renderer_fn.h"

#include "foundation/context_records.h"
#include "foundation/math/transforms.h"
#include "foundation/registry/globals.h"
#include "records/camera.h"
#include "records/cluster.h"
#include "records/drawable.h"
#include "records/geometry_description.h"
#include "records/marker_enumerations.h"
#include "records/mesh_slot_records.h"
#include "records/solver.h"
#include "records/viewport.h"
#include "render/item_bounds.h"
#include "render/item_emplacement.h"
#include "render/render_backend.h"
#include "render/renderer3d.h"
#include "render/scene_drawing.h"
#include "scene/archetype_kinds.h"
#include "scene/membership.h"
#include "ui/util2d.h"

#include <quorvel/body_records.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace Quorvel {

namespace {

using Math::Matrix4d;
using Math::Vector3d;
using Technique = QvRenderTechnique;
using Layer = QvRenderLayer;

constexpr QvColor kAnimationGrey{0.3f, 0.3f, 0.3f, 1.0f};
constexpr QvColor kFloorGrey{0.5f, 0.5f, 0.5f, 1.0f};
// How far the floor reaches beyond the camera's aim, in multiples of the camera distance (at least one scene unit),
// when the far plane is infinite: a floor to infinity would have no finite vertices.
constexpr double kFloorReachWithoutFarPlane = 1000.0;

// The order is minimum x, y, z, then maximum x, y, z, the same layout that boundBody writes in its
// fallback.
std::array<float, 6> boxOf(const QvBoundingBox& box) {
    return {static_cast<float>(box.min[0]), static_cast<float>(box.min[1]), static_cast<float>(box.min[2]),
            static_cast<float>(box.max[0]), static_cast<float>(box.max[1]), static_cast<float>(box.max[2])};
}

// The item's bounds from its mesh's box; without a mesh record, the box stored with the transform record mapped
// corner by corner into render space.
void boundBody(RenderItem& item, const QvTransformComponent& record, const Matrix4d& R) {
    // Reads item.meshIndex and item.transform, so both must be set before the call. The mesh's box
    // is local to the mesh and goes through the item's full transform; the stored box below goes
    // through R alone.
    if (const auto* local = Renderer3D::Backend::getMeshByIndex(item.meshIndex)) {
        Render::worldBounds(*local, item.transform, item.bounds);
        return;
    }
    // One corner is in elements 0 to 2 and the other in 3 to 5, in both the stored box and the
    // item's bounds: corner 1 with axis 2 reads and writes index 5.
    const auto& stored = record.motionExtras;
    for (std::size_t corner = 0; corner < 2; ++corner) {
        const Vector3d p = R.transformPoint(
            {double(stored[3 * corner]), double(stored[3 * corner + 1]), double(stored[3 * corner + 2])});
        for (std::size_t axis = 0; axis < 3; ++axis)
            item.bounds[3 * corner + axis] = static_cast<float>(p[axis]);
    }
}

// An entity without a render drawable counts as not visible here, while Render::hidden treats it
// as not hidden. Swapping one test for the other changes what is drawn for such entities.
bool visibleDrawable(QvEntity entity) {
    const auto* render = QvGlobals->try_get<QvRenderDrawableComponent>(entity);
    return render != nullptr && render->visible;
}

// The piece's current matrix and the previous one: the sample's when it has the piece, else the stored one (both).
bool pieceMatrices(const QvClusterPieces& pieces, const QvClusterTransformSample* sampled, std::size_t i,
                   Matrix4d& current, Matrix4d& previous) {
    // The size is checked per piece because the sample may hold fewer transforms than the cluster
    // has pieces. With three sampled transforms, piece 3 falls through to pieces.matrices[3],
    // where current and previous are equal and the piece therefore shows no motion. When false is
    // returned neither output has been written, so the caller must skip the piece.
    if (sampled != nullptr && i < sampled->pieceTransforms.size()) {
        current = sampled->pieceTransforms[i].matrix;
        previous = sampled->pieceTransforms[i].previousMatrix;
        return true;
    }
    if (i >= pieces.matrices.size())
        return false;
    current = previous = pieces.matrices[i];
    return true;
}

} // namespace

// Works in two passes: the bodies of the transform table, then the pieces of the solver's
// clusters. Wire and outline displays are left out of both. Shadow mattes are drawn here and again
// by submitSceneWireframe, which gives them a surface and wires. The result is kSuccess even when
// nothing was drawn.
QvStatus QvRendererFn::submitSceneShaded(const TransformTable& transforms, QvEntity solver) const {
    // While a live pose is released into the animation, outlines stand in for the bodies.
    if (Render::liveRelease())
        return kSuccess;
    const Render::Rest R = Render::restOf(solver);
    SolverColors colorOf{*this, solver};

    for (const auto& [body, record] : transforms) {
        if (!visibleDrawable(body))
            continue;
        const std::int16_t display = Render::displayTypeOf(body, solver);
        if (display == Render::kDisplayWire || display == Render::kDisplayOutline)
            continue;
        const QvComputedColor c = colorOf(body);
        const bool matte = display == Render::kDisplayShadowMatte;
        // A tapered capsule marker is finished here and does not reach the mesh path, even if it
        // has a mesh index. A matte one skips this branch, because the sphere chain has no matte
        // form, and is drawn from its mesh like other bodies.
        if (!matte && body == kMarker) {
            const auto* shape = QvGlobals->try_get<QvGeometryDescriptionComponent>(body);
            if (shape != nullptr && shape->type == static_cast<std::int16_t>(QvGeometryType::kTaperedCapsule)) {
                submitSceneTaperedCapsule(body, R * record.matrix, c.color);
                continue;
            }
        }
        const auto* mesh = QvGlobals->try_get<SolidMeshIndexComponent>(body);
        if (mesh == nullptr)
            continue;
        // The order of the assignments matters: the normal matrix is derived from item.transform,
        // and boundBody comes last because it reads the mesh index and the transform.
        emplaceItem<true>(Technique::kShaded, Layer::kInside, [&](RenderItem& item) {
            item.meshIndex = mesh->shaded;
            item.isLine = 0;
            item.lit = c.lit && !Render::unlitDisplay(display);
            item.transform = R * record.matrix;
            item.normalMatrix = Render::normalMatrixOf(item.transform);
            item.previousTransform = R * record.previousMatrix;
            // A matte takes the secondary colour and casts no shadow of its own.
            item.color = matte ? c.secondaryColor : c.color;
            item.matte = matte;
            item.castShadow = !matte;
            item.entity = body;
            boundBody(item, record, R.matrix);
        });
    }

    // The shared pointer has to live through the whole loop, since clusterSampleOf returns a
    // pointer into this sample.
    const std::shared_ptr<const QvOutputSample> output = Render::outputSampleOf(solver);
    for (const QvEntity cluster : Scene::findMembers(solver, kCluster, false)) {
        const auto* meshes = QvGlobals->try_get<ClusterMeshIndexComponent>(cluster);
        const auto* pieces = QvGlobals->try_get<QvClusterPieces>(cluster);
        if (meshes == nullptr || pieces == nullptr || !visibleDrawable(cluster))
            continue;
        const std::int16_t display = Render::displayTypeOf(cluster, solver);
        if (display == Render::kDisplayWire || display == Render::kDisplayOutline)
            continue;
        const bool matte = display == Render::kDisplayShadowMatte;
        // Multiplied on the right of the piece's matrix, so the scale acts first and about the
        // piece's own origin. A factor of 0.9 shrinks each piece in place instead of drawing the
        // pieces together.
        const Matrix4d S = Matrix4d::scaling(pieces->scaleFactor);
        const QvClusterTransformSample* sampled = Render::clusterSampleOf(*output, cluster);
        for (std::size_t i = 0; i < pieces->count; ++i) {
            Matrix4d current, previous;
            // The piece count is not trusted as the length of the other arrays, so each index is
            // checked against the array it reads. A negative mesh index means the piece has no
            // mesh. pieceMatrices comes last and fills the two matrices only for a piece that will
            // be drawn.
            if (i >= meshes->shaded.size() || meshes->shaded[i] < 0 || i >= pieces->bounds.size() ||
                !pieceMatrices(*pieces, sampled, i, current, previous))
                continue;
            emplaceItem<true>(Technique::kShaded, Layer::kInside, [&](RenderItem& item) {
                item.meshIndex = meshes->shaded[i];
                item.isLine = 0;
                item.lit = !Render::unlitDisplay(display);
                item.matte = matte;
                item.castShadow = !matte;
                item.color = computeClusterColor(cluster, solver, *pieces, i).color;
                item.transform = R * current * S;
                item.normalMatrix = Render::normalMatrixOf(item.transform);
                item.previousTransform = R * previous * S;
                // Pieces carry their own boxes, so boundBody's mesh lookup is not needed.
                // item.transform must already be set.
                Render::worldBounds(boxOf(pieces->bounds[i]), item.transform, item.bounds);
                item.entity = cluster;
            });
        }
    }
    return kSuccess;
}

// The matrix must already include the rest matrix, as submitSceneShaded passes it, because only
// the points' positions are mapped here. Without a capsule record nothing is drawn and the result
// is still kSuccess.
QvStatus QvRendererFn::submitSceneTaperedCapsule(QvEntity marker, const Matrix4d& matrix, const QvColor& color) const {
    const auto* capsule = QvGlobals->try_get<QvTaperedCapsuleComponent>(marker);
    if (capsule == nullptr)
        return kSuccess;
    QvShadedStyle style;
    const std::size_t n = capsule->points.size();
    // The inner spheres are a dark grey of the colour's brightness, so that the two ends stand out.
    const float grey = 0.4f * std::max({color.r, color.g, color.b});
    for (std::size_t i = 0; i < n; ++i) {
        // Written as i + 1 == n so that no unsigned subtraction is needed. A single point is an
        // end and takes the full colour. For a colour of (0.5, 1.0, 0.25) the inner spheres get a
        // grey of 0.4.
        style.color = i == 0 || i + 1 == n ? color : QvColor{grey, grey, grey, 1.0f};
        const QvTaperedPoint& point = capsule->points[i];
        submitSphere(Math::transformPoint(matrix, point.position), point.radius, style);
    }
    return kSuccess;
}

// Needs a viewport with a valid camera and a solver record, and gives kIgnored without them. The
// square is rebuilt from the camera at each call, so it moves along with the camera.
QvStatus QvRendererFn::submitSceneFloor(QvEntity solver) const {
    const auto* viewport = QvGlobals->try_get<QvViewportComponent>(_viewport);
    if (viewport == nullptr || !QvGlobals->valid(viewport->camera))
        return kIgnored;
    const auto* camera = QvGlobals->try_get<QvCameraComponent>(viewport->camera);
    const auto* settings = QvGlobals->try_get<QvSolverComponent>(solver);
    if (camera == nullptr || settings == nullptr)
        return kIgnored;
    const auto* axes = QvGlobals->ctx().find<QvUpAxisIndex>();
    // Without the context record, x is the sideways axis and y the up axis. An index above 2 is
    // taken as 2 so that it stays inside the three components.
    const std::size_t a = std::min<std::size_t>(axes != nullptr ? axes->x : 0, 2);
    const std::size_t b = std::min<std::size_t>(axes != nullptr ? axes->y : 1, 2);
    Vector3d A, B;
    A[a] = 1.0;
    B[b] = 1.0;
    Vector3d C = camera->position;
    // Only the up coordinate is replaced: with y up, a camera position of (3, 7, 2) and a floor
    // height of 0 the centre is (3, 0, 2).
    C[b] = settings->floorHeight;
    // Local x goes to A, local y to the up axis B and local z to their cross product, which keeps
    // the frame right-handed. For a = 0 and b = 2 the third axis is (0, -1, 0).
    const Matrix4d F{{A, 0.0}, {B, 0.0}, {Math::cross(A, B), 0.0}, {C, 1.0}};

    double s = camera->far + camera->distance;
    // A distance of 5 gives 5 + 1000 * 5 = 5005. A distance of 0.2 gives 0.2 + 1000 * 1 = 1000.2,
    // so a very close camera still gets a wide floor.
    if (!std::isfinite(camera->far))
        s = camera->distance + kFloorReachWithoutFarPlane * std::max(camera->distance, 1.0);

    QvMatteStyle style;
    style.color = kFloorGrey;
    // The floor hides what lies behind it only inside a host application's frame.
    style.occlude = Renderer3D::isGuestRenderer();
    return submitSquare(F, {s, s}, style);
}

QvStatus QvRendererFn::submitSceneWireframe(const TransformTable& transforms, QvEntity solver) const {
    const Render::Rest R = Render::restOf(solver);
    SolverColors colorOf{*this, solver};
    const auto wired = [](std::int16_t display) {
        return display == Render::kDisplayWire || display == Render::kDisplayShadowMatte;
    };
    for (const auto& [body, record] : transforms) {
        const auto* mesh = QvGlobals->try_get<SolidMeshIndexComponent>(body);
        // The solver itself can stand in the transform table and is not drawn as a wire body.
        if (QvGlobals->all_of<QvSolverComponent>(body) || mesh == nullptr || !visibleDrawable(body) ||
            !wired(Render::displayTypeOf(body, solver)))
            continue;
        emplaceItem(Technique::kWireframe, Layer::kInside, [&](RenderItem& item) {
            item.meshIndex = mesh->wireframe;
            item.color = colorOf(body).color;
            item.transform = R * record.matrix;
            item.entity = body;
        });
    }

    const std::shared_ptr<const QvOutputSample> output = Render::outputSampleOf(solver);
    for (const QvEntity cluster : Scene::findMembers(solver, kCluster, false)) {
        const auto* meshes = QvGlobals->try_get<ClusterMeshIndexComponent>(cluster);
        const auto* pieces = QvGlobals->try_get<QvClusterPieces>(cluster);
        if (meshes == nullptr || pieces == nullptr || !visibleDrawable(cluster) ||
            !wired(Render::displayTypeOf(cluster, solver)))
            continue;
        const Matrix4d S = Matrix4d::scaling(pieces->scaleFactor);
        const QvClusterTransformSample* sampled = Render::clusterSampleOf(*output, cluster);
        for (std::size_t i = 0; i < pieces->count; ++i) {
            Matrix4d current, previous;
            // Unlike the shaded pass, this one does not ask for a piece's box, because no bounds
            // are set on wire items.
            if (i >= meshes->wireframe.size() || meshes->wireframe[i] < 0 ||
                !pieceMatrices(*pieces, sampled, i, current, previous))
                continue;
            emplaceItem(Technique::kWireframe, Layer::kInside, [&](RenderItem& item) {
                item.meshIndex = meshes->wireframe[i];
                item.color = computeClusterColor(cluster, solver, *pieces, i).color;
                item.transform = R * current * S;
                item.entity = cluster;
            });
        }
    }
    return kSuccess;
}

// Takes no solver and applies no rest matrix, so the transforms must already be in render space,
// where the camera is.
QvStatus QvRendererFn::submitSceneAnimationShaded(const TransformTable& transforms) const {
    const auto* viewport = QvGlobals->try_get<QvViewportComponent>(_viewport);
    if (viewport == nullptr || !QvGlobals->valid(viewport->camera))
        return kIgnored;
    const auto* camera = QvGlobals->try_get<QvCameraComponent>(viewport->camera);
    if (camera == nullptr)
        return kIgnored;
    // Scaled by 1.0001 about the camera, so that the pose sits 0.01 % further away than a simulated body in the
    // same place and does not fight it in depth.
    const Vector3d p = camera->transform.translation();
    // Read from right to left: move the camera to the origin, scale, move back. Each point stays
    // on its line of sight, so the picture keeps its outline while a point 100 units away moves to
    // 100.01.
    const Matrix4d Z = Matrix4d::translation(p) * Matrix4d::scaling(Vector3d{1.0001}) * Matrix4d::translation(-p);
    const float thick = Util2D::px(2);
    for (const auto& [body, record] : transforms) {
        const auto* rigid = QvGlobals->try_get<QvRigidComponent>(body);
        const auto* mesh = QvGlobals->try_get<SolidMeshIndexComponent>(body);
        // Only simulated bodies get the grey pose. Render::hidden lets a body without a render
        // drawable through, which visibleDrawable would drop.
        if (rigid == nullptr || rigid->kinematic || mesh == nullptr || Render::hidden(body))
            continue;
        emplaceItem(Technique::kShaded, Layer::kInside, [&](RenderItem& item) {
            item.meshIndex = mesh->shaded;
            item.isLine = 0;
            item.thickness = thick;
            item.color = kAnimationGrey;
            item.transform = Z * record.matrix;
            item.normalMatrix = Render::normalMatrixOf(item.transform);
            item.entity = body;
        });
    }
    return kSuccess;
}

} // namespace Quorvel
