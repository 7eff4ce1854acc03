// An entity's display settings as the renderer reads them, and the flag that tells the renderer to rebuild the
// entity's drawable. The selection writes the highlight and raises the flag with an update signal.
#pragma once

#include <cstdint>

struct QvDrawableComponent {
    bool selected{false};
    std::uint16_t displayType{0};
    // Multiplies the viewport's draw scale for this entity.
    double scale{1.0};
};

struct QvDrawableChangedComponent {
    bool value{false};
};
