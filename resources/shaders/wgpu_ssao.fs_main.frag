#version 450
#extension GL_EXT_samplerless_texture_functions : require
// Ambient occlusion from the G-buffer: 16 kernel taps in a hemisphere of radius 0.25 about each pixel's view-space
// normal, turned by a per-pixel hash, each counted when the surface seen there lies in front of it. No blur.
layout(set = 0, binding = 0) uniform SsaoUniforms {
    mat4 projection;
    mat4 view;
    vec4 viewport;
    vec4 params;
    vec4 samples[16];
} ssao;
layout(set = 0, binding = 1) uniform texture2D gbufferNormal;
layout(set = 0, binding = 2) uniform texture2D gbufferPosition;
layout(location = 0) out vec4 outOcclusion;

const float kRadius = 0.25;

float pcg(uint x) {
    uint state = x * 747796405u + 2891336453u;
    uint word = ((state >> ((state >> 28u) + 4u)) ^ state) * 277803737u;
    return float((word >> 22u) ^ word) / 4294967295.0;
}

void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec4 n = texelFetch(gbufferNormal, p, 0);
    vec4 w = texelFetch(gbufferPosition, p, 0);
    if (w.w < 0.5) {
        outOcclusion = vec4(1.0);
        return;
    }
    vec3 vn = normalize((ssao.view * vec4(n.xyz, 0.0)).xyz);
    vec3 vp = (ssao.view * vec4(w.xyz, 1.0)).xyz;
    uint seed = uint(p.x) + uint(p.y) * uint(ssao.viewport.x) + uint(ssao.viewport.w);
    float angle = pcg(seed) * 6.2831853;
    vec3 r = vec3(cos(angle), sin(angle), 0.0);
    vec3 tangent = normalize(r - vn * dot(r, vn));
    vec3 bitangent = cross(vn, tangent);
    mat3 tbn = mat3(tangent, bitangent, vn);
    ivec2 size = ivec2(ssao.viewport.xy);
    float occlusion = 0.0;
    for (int i = 0; i < 16; ++i) {
        vec4 k = ssao.samples[i];
        vec3 s = vp + tbn * k.xyz * kRadius;
        vec4 clip = ssao.projection * vec4(s, 1.0);
        vec2 uv = clip.xy / clip.w * 0.5 + 0.5;
        uv.y = 1.0 - uv.y;
        ivec2 q = clamp(ivec2(uv * vec2(size)), ivec2(0), size - 1);
        vec4 hit = texelFetch(gbufferPosition, q, 0);
        if (hit.w < 0.5)
            continue;
        float qz = (ssao.view * vec4(hit.xyz, 1.0)).z;
        float range = smoothstep(0.0, 1.0, kRadius / abs(vp.z - qz));
        occlusion += (s.z + ssao.params.x < qz ? 1.0 : 0.0) * range * k.w;
    }
    float ao = 1.0 - occlusion / 16.0;
    outOcclusion = vec4(mix(1.0, ao, ssao.viewport.z));
}
