// Process-wide render records kept in the registry context.
#pragma once

#include <quorvel/types.h>

#include <cstdint>
#include <vector>

enum QvRenderApi : std::uint16_t {
    kRenderApiNone = 0,
    kDirectX11 = 1,
    kVulkan = 3,
    kWebGPU = 4,
    kOpenGL4 = 5,
    kOpenGLES = 6,
    kWebGL2 = 7,
};

struct QvRenderStateComponent {
    QvRenderApi api{kWebGPU};
    std::int32_t windowWidth{0};
    std::int32_t windowHeight{0};
    float depthOffset{0.0f};
};

struct QvRenderOverrideComponent {
    bool present{false};
    std::uint32_t style{0};
};

// The selection as the host application sees it.
struct QvApplicationSelection {
    std::vector<QvEntity> entities;
};
