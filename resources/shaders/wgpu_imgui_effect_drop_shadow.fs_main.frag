#version 450
#extension GL_EXT_samplerless_texture_functions : require
// The unshadowed image over a tinted, offset copy of its blurred alpha, in premultiplied form. A positive y offset
// moves the shadow up: rows grow downward.
layout(set = 0, binding = 0) uniform texture2D image;
layout(set = 0, binding = 1) uniform texture2D shadowImage;
layout(set = 0, binding = 2) uniform DropShadowUniforms {
    ivec4 size;
    vec4 offsetPx;
    vec4 shadowColour;
    vec4 spread;
} shadow;
layout(location = 0) out vec4 outColour;
void main() {
    ivec2 last = max(shadow.size.xy - ivec2(1), ivec2(0));
    ivec2 p = clamp(ivec2(gl_FragCoord.xy), ivec2(0), last);
    ivec2 offset = ivec2(round(shadow.offsetPx.xy));
    ivec2 from = clamp(p - ivec2(offset.x, -offset.y), ivec2(0), last);
    float mask = clamp(texelFetch(shadowImage, from, 0).a * (1.0 + max(0.0, shadow.spread.x)), 0.0, 1.0);
    vec4 tint = vec4(shadow.shadowColour.rgb * shadow.shadowColour.a * mask, shadow.shadowColour.a * mask);
    vec4 over = texelFetch(image, p, 0);
    outColour = over + tint * (1.0 - over.a);
}
