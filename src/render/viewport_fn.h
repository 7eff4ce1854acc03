// The function set over one viewport entity: its mapping between world points and window pixels. The handle holds
// no state.
//
// Stand-in until the renderer front end arrives: no viewport has a projection yet, so mapTo gives (0, 0), the
// answer for a viewport that cannot map, for every point and viewport. Main thread only.
#pragma once

#include <quorvel/math/vector.h>
#include <quorvel/types.h>

namespace Quorvel {

class QvViewportFn {
public:
    explicit QvViewportFn(QvEntity viewport) : _viewport{viewport} {}

    bool isValid() const;
    // The point's pixel position in the window (y grows downwards); (-1, -1) behind the camera; (0, 0) when the
    // viewport is not valid or has no camera.
    Math::Vector2d mapTo(const Math::Vector3d& point) const;

private:
    QvEntity _viewport;
};

} // namespace Quorvel
