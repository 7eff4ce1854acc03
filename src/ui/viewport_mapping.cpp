#include "ui/viewport_mapping.h"

#include "foundation/registry/globals.h"
#include "records/camera.h"
#include "records/viewport.h"

#include <cmath>

namespace Quorvel::Util2D {

namespace {

using Math::Vector3d;
using Math::Vector4d;

struct Resolved {
    const QvViewportComponent* viewport{nullptr};
    const QvViewportRenderComponent* render{nullptr};
    const QvCameraComponent* camera{nullptr};
};

Resolved resolve(QvEntity entity) {
    Resolved found;
    if (!QvGlobals->valid(entity))
        return found;
    const auto* viewport = QvGlobals->try_get<QvViewportComponent>(entity);
    const auto* render = QvGlobals->try_get<QvViewportRenderComponent>(entity);
    if (viewport == nullptr || render == nullptr || !QvGlobals->valid(viewport->camera))
        return found;
    const auto* camera = QvGlobals->try_get<QvCameraComponent>(viewport->camera);
    if (camera == nullptr)
        return found;
    return {viewport, render, camera};
}

} // namespace

Vector3d WorldToViewport(const Vector4d& point, QvEntity viewport) {
    const Vector3d none{-1.0, -1.0, 0.0};
    const Resolved found = resolve(viewport);
    if (found.camera == nullptr)
        return none;
    const Vector4d clip = found.render->projection * (found.camera->viewMatrix * point);
    if (!(clip[3] > 0.0))
        return none;
    const double width = found.render->size[0];
    const double height = found.render->size[1];
    if (width <= 0.0 || height <= 0.0)
        return none;
    const double x = (clip[0] / clip[3] + 1.0) * width * 0.5 + found.render->position[0];
    const double y = (1.0 - clip[1] / clip[3]) * height * 0.5 + found.render->position[1];
    return {x, y, 0.0};
}

Vector3d WorldToViewport(const Vector3d& point, QvEntity viewport) {
    return WorldToViewport(Vector4d{point[0], point[1], point[2], 1.0}, viewport);
}

void ViewportToWorld(QvEntity viewport, double x, double y, Vector3d& near, Vector3d& far) {
    const Resolved found = resolve(viewport);
    if (found.camera == nullptr) {
        near = Vector3d{};
        far = Vector3d{};
        return;
    }
    const Vector3d eye = found.camera->transform.translation();
    const double w = found.viewport->size[0];
    const double h = found.viewport->size[1];
    if (w <= 0.0 || h <= 0.0) {
        near = eye;
        far = eye;
        return;
    }
    const double ndcX = 2.0 * x / w - 1.0;
    const double ndcY = 2.0 * (h - y) / h - 1.0;
    const Vector4d q =
        (found.render->projection * found.camera->viewMatrix).inverted() * Vector4d{ndcX, ndcY, -0.5, 1.0};
    const Vector3d p = q.xyz() / q[3];
    near = eye;
    far = found.camera->orthographic ? p + eye : p;
}

Vector3d GetMousePos3D(QvEntity viewport, const Vector3d& mouse, const Vector3d& planePoint,
                       const Vector3d& planeNormal) {
    static Vector3d near;
    static Vector3d far;
    static Vector3d result;
    static float t = 0.0f;
    ViewportToWorld(viewport, mouse[0], mouse[1], near, far);
    const Resolved found = resolve(viewport);
    if (found.camera == nullptr)
        return planePoint;
    if (found.camera->orthographic) {
        result = far - near;
        const Vector3d forward = -found.camera->transform[2].xyz();
        for (int axis = 0; axis < 3; ++axis) {
            if (std::abs(forward[axis]) >= 1e-6) {
                result[axis] = planePoint[axis];
                break;
            }
        }
        return result;
    }
    LinePlaneIntersection(planeNormal, planePoint, near, far, result, t);
    return result;
}

bool LinePlaneIntersection(const Vector3d& n, const Vector3d& p0, const Vector3d& a, const Vector3d& b, Vector3d& out,
                           float& t) {
    const double along = Math::dot(p0 - a, n) / Math::dot(b - a, n);
    out = a + (b - a) * along;
    t = static_cast<float>(along);
    return along >= 0.0 && along <= 1.0;
}

} // namespace Quorvel::Util2D
