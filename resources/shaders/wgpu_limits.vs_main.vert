#version 450
// Joint-limit line meshes, each placed by its own matrix; colours come per vertex from the mesh (its normal slot).
layout(set = 0, binding = 0) uniform LimitsUniforms {
    mat4 projection_view;
    vec4 extras;
} limits;
layout(std430, set = 0, binding = 1) readonly buffer LimitsInstances {
    mat4 models[];
};
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 rgb;
layout(location = 0) out vec3 colour;
void main() {
    colour = rgb;
    gl_Position = limits.projection_view * models[gl_InstanceIndex] * vec4(position, 1.0);
}
