#version 450
#extension GL_GOOGLE_include_directive : require
#extension GL_EXT_samplerless_texture_functions : require
#include "wgpu_scene_common.glsl"
// Depth only: the pipeline writes no colour.
void main() {
}
