#version 450
#extension GL_GOOGLE_include_directive : require
// Pixels near tiles with penumbra structure trace the cone again with the frame's sample count and keep the
// fraction that reaches the light; pixels among uniform tiles take the smooth field of the tile means instead.
layout(local_size_x = 8, local_size_y = 8) in;
#include "wgpu_shadow_common.glsl"

float blendedTileMean(ivec2 p) {
    vec2 q = (vec2(p) + 0.5) / float(kTile) - 0.5;
    ivec2 base = ivec2(floor(q));
    vec2 f = q - vec2(base);
    float m00 = tileMeanAt(base);
    float m10 = tileMeanAt(base + ivec2(1, 0));
    float m01 = tileMeanAt(base + ivec2(0, 1));
    float m11 = tileMeanAt(base + ivec2(1, 1));
    return mix(mix(m00, m10, f.x), mix(m01, m11, f.x), f.y);
}

bool nearVarianceTile(ivec2 tile) {
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            if (isVarianceTile(tileMeanAt(tile + ivec2(x, y))))
                return true;
    return false;
}

void main() {
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    if (any(greaterThanEqual(p, viewportSize())))
        return;
    vec3 N;
    vec3 P;
    if (!pixelData(p, N, P))
        return;
    vec3 L = lightDirection();
    if (dot(N, L) <= 0.0)
        return;
    if (!nearVarianceTile(p / kTile)) {
        imageStore(shadowImage, p, vec4(blendedTileMean(p)));
        return;
    }
    uint spp = rays.sample_count_per_pixel;
    if (spp <= 1u)
        return;
    uint half_ = max(spp / 2u, 1u);
    float x = whiteNoiseAt(p + ivec2(101, 53)).x;
    uint n = max(spp - half_ + uint(x * float(2u * half_ + 1u)), 2u);
    vec3 origin = rayOrigin(P, N, L);
    uint hits = 0u;
    for (uint i = 0u; i < n; ++i)
        if (occluded(origin, coneSample(p, L, i, n)))
            ++hits;
    imageStore(shadowImage, p, vec4(float(n - hits) / float(n)));
}
