layout(set = 0, binding = 0) uniform WireUniforms {
    mat4 projection_view;
    vec4 viewport_size;
    vec4 extras;
} wire;
struct WireInstance {
    mat4 model;
    vec4 color;
    ivec4 offsets;
};
layout(std430, set = 0, binding = 1) readonly buffer WireInstances {
    WireInstance wireInstances[];
};
