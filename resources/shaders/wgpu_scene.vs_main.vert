#version 450
#extension GL_GOOGLE_include_directive : require
#extension GL_EXT_samplerless_texture_functions : require
#include "wgpu_scene_common.glsl"
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 0) out vec3 worldNormal;
layout(location = 1) out vec4 instanceColour;
layout(location = 2) out vec3 worldPosition;
layout(location = 3) flat out uint instanceIndex;
void main() {
    Instance instance = instances[gl_InstanceIndex];
    vec4 world = instance.model * vec4(position, 1.0);
    // No inverse transpose: exact for the uniform scales the scene uses.
    worldNormal = normalize(mat3(instance.model) * normal);
    instanceColour = instance.color;
    worldPosition = world.xyz;
    instanceIndex = uint(gl_InstanceIndex);
    gl_Position = cam.projection_view * world;
}
