#version 450
#extension GL_GOOGLE_include_directive : require
#include "wgpu_fullscreen.glsl"
// The effects read their images texel by texel at the fragment's pixel, so only the position is passed on.
void main() {
    gl_Position = vec4(fullscreenCorner(gl_VertexIndex), 0.0, 1.0);
}
