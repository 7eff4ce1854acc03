/*
 * Maps world points to viewport pixels, and pixels back to world points or to a point on a plane.
 * ViewportProjector::of gathers the records and the combined matrix, and the free functions that
 * need a viewport start from it, each with its own fallback when it finds nothing. GetMousePos3D
 * meets the line from ViewportToWorld with the plane, except under an orthographic camera, where
 * it replaces one coordinate instead.
 */
#include "ui/viewport_mapping.h"

#include "foundation/registry/globals.h"
#include "records/camera.h"
#include "records/viewport.h"

#include <cmath>

namespace Quorvel::Util2D {

namespace {

using Math::Vector3d;
using Math::Vector4d;

} // namespace

std::optional<ViewportProjector> ViewportProjector::of(QvEntity entity) {
    if (!QvGlobals->valid(entity))
        return std::nullopt;
    ViewportProjector found;
    found.viewport_ = QvGlobals->try_get<QvViewportComponent>(entity);
    found.render_ = QvGlobals->try_get<QvViewportRenderComponent>(entity);
    if (found.viewport_ == nullptr || found.render_ == nullptr || !QvGlobals->valid(found.viewport_->camera))
        return std::nullopt;
    found.camera_ = QvGlobals->try_get<QvCameraComponent>(found.viewport_->camera);
    if (found.camera_ == nullptr)
        return std::nullopt;
    found.clipFromWorld_ = found.render_->projection * found.camera_->viewMatrix;
    return found;
}

Vector3d WorldToViewport(const Vector4d& point, QvEntity viewport) {
    const auto projector = ViewportProjector::of(viewport);
    return projector ? projector->map(point) : Vector3d{-1.0, -1.0, 0.0};
}

Vector3d WorldToViewport(const Vector3d& point, QvEntity viewport) {
    return WorldToViewport(Vector4d{point[0], point[1], point[2], 1.0}, viewport);
}

void ViewportToWorld(QvEntity viewport, double x, double y, Vector3d& near, Vector3d& far) {
    const auto found = ViewportProjector::of(viewport);
    if (!found) {
        near = Vector3d{};
        far = Vector3d{};
        return;
    }
    const Vector3d eye = found->camera_->transform.translation();
    const double w = found->viewport_->size[0];
    const double h = found->viewport_->size[1];
    if (w <= 0.0 || h <= 0.0) {
        near = eye;
        far = eye;
        return;
    }
    // Pixels become -1..1 with y flipped, since pixel y grows downwards: in an 800 by 600
    // viewport, pixel (400, 150) gives ndcX 0 and ndcY 2 * 450 / 600 - 1 = 0.5.
    const double ndcX = 2.0 * x / w - 1.0;
    const double ndcY = 2.0 * (h - y) / h - 1.0;
    const Vector4d q = found->clipFromWorld_.inverted() * Vector4d{ndcX, ndcY, -0.5, 1.0};
    const Vector3d p = q.xyz() / q[3];
    near = eye;
    // The orthographic far point has the eye added, which GetMousePos3D takes off again with far -
    // near.
    far = found->camera_->orthographic ? p + eye : p;
}

Vector3d GetMousePos3D(QvEntity viewport, const Vector3d& mouse, const Vector3d& planePoint,
                       const Vector3d& planeNormal) {
    static Vector3d near;
    static Vector3d far;
    static Vector3d result;
    static float t = 0.0f;
    ViewportToWorld(viewport, mouse[0], mouse[1], near, far);
    const auto found = ViewportProjector::of(viewport);
    if (!found)
        return planePoint;
    if (found->camera_->orthographic) {
        result = far - near;
        const Vector3d forward = -found->camera_->transform[2].xyz();
        // The first axis along which the view direction has a component takes the plane point's
        // coordinate: with forward (0, 0, -1), x and y stay and z comes from the plane.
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
    // With n (0, 0, 1), p0 at the origin, a at z 10 and b at z -10, along is -10 / -20 = 0.5. A
    // line parallel to the plane divides by zero; along is then not finite and the answer is
    // false.
    const double along = Math::dot(p0 - a, n) / Math::dot(b - a, n);
    out = a + (b - a) * along;
    t = static_cast<float>(along);
    return along >= 0.0 && along <= 1.0;
}

} // namespace Quorvel::Util2D
