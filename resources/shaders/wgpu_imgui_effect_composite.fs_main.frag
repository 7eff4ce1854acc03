#version 450
#extension GL_EXT_samplerless_texture_functions : require
// The effect image scaled by the list's intensity; the pipeline blends it over (or adds it to) the swap target,
// which has the image's size, one texel per pixel.
layout(set = 0, binding = 0) uniform texture2D image;
layout(set = 0, binding = 1) uniform CompositeUniforms {
    vec4 params;
} composite;
layout(location = 0) out vec4 outColour;
void main() {
    outColour = texelFetch(image, ivec2(gl_FragCoord.xy), 0) * composite.params.x;
}
