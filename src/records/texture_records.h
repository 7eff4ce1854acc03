// The interface textures of the GPU backend: an icon atlas, and the table of the two icon sheets that the backend's
// first GUI frame fills (handles and sizes) and the 2D layer gives their grid. The handle comes first: it is the
// texture id the immediate-mode GUI draws the image with.
#pragma once

#include <quorvel/math/vector.h>

#include <cstdint>

struct _QvTextureAtlas {
    std::uint64_t handle{0};
    Quorvel::Math::Vector2f size;
    Quorvel::Math::Vector2f cellSize;
    Quorvel::Math::Vector2f padding;
};

// The sheets at 96 and 192 dpi.
struct _QvTextures {
    _QvTextureAtlas Icon1x;
    _QvTextureAtlas Icon2x;
};
