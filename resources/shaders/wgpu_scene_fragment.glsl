// Inputs of every fragment stage of the scene pass.
layout(location = 0) in vec3 worldNormal;
layout(location = 1) in vec4 instanceColour;
layout(location = 2) in vec3 worldPosition;
layout(location = 3) flat in uint instanceIndex;

#define SHADOW_TRACE_SET 0
#define SHADOW_TRACE_BINDING 2
#include "wgpu_shadow_trace.glsl"

// 1 where the light reaches the point, 0 where something blocks it. Only lit faces are traced: one ray towards the
// light from just off the surface for hard shadows, the soft-shadow image under the pixel otherwise.
float shadowVisibility(vec3 N, vec3 L, vec4 fragCoord) {
    if (!(max(dot(N, L), 0.0) > 0.0 && cam.shadow_flags.x > 0u))
        return 1.0;
    if (int(cam.shadow_biases.w) <= 1) {
        vec3 origin = worldPosition + N * cam.shadow_biases.x + L * cam.shadow_biases.y;
        return traceAnyHit(origin, L, 0.001, cam.shadow_biases.z) ? 0.0 : 1.0;
    }
    return screenTexel(softShadowImage, fragCoord);
}

// How much a shadow matte darkens what lies behind it: a black matte shows no shadow, a white one full shadow.
float matteDarkness(vec3 normal) {
    vec3 N = normalize(normal);
    vec3 L = normalize(cam.light_direction.xyz);
    float visibility = shadowVisibility(N, L, gl_FragCoord);
    float luma = clamp(dot(instanceColour.rgb, vec3(0.2126, 0.7152, 0.0722)), 0.0, 1.0);
    return (1.0 - visibility) * luma;
}

// A flat matte is the plane through the instance origin facing along the instance's Y axis; its depth comes from the
// pixel's ray meeting that plane, so that a floor reaches the horizon whatever its triangles cover.
vec3 flatMattePoint(out vec3 planeNormal) {
    mat4 model = instances[instanceIndex].model;
    vec3 n = model[1].xyz;
    float h = dot(n, model[3].xyz);
    planeNormal = n;
    vec2 ndc = vec2(gl_FragCoord.x / cam.viewport.x * 2.0 - 1.0, 1.0 - gl_FragCoord.y / cam.viewport.y * 2.0);
    mat4 m = cam.projection_view;
    vec4 r0 = vec4(m[0][0], m[1][0], m[2][0], m[3][0]);
    vec4 r1 = vec4(m[0][1], m[1][1], m[2][1], m[3][1]);
    vec4 r3 = vec4(m[0][3], m[1][3], m[2][3], m[3][3]);
    vec4 a = r0 - r3 * ndc.x;
    vec4 b = r1 - r3 * ndc.y;
    vec3 bn = cross(b.xyz, n);
    vec3 na = cross(n, a.xyz);
    vec3 ab = cross(a.xyz, b.xyz);
    float det = dot(a.xyz, bn);
    return (bn * (-a.w) + na * (-b.w) + ab * h) / det;
}

float flatMatteDepth(vec3 point) {
    mat4 m = cam.projection_view;
    vec4 r2 = vec4(m[0][2], m[1][2], m[2][2], m[3][2]);
    vec4 r3 = vec4(m[0][3], m[1][3], m[2][3], m[3][3]);
    return clamp(dot(r2, vec4(point, 1.0)) / dot(r3, vec4(point, 1.0)), 0.0, 1.0);
}
