#version 450
#extension GL_GOOGLE_include_directive : require
#include "wgpu_outline_uniforms.glsl"
// Alpha 254/255 tags the stroke, so that a host compositing the scene image can tell it from solid geometry.
layout(location = 0) out vec4 outColour;
void main() {
    outColour = vec4(outline.color.rgb, 254.0 / 255.0);
}
