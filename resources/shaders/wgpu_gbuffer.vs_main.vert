#version 450
// The scene geometry again, into world normals and world positions for the screen-space passes. The camera block is
// the scene pass's own buffer, of which only the leading matrix is read here.
layout(set = 0, binding = 0) uniform Camera {
    mat4 projection_view;
} cam;
struct Instance {
    mat4 model;
    vec4 color;
    ivec4 padding;
};
layout(std430, set = 0, binding = 1) readonly buffer Instances {
    Instance instances[];
};
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 0) out vec3 worldNormal;
layout(location = 1) out vec3 worldPosition;
void main() {
    mat4 model = instances[gl_InstanceIndex].model;
    vec4 world = model * vec4(position, 1.0);
    worldNormal = normalize(mat3(model) * normal);
    worldPosition = world.xyz;
    gl_Position = cam.projection_view * world;
}
