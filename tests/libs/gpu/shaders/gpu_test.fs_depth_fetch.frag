#version 450
#extension GL_EXT_samplerless_texture_functions : require
// The depth of a depth-stencil texture, through its depth-only view, written out as red.
layout(set = 0, binding = 0) uniform texture2D depth;
layout(location = 0) out vec4 outColour;
void main() {
    float d = texelFetch(depth, ivec2(gl_FragCoord.xy), 0).r;
    outColour = vec4(d, 0.0, 0.0, 1.0);
}
