// Interface state shared between the core and the Python interface: the panels under the pointer and holding the
// focus, the window caption's geometry and which window control the pointer is over. The control is a plain 32-bit
// code, so a script may store any value there; the named ones are those the window frame draws.
#pragma once

#include <cstdint>
#include <string>

enum class QvWindowControl : std::int32_t {
    kNone = 0,
    kMinimise = 1,
    kMaximise = 2,
    kClose = 3,
    kCaption = 4,
};

struct QvUIState {
    std::string hoveredPanel;
    std::string focusedPanel;
    double windowCaptionHeight{0.0};
    double windowCaptionLeft{0.0};
    double windowCaptionRight{0.0};
    bool isWindowMaximised{false};
    QvWindowControl windowControlHovered{QvWindowControl::kNone};
};
