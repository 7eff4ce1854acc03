#version 450
#extension GL_GOOGLE_include_directive : require
#extension GL_EXT_samplerless_texture_functions : require
#include "wgpu_outline_uniforms.glsl"
// One shifted copy of the item per instance; the shift of copy i of a ring of thickness t is texel (t - 1, i) of the
// table of distinct shifts, applied after the perspective divide so that it stays whole pixels at any depth.
layout(set = 0, binding = 1) uniform itexture2D offsets;
layout(location = 0) in vec3 position;
void main() {
    vec4 clip = outline.mvp * vec4(position, 1.0);
    clip.z -= outline.viewport.z;
    ivec2 shift = texelFetch(offsets, ivec2(outline.params.x - 1, gl_InstanceIndex), 0).xy;
    clip.x += 2.0 / outline.viewport.x * float(shift.x) * clip.w;
    clip.y += 2.0 / outline.viewport.y * float(shift.y) * clip.w;
    gl_Position = clip;
}
