// Between world space and a viewport's pixels, for the 2D layer: the projection and the world box a viewport kept
// from its last render (QvViewportRenderComponent) and its camera's view (QvCameraComponent).
//
// A viewport or camera that cannot be resolved maps to (-1, -1, 0) (WorldToViewport), to zero points
// (ViewportToWorld) or to the plane point (GetMousePos3D). GetMousePos3D keeps its scratch values in statics and is not
// reentrant. Main thread only.
#pragma once

#include "records/camera.h"
#include "records/viewport.h"

#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>
#include <quorvel/types.h>

#include <optional>

namespace Quorvel::Util2D {

// A viewport's records and its camera's, found once for mapping many points: WorldToViewport is of(viewport) and then
// map. Valid while the registry's storages of the three records are unchanged.
class ViewportProjector {
public:
    // Nothing when the viewport, its two records, its camera or the camera record is missing.
    static std::optional<ViewportProjector> of(QvEntity viewport);
    // Inline: an overlay maps hundreds of points a frame.
    Math::Vector3d map(const Math::Vector4d& point) const {
        const Math::Vector4d clip = clipFromWorld_ * point;
        if (!(clip[3] > 0.0))
            return {-1.0, -1.0, 0.0};
        const double width = render_->size[0];
        const double height = render_->size[1];
        if (width <= 0.0 || height <= 0.0)
            return {-1.0, -1.0, 0.0};
        return {(clip[0] / clip[3] + 1.0) * width * 0.5 + render_->position[0],
                (1.0 - clip[1] / clip[3]) * height * 0.5 + render_->position[1], 0.0};
    }
    Math::Vector3d map(const Math::Vector3d& point) const {
        return map(Math::Vector4d{point[0], point[1], point[2], 1.0});
    }

private:
    const QvViewportComponent* viewport_{nullptr};
    const QvViewportRenderComponent* render_{nullptr};
    const QvCameraComponent* camera_{nullptr};
    // Projection times view, multiplied once for all the points.
    Math::Matrix4d clipFromWorld_;
    friend void ViewportToWorld(QvEntity, double, double, Math::Vector3d&, Math::Vector3d&);
    friend Math::Vector3d GetMousePos3D(QvEntity, const Math::Vector3d&, const Math::Vector3d&, const Math::Vector3d&);
};

// Pixel x and y of the point (y down, from the window's top-left), z 0; (-1, -1, 0) on or behind the camera plane.
Math::Vector3d WorldToViewport(const Math::Vector4d& point, QvEntity viewport);
Math::Vector3d WorldToViewport(const Math::Vector3d& point, QvEntity viewport);
// The pick ray's two world points through pixel (x, y) measured from the viewport's top-left corner.
void ViewportToWorld(QvEntity viewport, double x, double y, Math::Vector3d& near, Math::Vector3d& far);
// The point of the plane under the viewport pixel mouse.x, mouse.y.
Math::Vector3d GetMousePos3D(QvEntity viewport, const Math::Vector3d& mouse, const Math::Vector3d& planePoint,
                             const Math::Vector3d& planeNormal);
// The line through a and b met with the plane through p0 with normal n: out and t are always written; true when t
// lies in 0..1.
bool LinePlaneIntersection(const Math::Vector3d& n, const Math::Vector3d& p0, const Math::Vector3d& a,
                           const Math::Vector3d& b, Math::Vector3d& out, float& t);

} // namespace Quorvel::Util2D
