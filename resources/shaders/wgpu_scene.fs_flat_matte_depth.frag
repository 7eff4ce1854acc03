#version 450
#extension GL_GOOGLE_include_directive : require
#extension GL_EXT_samplerless_texture_functions : require
#include "wgpu_scene_common.glsl"
#include "wgpu_scene_fragment.glsl"
void main() {
    vec3 n;
    gl_FragDepth = flatMatteDepth(flatMattePoint(n));
}
