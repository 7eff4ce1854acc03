layout(set = 0, binding = 0) uniform SkyUniforms {
    mat4 inv_proj;
    mat4 inv_view;
    vec4 cam_forward;
    uvec4 mode_pad;
    vec4 bg_sky;
    vec4 bg_horizon;
    vec4 bg_ground;
    vec4 blur_lod;
} sky;
