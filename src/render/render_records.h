// Process-wide render records kept in the registry context.
#pragma once

#include <quorvel/render_types.h>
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

// What the render driver holds between calls. Made on first use, so that it works before start-up as it does
// after.
struct QvRenderDriverState {
    // kSuccess once the layer has started.
    QvStatus renderer2D{kFailure};
    QvStatus renderer3D{kFailure};
    bool onDemand{false};
    bool checkDamage{false};
    // The null entity outside a window's drawing.
    QvEntity currentWindow{QvNull};
    QvEntity lastWindow{QvNull};
    // The host's own idle flag: kept for it, read by nothing in the core.
    bool hostIdle{false};
};

// The settings the frame-preparation layer keeps. Made on first use, like the driver's state.
struct QvRenderBackendSettings {
    QvPresentationMode presentationMode{QvPresentationMode::kPresentedFrame};
};

// The selection as the host application sees it.
struct QvApplicationSelection {
    std::vector<QvEntity> entities;
};
