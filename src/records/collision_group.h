// A collision group's number, which its members take so that they ignore each other, and its own enabled switch.
// The number is held from the group's creation to its destruction and no other live group holds it.
#pragma once

#include <cstdint>

struct QvCollisionGroupComponent {
    std::int32_t value{0};
};

// Nothing reads it: the group's compute takes its enabled state from the host.
struct QvCollisionGroupUIComponent {
    bool enabled{true};
};
