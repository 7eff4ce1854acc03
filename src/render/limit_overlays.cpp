// Joint limits: for each marker that shows its limits, the render driver's prebuilt limit meshes (linear box,
// twist fan, swing cone) placed in the parent body's frame under kLimits, and two short lines that show where the
// child points within its twist (green) and swing (red) limits. Which markers show them follows the solver's
// "drawLimits" mode, the selection and the manipulator.
#include "render/renderer_fn.h"

#include "foundation/context_records.h"
#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "records/change_flags.h"
#include "records/drawable.h"
#include "records/joint.h"
#include "records/manipulator_records.h"
#include "records/mesh_slot_records.h"
#include "records/solver_drawable.h"
#include "render/item_emplacement.h"
#include "render/scene_drawing.h"
#include "scene/modes.h"
#include "scene/selection.h"

#include <quorvel/body_records.h>

namespace Quorvel {

namespace {

using Math::Matrix4d;
using Math::Vector3d;

// The entity's matrix in the table; a missing entity contributes the identity, as its default record would.
const Matrix4d& matrixIn(const QvRendererFn::TransformTable& transforms, QvEntity entity) {
    static const Matrix4d identity;
    const auto found = transforms.find(entity);
    return found != transforms.end() ? found->second.matrix : identity;
}

enum DrawLimits : std::int16_t {
    kNever = 0,
    kSelected = 1,
    kAlways = 2,
};

} // namespace

QvStatus QvRendererFn::submitSceneLimits(const TransformTable& transforms, QvEntity solver) const {
    const auto* settings = QvGlobals->try_get<QvSolverDrawableComponent>(solver);
    const std::int16_t mode = settings != nullptr ? settings->drawLimits : std::int16_t{kNever};
    const bool solverSelected = Render::drawableSelected(solver);
    const Render::Rest R = Render::restOf(solver);
    const auto* application = QvGlobals->ctx().find<QvApplicationStateComponent>();
    const double G = application != nullptr ? application->globalScale : 1.0;
    const auto* selection = QvGlobals->ctx().find<QvSelection>();
    const QvEntity lead = selection != nullptr ? selection->lead : QvNull;
    const auto* manipulator = QvGlobals->ctx().find<QvManipulator>();
    const bool buildRule = Scene::getMode() == kBuildMode && manipulator != nullptr && manipulator->drawLimits;
    const bool manipulating = manipulator != nullptr && manipulator->active;
    QvStrokeStyle indicator;
    indicator.thickness = 3.0;

    for (const auto& [marker, record] : transforms) {
        const auto* render = QvGlobals->try_get<QvRenderDrawableComponent>(marker);
        if (render == nullptr || !render->visible || !QvGlobals->all_of<QvJointChangedComponent>(marker))
            continue;
        const auto* limit = QvGlobals->try_get<QvLimitComponent>(marker);
        // Strictly above 0: a limit of 0 or not a number is no limit. Linear limits alone draw nothing.
        const bool twist = limit != nullptr && limit->twist > 0.0f;
        const bool swing = limit != nullptr && (limit->swing1 > 0.0f || limit->swing2 > 0.0f);
        if (limit == nullptr || !limit->enabled || !(twist || swing))
            continue;
        const auto* joint = QvGlobals->try_get<QvJointComponent>(marker);
        if (joint == nullptr || !QvGlobals->valid(joint->parent))
            continue;
        bool drawn = buildRule;
        if (mode == kSelected)
            drawn = drawn || (marker == lead && !solverSelected);
        else if (mode == kAlways)
            drawn = drawn || !manipulating;
        if (!drawn)
            continue;
        const auto* meshes = QvGlobals->try_get<LimitMeshIndexComponent>(marker);
        if (meshes == nullptr) {
            _QvDebug() << "--> This should never happen!\n";
            continue;
        }

        const Matrix4d& P = matrixIn(transforms, joint->parent);
        const Matrix4d placed = R * P;
        const auto add = [&](std::int32_t mesh) {
            emplaceItem(QvRenderTechnique::kLimits, QvRenderLayer::kInside, [&](RenderItem& item) {
                item.transform = placed;
                item.entity = marker;
                item.meshIndex = mesh;
            });
        };
        if (limit->x > 0.0f || limit->y > 0.0f || limit->z > 0.0f)
            add(meshes->linear);
        if (twist)
            add(meshes->twist);
        if (swing)
            add(meshes->swing);

        // Only some columns of the joint's frames are drawn: the child frame's origin and x and y axes, the parent
        // frame's x axis.
        const Matrix4d childBody = R * matrixIn(transforms, joint->child);
        const auto childColumn = [&](std::size_t c) { return childBody * joint->childFrame[c]; };
        const Math::Vector4d origin = childColumn(3);
        const Vector3d O = origin.xyz();
        const auto* drawable = QvGlobals->try_get<QvDrawableComponent>(marker);
        const double L = G * (drawable != nullptr ? drawable->scale : 1.0);
        if (twist) {
            // The child's y axis with its part along the parent's twist axis taken out; none when they are parallel
            // (up to rounding: both are unit vectors).
            const Vector3d a = (placed * joint->parentFrame[0]).xyz().normalized();
            const Vector3d b = childColumn(1).xyz().normalized();
            const Vector3d v = b - a * (Math::dot(a, b) / a.lengthSquared());
            const double length = v.length();
            if (length > 1e-9) {
                indicator.color = {0.0f, 1.0f, 0.0f, 1.0f};
                submitLine(O, O + v * (L / length), indicator);
            }
        }
        if (swing) {
            indicator.color = {1.0f, 0.0f, 0.0f, 1.0f};
            // The point (L, 0, 0) of the child frame, which carries the frame's scale.
            const Math::Vector4d end = childColumn(0) * L + origin;
            submitLine(O, end.xyz() / end.w(), indicator);
        }
    }
    return kSuccess;
}

} // namespace Quorvel
