// Interface state shared between the core and the Python interface.
#pragma once

#include <cstdint>
#include <string>

struct QvUIState {
    std::string message;
    std::string tooltip;
    std::int32_t hoveredItem{0};
    std::int32_t activeItem{0};
};
