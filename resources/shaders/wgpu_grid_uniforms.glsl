layout(set = 0, binding = 0) uniform GridUniforms {
    mat4 proj_view;
    vec4 cam_pos;
    vec4 focus;
    vec4 color;
    vec4 cell;
    vec4 axis_u;
    vec4 axis_v;
    vec4 plane;
} grid;
