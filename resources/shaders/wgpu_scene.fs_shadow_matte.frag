#version 450
#extension GL_GOOGLE_include_directive : require
#extension GL_EXT_samplerless_texture_functions : require
#include "wgpu_scene_common.glsl"
#include "wgpu_scene_fragment.glsl"
layout(location = 0) out vec4 outColour;
void main() {
    outColour = vec4(0.0, 0.0, 0.0, matteDarkness(worldNormal));
}
