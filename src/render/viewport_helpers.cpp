/*
 * Answers each question from the registry at the moment of the call and keeps nothing between
 * calls. Mapping a point is handed to the viewport function set, while the axis test goes from
 * viewport record to camera record by itself. The drawing flags merge one scene's settings with
 * the global option cache, and the draw scale multiplies the two sources. Handles looked up here
 * are tested for life before their components are fetched.
 */
#include "render/viewport_helpers.h"

#include "foundation/math/decompose.h"
#include "foundation/registry/globals.h"
#include "records/camera.h"
#include "records/drawable.h"
#include "records/manipulator_records.h"
#include "records/solver_drawable.h"
#include "records/viewport.h"
#include "render/viewport_fn.h"
#include "scene/host/option_cache.h"
#include "scene/modes.h"

namespace Quorvel::Render {

Math::Vector2d worldToViewport(const Math::Vector3d& point, QvEntity viewport) {
    return QvViewportFn{viewport}.mapTo(point);
}

Math::Vector2d worldToViewport(const Math::Vector4d& point, QvEntity viewport) {
    // No division by w takes place, so a homogeneous point has to be divided beforehand: (2, 4, 6,
    // 2) is mapped as (2, 4, 6), not as (1, 2, 3).
    return worldToViewport(point.xyz(), viewport);
}

Math::Vector3d getViewAxis(const Math::Matrix4d& matrix, QvEntity viewport) {
    if (!QvGlobals->valid(viewport))
        return {};
    const auto* record = QvGlobals->try_get<QvViewportComponent>(viewport);
    // The viewport record can still hold the handle of a camera entity that has since been
    // removed, so the handle is tested before it is used for a lookup.
    if (record == nullptr || !QvGlobals->valid(record->camera))
        return {};
    const auto* camera = QvGlobals->try_get<QvCameraComponent>(record->camera);
    if (camera == nullptr)
        return {};
    const Math::Vector3d c = Math::zAxis(camera->transform);
    return {Math::dot(Math::xAxis(matrix), c), Math::dot(Math::yAxis(matrix), c), Math::dot(Math::zAxis(matrix), c)};
}

double getDrawScale(QvEntity entity) {
    const auto* options = QvGlobals->ctx().find<QvOptionCache>();
    // The factors multiply: an option scale of 2 and a drawable scale of 0.5 give 1. A dead entity
    // or one without the record leaves the option's value as it is.
    double scale = options != nullptr ? options->scale : 1.0;
    if (QvGlobals->valid(entity)) {
        if (const auto* drawable = QvGlobals->try_get<QvDrawableComponent>(entity))
            scale *= drawable->scale;
    }
    return scale;
}

QvViewportDrawables consolidateViewportDrawables(QvEntity scene) {
    QvViewportDrawables drawables;
    // Looked up at every call rather than kept in a static: the record goes with the registry context at
    // shut-down, and a reference kept past it would dangle.
    const auto* options = QvGlobals->ctx().find<QvOptionCache>();
    if (options == nullptr || !QvGlobals->valid(scene))
        return drawables;
    const auto* settings = QvGlobals->try_get<QvSolverDrawableComponent>(scene);
    if (settings == nullptr)
        return drawables;

    bool limits = settings->drawLimits != 0 && options->drawLimits != 0;
    // Build mode can only narrow the result: the manipulator is consulted once both settings allow
    // limits, and a missing manipulator record switches them off.
    if (limits && Scene::getMode() == kBuildMode) {
        const auto* manipulator = QvGlobals->ctx().find<QvManipulator>();
        limits = manipulator != nullptr && manipulator->drawLimits;
    }

    drawables.shapes = settings->drawShapes && options->drawMarkers;
    drawables.limits = limits;
    drawables.constraints = settings->drawConstraints && options->drawConstraints;
    drawables.trajectories = settings->drawTrajectories && options->drawTrajectories;
    drawables.coms = settings->drawComs;
    drawables.fields = settings->drawFields;
    drawables.buffer = settings->drawBuffer;
    drawables.hierarchy = settings->drawHierarchy;
    drawables.contacts = settings->drawContacts;
    drawables.inertia = settings->drawInertia;
    drawables.ghosts = settings->drawGhosts;
    return drawables;
}

} // namespace Quorvel::Render
