#version 450
#extension GL_GOOGLE_include_directive : require
#include "wgpu_fullscreen.glsl"
layout(location = 0) out vec2 uv;
void main() {
    vec2 corner = fullscreenCorner(gl_VertexIndex);
    uv = fullscreenUv(corner);
    gl_Position = vec4(corner, 0.0, 1.0);
}
