// The function set over one viewport entity: its layout node, its pixel rectangle in its window, its camera and
// window, its projection, the mapping between world points and window pixels, and focus. The handle holds no
// state; records are looked up at every call.
//
// Window pixels start at the window's top-left corner, y downwards. Projections are column-major in GL-style clip
// space (NDC depth -1 at the near plane, +1 at the far plane, y up); the GPU layer converts for itself and never
// touches them. The mappings combine the projection last computed with the camera's current view. None of the
// operations throws or logs; an invalid handle, a viewport without a camera (or fed by an entity that is no camera)
// and a degenerate rectangle give the neutral results. Main thread only.
#pragma once

#include <quorvel/export.h>
#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>
#include <quorvel/types.h>

#include <vector>

namespace Yoga {
class Node;
}

namespace Quorvel {

struct QvViewportRay {
    Math::Vector3d origin;
    Math::Vector3d direction;
};

class QV_EXPORT QvViewportFn {
public:
    explicit QvViewportFn(QvEntity viewport) : _viewport{viewport} {}

    // A live entity, not removed, with a viewport record.
    bool isValid() const;
    Yoga::Node* getLayoutNode() const;
    void setLayoutNode(void* node) const;
    Math::Vector2i getPosition() const;
    void setPosition(const Math::Vector2i& position) const;
    Math::Vector2i getSize() const;
    void setSize(const Math::Vector2i& size) const;
    // What feeds "cameraState"; null when nothing does.
    QvEntity getCamera() const;
    // What the viewport's "startState" feeds: its window, or null.
    QvEntity getWindow() const;
    // The projection last computed; the identity for an invalid handle.
    const Math::Matrix4d& getProjectionMatrix() const;
    // Fills the render record from the camera and the viewport's size: the override projection while one is
    // active, else orthographic (zoom as world units per pixel) or perspective (horizontal fov, finite or infinite
    // far plane). A viewport without a live camera, or under one pixel wide or high, keeps its last record.
    void computeProjectionMatrix() const;
    // The point's window pixel, not rounded or clipped; (-1, -1) on or behind the camera plane.
    Math::Vector2d mapTo(const Math::Vector3d& world) const;
    // The world ray through the window pixel: from the near plane, unit direction. All zero when it cannot be made.
    QvViewportRay mapFrom(const Math::Vector2i& pixel) const;
    // The eight world corners of the volume under a window rectangle: near corners (first.x, first.y),
    // (second.x, first.y), (first.x, second.y), (second.x, second.y), then the far ones. Empty when it cannot be made.
    std::vector<Math::Vector3d> mapFromRect(const Math::Vector2d& first, const Math::Vector2d& second) const;
    // Records the viewport as the focused one of each of its windows, then triggers one window event (FOCUS, IN,
    // device VIEWPORT). Nothing for an invalid handle.
    void setFocus() const;

private:
    QvEntity _viewport;
};

} // namespace Quorvel
