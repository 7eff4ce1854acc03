// Between world space and a viewport's pixels, for the 2D layer: the projection and the world box a viewport kept
// from its last render (QvViewportRenderComponent) and its camera's view (QvCameraComponent).
//
// A viewport or camera that cannot be resolved maps to (-1, -1, 0) (WorldToViewport), to zero points
// (ViewportToWorld) or to the plane point (GetMousePos3D). GetMousePos3D keeps its scratch values in statics and is not
// reentrant. Main thread only.
#pragma once

#include <quorvel/math/vector.h>
#include <quorvel/types.h>

namespace Quorvel::Util2D {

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
