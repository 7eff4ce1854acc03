// The record that hangs off every shape the backend makes (its user pointer), which filtering and the contact
// callback read for every pair and point.
#pragma once

#include "physics/bullet/filter_shader.h"
#include "physics/bullet/material.h"

#include <cstdint>

namespace Quorvel {

// The shape's filter words and material.
struct ShapeInfo {
    FilterData filter;
    // Query word 0: bit 12 marks a ray-pickable shape.
    std::uint32_t queryWord0{0};
    // Not owned: the body's own material for its soft shapes (the one PhysicsWorld::material gives), its hard
    // pieces' for those, both set with the body and gone with it.
    Material* material{nullptr};
    bool hard{false};
};

} // namespace Quorvel
