// The function set over one window entity: its validity, size and viewports. The handle holds no state.
//
// Stand-in until the renderer front end arrives: a window is valid when its handle names a live window; as no
// window record exists yet, its size is 0 x 0 and it has no viewport (getViewport gives the null entity and
// creates nothing). Main thread only.
#pragma once

#include <quorvel/math/vector.h>
#include <quorvel/types.h>

namespace Quorvel {

class QvWindowFn {
public:
    explicit QvWindowFn(QvEntity window) : _window{window} {}

    bool isValid() const;
    Math::Vector2i getSize() const;
    // The viewport at the 0-based index; the null entity for a negative index or an invalid window.
    QvEntity getViewport(int index) const;

private:
    QvEntity _window;
};

} // namespace Quorvel
