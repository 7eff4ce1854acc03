// The function set over one window entity: its size, position and interface flag, its viewports (the viewports
// whose "startState" feeds its "inputStart", in connection order), the visible ones among them, and focus. The
// handle holds no state; nothing is cached, so every call lists the viewports afresh. Main thread only.
#pragma once

#include <quorvel/export.h>
#include <quorvel/math/vector.h>
#include <quorvel/types.h>

#include <vector>

namespace Quorvel {

class QV_EXPORT QvWindowFn {
public:
    explicit QvWindowFn(QvEntity window) : _window{window} {}

    // A live window entity, not removed, with its window record.
    bool isValid() const;
    std::vector<QvEntity> viewports() const;
    // The viewports without a layout node or whose node is visible, in order.
    std::vector<QvEntity> visibleViewports() const;
    // The most viewports a window has: every one up to an index asked for is made, and stays.
    static constexpr int kMaxViewports = 64;

    // The viewport at the 0-based index. Missing viewports up to it are made (named "<window>_viewport<n>",
    // permanent members of the window); the one returned is given the default camera of its index when no camera
    // feeds it (0 persp, 1 top, 2 left, 3 front, any other persp). The null entity, with nothing made, for a
    // negative index, an index of kMaxViewports or more, or an invalid window. Throws std::out_of_range when that
    // default camera is not registered; the viewports made on the way stay.
    QvEntity getViewport(int index) const;
    QvEntity getFocusedViewport() const;
    // The record's fields; an invalid window reads as (0, 0) and false and ignores the setters.
    Quorvel::Math::Vector2i getSize() const;
    void setSize(const Quorvel::Math::Vector2i& size) const;
    Quorvel::Math::Vector2i getPosition() const;
    void setPosition(const Quorvel::Math::Vector2i& position) const;
    bool ownsUi() const;
    void setOwnsUi(bool owns) const;
    // Triggers one window event (FOCUS, IN, device WINDOW) naming the window, valid or not; records nothing.
    void setFocus() const;

private:
    QvEntity _window;
};

} // namespace Quorvel
