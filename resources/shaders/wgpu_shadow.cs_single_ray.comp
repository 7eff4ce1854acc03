#version 450
#extension GL_GOOGLE_include_directive : require
// One ray per pixel towards the light: 0 where it is blocked, 1 where it gets through, 1 for the background and 0
// for faces turned away from the light. Every ray is counted against the frame's budget.
layout(local_size_x = 8, local_size_y = 8) in;
#include "wgpu_shadow_common.glsl"

void main() {
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    if (any(greaterThanEqual(p, viewportSize())))
        return;
    vec3 N;
    vec3 P;
    if (!pixelData(p, N, P)) {
        imageStore(shadowImage, p, vec4(1.0));
        return;
    }
    vec3 L = lightDirection();
    if (dot(N, L) <= 0.0) {
        imageStore(shadowImage, p, vec4(0.0));
        return;
    }
    vec3 direction = coneSample(p, L, 0u, 1u);
    atomicAdd(rays.current_ray_count, 1u);
    imageStore(shadowImage, p, vec4(occluded(rayOrigin(P, N, L), direction) ? 0.0 : 1.0));
}
