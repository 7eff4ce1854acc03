#version 450
#extension GL_GOOGLE_include_directive : require
#include "wgpu_gradient.glsl"
#include "wgpu_sky_uniforms.glsl"
layout(set = 0, binding = 1) uniform textureCube environmentMap;
layout(set = 0, binding = 2) uniform sampler environmentSampler;
layout(location = 0) in vec3 ndc;
layout(location = 0) out vec4 outColour;
void main() {
    vec4 h = sky.inv_proj * vec4(ndc.xy, 1.0, 1.0);
    vec3 viewDirection = h.xyz / h.w;
    // Rotation only: moving the camera does not move the sky.
    vec3 direction = normalize(mat3(sky.inv_view) * viewDirection);
    vec3 colour;
    if (sky.mode_pad.x == 2u)
        colour = textureLod(samplerCube(environmentMap, environmentSampler), direction, sky.blur_lod.x).rgb;
    else
        colour = sphericalGradient(direction, sky.bg_sky.rgb, sky.bg_horizon.rgb, sky.bg_ground.rgb);
    outColour = vec4(colour, 1.0);
}
