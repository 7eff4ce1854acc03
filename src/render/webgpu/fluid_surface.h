// The fluid surface of the scene in render space, as the scene shader tints and outlines it: the current scene's
// solver when it has an enabled surface and fluid, else the last such solver. Main thread only.
#pragma once

#include <array>

namespace Quorvel::Renderer3D {

struct FluidSurface {
    bool present = false;
    // Unit normal; the fluid lies where dot(normal, p) < offset.
    std::array<float, 3> normal{0.0f, 0.0f, 0.0f};
    float offset = 0.0f;
    std::array<float, 3> colour{0.0f, 0.0f, 0.0f};
    // 0..1.
    float tint = 0.0f;
};

// All zero when no solver has a surface.
FluidSurface getFluidSurface();

} // namespace Quorvel::Renderer3D
