/*
 * Chooses one solver and turns its fluid height into a plane with a colour. The current scene is
 * tried first and the solver storage is searched only when it does not qualify. The chosen
 * entity's rest matrix places the plane, its solver settings give the height and its drawable
 * record gives the colour.
 */
#include "render/webgpu/fluid_surface.h"

#include "foundation/context_records.h"
#include "foundation/registry/globals.h"
#include "records/solver.h"
#include "records/solver_drawable.h"
#include "records/transform_records.h"
#include "scene/current_scene.h"
#include "scene/entity_state.h"

#include <algorithm>

namespace Quorvel::Renderer3D {

namespace {

bool hasSurface(QvEntity solver) {
    if (!QvGlobals->valid(solver))
        return false;
    const auto* settings = QvGlobals->try_get<QvSolverComponent>(solver);
    return settings != nullptr && settings->fluidSurfaceEnabled && settings->fluidDensity > 0.0f &&
           Scene::isEnabled(solver);
}

} // namespace

FluidSurface getFluidSurface() {
    QvEntity chosen = Scene::getCurrentScene();
    if (!hasSurface(chosen)) {
        chosen = QvNull;
        // The storage's own order, from the last to the first.
        const auto view = QvGlobals->view<QvSolverComponent>();
        for (const QvEntity solver : view) {
            if (hasSurface(solver)) {
                chosen = solver;
                break;
            }
        }
    }
    if (chosen == QvNull)
        return {};
    const auto* drawable = QvGlobals->try_get<QvSolverDrawableComponent>(chosen);
    const auto* rest = QvGlobals->try_get<QvRestComponent>(chosen);
    // The choice is not reopened at this point: a chosen solver that lacks either record gives no
    // surface.
    if (drawable == nullptr || rest == nullptr)
        return {};
    const auto& settings = QvGlobals->get<QvSolverComponent>(chosen);
    const auto* axes = QvGlobals->ctx().find<QvUpAxisIndex>();
    // The index becomes a subscript into a three-component vector, hence the clamp to 0..2.
    // Without the record, axis 1 is taken.
    const int up = std::clamp(int(static_cast<std::int16_t>(axes != nullptr ? axes->y : 1)), 0, 2);
    Math::Vector3d axis{0.0, 0.0, 0.0};
    axis[std::size_t(up)] = 1.0;
    const Math::Vector4d h = rest->matrix * Math::Vector4d{axis * double(settings.fluidSurfaceHeight), 1.0};
    const Math::Vector3d point = h.xyz() / h[3];
    // The inverse transpose keeps the normal perpendicular to the plane under uneven scaling. With
    // a scale of 2 along y and a height of 3, the point is (0, 6, 0), the normal is (0, 0.5, 0)
    // before normalising, and the offset is 6.
    const Math::Vector3d normal = (rest->matrix.rotationScaling().inverted().transposed() * axis).normalized();
    FluidSurface surface;
    surface.present = true;
    surface.normal = {float(normal[0]), float(normal[1]), float(normal[2])};
    surface.offset = float(Math::dot(normal, point));
    surface.colour = {drawable->fluidSurfaceColor.r, drawable->fluidSurfaceColor.g, drawable->fluidSurfaceColor.b};
    surface.tint = std::clamp(drawable->fluidSurfaceColor.a, 0.0f, 1.0f);
    return surface;
}

} // namespace Quorvel::Renderer3D
