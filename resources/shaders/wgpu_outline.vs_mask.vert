#version 450
#extension GL_GOOGLE_include_directive : require
#include "wgpu_outline_uniforms.glsl"
// The item's silhouette, stamped into stencil.
layout(location = 0) in vec3 position;
void main() {
    vec4 clip = outline.mvp * vec4(position, 1.0);
    clip.z -= outline.viewport.z;
    gl_Position = clip;
}
