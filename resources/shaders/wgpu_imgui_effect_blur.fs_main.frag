#version 450
#extension GL_EXT_samplerless_texture_functions : require
// One direction of a separable Gaussian over all four channels, so that alpha can serve as a shadow mask. Texels
// outside the image repeat the edge.
layout(set = 0, binding = 0) uniform texture2D source;
layout(set = 0, binding = 1) uniform BlurUniforms {
    ivec4 direction;
    ivec4 size;
    vec4 params;
} blur;
layout(location = 0) out vec4 outColour;
void main() {
    ivec2 last = max(blur.size.xy - ivec2(1), ivec2(0));
    ivec2 p = clamp(ivec2(gl_FragCoord.xy), ivec2(0), last);
    int radius = clamp(int(blur.params.x), 1, 64);
    float sigma = max(blur.params.y, 0.0001);
    vec4 sum = vec4(0.0);
    float weights = 0.0;
    for (int i = -radius; i <= radius; ++i) {
        float w = exp(-float(i * i) / (2.0 * sigma * sigma));
        sum += texelFetch(source, clamp(p + i * blur.direction.xy, ivec2(0), last), 0) * w;
        weights += w;
    }
    outColour = weights > 0.0 ? sum / weights : vec4(0.0);
}
