// One outlined item's slot, selected by a dynamic offset.
layout(set = 0, binding = 0) uniform OutlineUniforms {
    mat4 mvp;
    vec4 color;
    vec4 viewport;
    ivec4 params;
} outline;
