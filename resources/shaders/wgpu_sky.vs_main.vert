#version 450
#extension GL_GOOGLE_include_directive : require
#include "wgpu_fullscreen.glsl"
// The background triangle sits just in front of the far plane, so that every geometry pass draws over it.
layout(location = 0) out vec3 ndc;
void main() {
    vec2 corner = fullscreenCorner(gl_VertexIndex);
    ndc = vec3(corner, 1.0);
    gl_Position = vec4(corner, 0.999999, 1.0);
}
