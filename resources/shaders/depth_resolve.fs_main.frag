#version 450
#extension GL_EXT_samplerless_texture_functions : require
// The depth texel under the fragment, unchanged, into a single-channel float target a host can read.
layout(set = 0, binding = 0) uniform texture2D srcDepth;
layout(location = 0) out float outDepth;
void main() {
    outDepth = texelFetch(srcDepth, ivec2(gl_FragCoord.xy), 0).r;
}
