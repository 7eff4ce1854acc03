#version 450
#extension GL_GOOGLE_include_directive : require
// Shares what is left of the frame's ray budget among the pixels of the tiles with penumbra structure: at most 32
// samples per pixel, 1 when nothing is left or no tile needs more.
layout(local_size_x = 1) in;
#include "wgpu_shadow_common.glsl"

void main() {
    ivec2 tiles = tileCount();
    uint varianceTiles = 0u;
    for (int y = 0; y < tiles.y; ++y)
        for (int x = 0; x < tiles.x; ++x)
            if (isVarianceTile(imageLoad(tileMean, ivec2(x, y)).r))
                ++varianceTiles;
    uint spp = 0u;
    if (varianceTiles > 0u) {
        uint used = rays.current_ray_count;
        uint remaining = rays.max_ray_count > used ? rays.max_ray_count - used : 0u;
        spp = remaining / (varianceTiles * 1024u);
    }
    rays.sample_count_per_pixel = min(spp + 1u, 32u);
}
