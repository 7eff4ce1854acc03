// Constraint overlays: each pin's target as the outline of its pinned body where the pin pulls it, so that the
// target shows next to the simulated body; and the glue joints of breakable clusters, a sphere per joint (yellow
// while intact, dark grey once broken) and, for a selected cluster, a line across each broken joint.
#include "render/renderer_fn.h"

#include "foundation/registry/globals.h"
#include "records/cluster.h"
#include "records/drawable.h"
#include "records/joint.h"
#include "records/mesh_slot_records.h"
#include "records/solver.h"
#include "render/scene_drawing.h"
#include "scene/archetype_kinds.h"
#include "scene/membership.h"
#include "ui/util2d.h"

#include <memory>

namespace Quorvel {

namespace {

using Math::Matrix4d;
using Math::Vector3d;

constexpr QvColor kIntactJoint{1.0f, 0.9f, 0.2f, 1.0f};
constexpr QvColor kBrokenJoint{0.2f, 0.2f, 0.2f, 1.0f};

// The cluster's rest space, as the glue joints' frames are given in: piece 0's rest matrix less its centroid.
Matrix4d rootFrame(const QvClusterPieces& pieces) {
    if (pieces.count == 0 || pieces.restMatrices.empty())
        return {};
    const Vector3d offset = pieces.centroids.empty() ? Vector3d{} : pieces.centroids[0] * pieces.scaleFactor;
    return pieces.restMatrices[0] * Matrix4d::translation(-offset);
}

// A frame given against piece p's rest matrix, carried along with the piece to where it is now.
Matrix4d clusterConstraintFrame(const QvClusterPieces& pieces, const QvClusterTransformSample* sampled, std::size_t p,
                                const Matrix4d& frame) {
    if (p >= pieces.restMatrices.size())
        return frame;
    const Matrix4d& X = sampled != nullptr && p < sampled->pieceTransforms.size() ? sampled->pieceTransforms[p].matrix
                        : p < pieces.matrices.size()                              ? pieces.matrices[p]
                                                                                  : pieces.restMatrices[p];
    return X * pieces.restMatrices[p].inverted() * frame;
}

} // namespace

QvStatus QvRendererFn::submitScenePins(const QvAnimationSample& animation, const QvSimulationSample& simulation,
                                       const Matrix4d& rest, QvEntity solver) const {
    const float thick = Util2D::px(2);
    const float thin = Util2D::px(1);
    const auto* settings = QvGlobals->try_get<QvSolverComponent>(solver);
    // A whole-body controller pulls end effectors as it pulls pins.
    const QvArchetype kinds =
        settings != nullptr && settings->solverType == static_cast<std::int16_t>(QvSolverType::kWBC)
            ? kPinConstraint | kEndEffector
            : kPinConstraint;
    SolverColors colorOf{*this, solver};
    for (const auto& [constraint, drive] : animation.drives) {
        if (constraint != kinds)
            continue;
        const auto* joint = QvGlobals->try_get<QvJointComponent>(constraint);
        const auto* render = QvGlobals->try_get<QvRenderDrawableComponent>(constraint);
        if (joint == nullptr || render == nullptr || !render->visible)
            continue;
        const QvEntity body = joint->child;
        const auto* mesh = QvGlobals->try_get<SolidMeshIndexComponent>(body);
        if (mesh == nullptr || !simulation.transforms.contains(body) || Render::hidden(body))
            continue;
        Matrix4d parent;
        if (!drive.worldspace) {
            const auto found = simulation.transforms.find(joint->parent);
            if (found != simulation.transforms.end())
                parent = found->second.matrix;
        }
        RenderItem item;
        item.meshIndex = mesh->shaded;
        item.transform = rest * parent * drive.target;
        item.color = colorOf(body).secondaryColor;
        item.thickness = render->selected ? thick : thin;
        item.isLine = 0;
        item.entity = body;
        addItem(item, QvRenderTechnique::kOutline, item.layer);
    }
    return kSuccess;
}

QvStatus QvRendererFn::submitSceneClusterConstraints(QvEntity solver, double sceneScale) const {
    const float scale = static_cast<float>(sceneScale);
    const double radius = scale > 0.0001f ? static_cast<double>(0.25f / scale) : 2500.0;
    QvFillStyle sphere;
    QvStrokeStyle line;
    const std::shared_ptr<const QvOutputSample> output = Render::outputSampleOf(solver);
    for (const QvEntity cluster : Scene::findMembers(solver, kCluster, false)) {
        const auto* constraints = QvGlobals->try_get<QvClusterConstraints>(cluster);
        const auto* pieces = QvGlobals->try_get<QvClusterPieces>(cluster);
        const auto* render = QvGlobals->try_get<QvRenderDrawableComponent>(cluster);
        if (constraints == nullptr || pieces == nullptr || render == nullptr || !render->visible)
            continue;
        const QvClusterTransformSample* sampled = Render::clusterSampleOf(*output, cluster);
        const Matrix4d root = rootFrame(*pieces);
        for (std::size_t i = 0; i < constraints->frames.size(); ++i) {
            const bool broken = i < constraints->broken.size() && constraints->broken[i];
            const Matrix4d F = root * constraints->frames[i];
            const auto pointOn = [&](const std::vector<std::uint16_t>& ends) {
                return i < ends.size() ? clusterConstraintFrame(*pieces, sampled, ends[i], F).translation()
                                       : F.translation();
            };
            const Vector3d a = pointOn(constraints->firstPieces);
            const Vector3d b = pointOn(constraints->secondPieces);
            sphere.color = broken ? kBrokenJoint : kIntactJoint;
            submitSphere(a, radius, sphere);
            if (broken && render->selected)
                submitLine(a, b, line);
        }
    }
    return kSuccess;
}

} // namespace Quorvel
