// What every stage of the scene pass shares: the camera and lighting block, the instance records, the lighting
// resources of the scene bind group.
layout(set = 0, binding = 0) uniform Camera {
    mat4 projection_view;
    vec4 light_direction;
    uvec4 material;
    uvec4 shadow_flags;
    uvec4 environment;
    vec4 shadow_biases;
    vec4 pbr_params;
    vec4 view_pos;
    vec4 light_color;
    vec4 phong_strengths;
    mat4 view_matrix;
    vec4 bg_sky;
    vec4 bg_horizon;
    vec4 bg_ground;
    vec4 fluid_plane;
    vec4 fluid_color;
    vec4 viewport;
} cam;

struct Instance {
    mat4 model;
    vec4 color;
    ivec4 padding;
};
layout(std430, set = 0, binding = 1) readonly buffer Instances {
    Instance instances[];
};

layout(set = 0, binding = 6) uniform textureCube irradianceMap;
layout(set = 0, binding = 7) uniform textureCube prefilterMap;
layout(set = 0, binding = 8) uniform texture2D brdfLut;
layout(set = 0, binding = 9) uniform sampler environmentSampler;
layout(set = 0, binding = 10) uniform texture2DArray matcaps;
layout(set = 0, binding = 11) uniform texture2D softShadowImage;
layout(set = 0, binding = 13) uniform texture2D ssaoImage;

// The texel of a screen-sized image under the fragment; an image smaller than the target repeats its edge rather
// than being read out of bounds.
float screenTexel(texture2D image, vec4 fragCoord) {
    ivec2 last = max(textureSize(image, 0) - 1, ivec2(0));
    return texelFetch(image, clamp(ivec2(fragCoord.xy), ivec2(0), last), 0).r;
}
