// What the four soft-shadow kernels share: their bindings, the pixel data read from the G-buffer, the noise and the
// cone of directions around the light that each sample picks from. Rays are traced over the two-level hierarchy of
// the shadow casters with the any-hit query of the scene shader.
#extension GL_EXT_samplerless_texture_functions : require

layout(set = 0, binding = 0) uniform ShadowUniforms {
    mat4 inv_proj_view;
    vec4 light_direction;
    uvec4 viewport;
    // x t_min, y 0, z t_max, w the cone's half-angle in radians.
    vec4 shadow_params;
    // y the frame's noise seed.
    uvec4 sample_meta;
} shadow;

#define SHADOW_TRACE_SET 0
#define SHADOW_TRACE_BINDING 1
#include "wgpu_shadow_trace.glsl"

layout(set = 0, binding = 5) uniform texture2D gbufferDepth;
layout(set = 0, binding = 6) uniform texture2D gbufferNormal;
layout(set = 0, binding = 8, r32f) uniform image2D shadowImage;
layout(set = 0, binding = 9, r32f) uniform image2D tileMean;
layout(set = 0, binding = 10) uniform texture2D gbufferWorldPos;
layout(set = 0, binding = 11) uniform texture2D blueNoise;
layout(set = 0, binding = 12) buffer RayCount {
    uint current_ray_count;
    uint max_ray_count;
    uint sample_count_per_pixel;
} rays;

const int kTile = 32;
const float kUniformThreshold = 0.05;
const float kNormalBias = 0.01;
const float kLightBias = 0.01;

ivec2 viewportSize() {
    return ivec2(shadow.viewport.xy);
}

ivec2 tileCount() {
    return (viewportSize() + kTile - 1) / kTile;
}

vec3 lightDirection() {
    return normalize(shadow.light_direction.xyz);
}

// A pixel with a surface in the G-buffer: its world normal and position. Background pixels hold depth 1 and a zero
// normal.
bool pixelData(ivec2 p, out vec3 N, out vec3 P) {
    float depth = texelFetch(gbufferDepth, p, 0).r;
    vec3 normal = texelFetch(gbufferNormal, p, 0).xyz;
    N = vec3(0.0);
    P = vec3(0.0);
    if (!(depth < 1.0) || dot(normal, normal) < 1e-6)
        return false;
    N = normalize(normal);
    P = texelFetch(gbufferWorldPos, p, 0).xyz;
    return true;
}

vec3 rayOrigin(vec3 P, vec3 N, vec3 L) {
    return P + N * kNormalBias + L * kLightBias;
}

bool occluded(vec3 origin, vec3 direction) {
    return traceAnyHit(origin, direction, shadow.shadow_params.x, shadow.shadow_params.z);
}

// The two channels of the blue-noise tile under the pixel, shifted by the frame's seed.
vec2 blueNoiseAt(ivec2 p) {
    uint s = shadow.sample_meta.y;
    uvec2 q = uvec2(p) + uvec2(17u * s, 31u * s);
    float a = texelFetch(blueNoise, ivec2(q & 63u), 0).r;
    float b = texelFetch(blueNoise, ivec2((q + uvec2(37u, 41u)) & 63u), 0).r;
    return vec2(a, b);
}

uint xorshift(uint x) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

// Two values in [0, 1) of a hash of the pixel and the seed.
vec2 whiteNoiseAt(ivec2 p) {
    uint x = uint(p.x) + uint(p.y) * shadow.viewport.x + shadow.sample_meta.y;
    x = xorshift(x);
    float first = float(x & 0xFFFFFFu) / 16777216.0;
    x = xorshift(x);
    float second = float(x & 0xFFFFFFu) / 16777216.0;
    return vec2(first, second);
}

float radicalInverse2(uint i) {
    return float(bitfieldReverse(i)) * 2.3283064365386963e-10;
}

float radicalInverse3(uint i) {
    float result = 0.0;
    float scale = 1.0 / 3.0;
    while (i > 0u) {
        result += float(i % 3u) * scale;
        i /= 3u;
        scale /= 3.0;
    }
    return result;
}

// Sample i of n in the cone about the light: a low-discrepancy point of the disc, turned per pixel by the noise.
vec3 coneSample(ivec2 p, vec3 L, uint i, uint n) {
    vec3 up = abs(L.y) > 0.99 ? vec3(1.0, 0.0, 0.0) : vec3(0.0, 1.0, 0.0);
    vec3 T = normalize(cross(L, up));
    vec3 B = cross(T, L);
    vec2 jitter = blueNoiseAt(p) + whiteNoiseAt(p);
    vec2 h = vec2(radicalInverse2(i + 1u), radicalInverse3(i + 1u));
    vec2 r = fract(h + jitter);
    float theta = (float(i) + r.y) / float(n) * 6.283185307179586;
    float radius = shadow.shadow_params.w * sqrt(r.x);
    return normalize(L + T * (radius * cos(theta)) + B * (radius * sin(theta)));
}

// Texels of the tile-mean image outside the tile grid do not exist; the kernels read only inside it.
float tileMeanAt(ivec2 tile) {
    return imageLoad(tileMean, clamp(tile, ivec2(0), tileCount() - 1)).r;
}

bool isVarianceTile(float mean) {
    return mean > kUniformThreshold && mean < 1.0 - kUniformThreshold;
}
