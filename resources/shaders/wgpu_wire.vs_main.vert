#version 450
#extension GL_GOOGLE_include_directive : require
#include "wgpu_wire_uniforms.glsl"
// Thick lines are drawn as several copies shifted by whole pixels; the shift is applied in clip space so that it
// stays a pixel shift at any depth.
layout(location = 0) in vec3 position;
layout(location = 0) out vec4 colour;
void main() {
    WireInstance instance = wireInstances[gl_InstanceIndex];
    vec4 clip = wire.projection_view * instance.model * vec4(position, 1.0);
    clip.x += 2.0 / wire.viewport_size.x * float(instance.offsets.x) * clip.w;
    clip.y += 2.0 / wire.viewport_size.y * float(instance.offsets.y) * clip.w;
    clip.z -= wire.extras.x;
    colour = instance.color;
    gl_Position = clip;
}
