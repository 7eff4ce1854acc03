#version 450
#extension GL_GOOGLE_include_directive : require
#extension GL_EXT_samplerless_texture_functions : require
#include "wgpu_gradient.glsl"
#include "wgpu_scene_common.glsl"
#include "wgpu_scene_fragment.glsl"
// Lit scene geometry in one of three lighting models (Phong, PBR with image-based light, matcap), into the HDR
// target. Only PBR under the Linear tone map compresses and encodes its own result; the post pass maps the rest.
layout(location = 0) out vec4 outColour;

const float kPi = 3.14159265358979;

vec3 gradientOf(vec3 d) {
    return sphericalGradient(d, cam.bg_sky.rgb, cam.bg_horizon.rgb, cam.bg_ground.rgb);
}

vec3 rgbToHsl(vec3 c) {
    float high = max(c.r, max(c.g, c.b));
    float low = min(c.r, min(c.g, c.b));
    float chroma = high - low;
    float lightness = 0.5 * (high + low);
    float hue = 0.0;
    if (chroma > 0.0) {
        if (high == c.r)
            hue = mod((c.g - c.b) / chroma, 6.0);
        else if (high == c.g)
            hue = (c.b - c.r) / chroma + 2.0;
        else
            hue = (c.r - c.g) / chroma + 4.0;
    }
    return vec3(hue / 6.0, chroma, lightness);
}

vec3 hslToRgb(float hue, float saturation, float lightness) {
    float chroma = (1.0 - abs(2.0 * lightness - 1.0)) * saturation;
    float h = hue * 6.0;
    float x = chroma * (1.0 - abs(mod(h, 2.0) - 1.0));
    vec3 rgb;
    if (h < 1.0)
        rgb = vec3(chroma, x, 0.0);
    else if (h < 2.0)
        rgb = vec3(x, chroma, 0.0);
    else if (h < 3.0)
        rgb = vec3(0.0, chroma, x);
    else if (h < 4.0)
        rgb = vec3(0.0, x, chroma);
    else if (h < 5.0)
        rgb = vec3(x, 0.0, chroma);
    else
        rgb = vec3(chroma, 0.0, x);
    return rgb + (lightness - 0.5 * chroma);
}

// The matcap's shading in the item's hue: the sample gives the lightness, the item the hue and chroma. At a
// lightness of exactly 0 or 1 no saturation fits, and the result is that grey.
vec3 retint(vec3 sampleColour, vec3 base) {
    vec3 baseHsl = rgbToHsl(base);
    float lightness = rgbToHsl(sampleColour).z;
    float room = 1.0 - abs(2.0 * lightness - 1.0);
    float saturation = baseHsl.y > 0.0 && room > 0.0 ? clamp(baseHsl.y / room, 0.0, 1.0) : 0.0;
    return hslToRgb(baseHsl.x, saturation, lightness);
}

void main() {
    vec3 N = normalize(worldNormal);
    vec3 L = normalize(cam.light_direction.xyz);
    float NdotL = max(dot(N, L), 0.0);
    float visibility = shadowVisibility(N, L, gl_FragCoord);
    float ssao = screenTexel(ssaoImage, gl_FragCoord);
    vec3 B = instanceColour.rgb;
    vec3 V = normalize(cam.view_pos.xyz - worldPosition);
    vec3 R = reflect(-V, N);
    vec3 Lc = cam.light_color.rgb;
    float f = max(min(visibility, NdotL), 0.0);
    uint model = cam.material.x;
    int tonemap = int(cam.pbr_params.z + 0.5);
    bool linearLight = false;
    vec3 colour;

    if (model == 2u) {
        vec3 n = (cam.view_matrix * vec4(N, 0.0)).xyz;
        vec2 uv = vec2(n.x * 0.5 + 0.5, 1.0 - (n.y * 0.5 + 0.5));
        vec3 tinted = texture(sampler2DArray(matcaps, environmentSampler), vec3(uv, float(cam.material.y))).rgb;
        if (cam.material.z != 0u)
            tinted = retint(tinted, B);
        colour = mix(tinted * f, tinted, 0.75) * ssao;
    } else if (model == 1u) {
        linearLight = tonemap != 3;
        float metallic = cam.pbr_params.x;
        float r = cam.pbr_params.y;
        vec3 base = pow(max(B, vec3(0.0)), vec3(2.2));
        vec3 F0 = mix(vec3(0.04), base, metallic);
        vec3 H = normalize(V + L);
        float NdotH = max(dot(N, H), 0.0);
        float NdotV = max(dot(N, V), 0.0);
        float a = r * r;
        float a2 = a * a;
        float q = NdotH * NdotH * (a2 - 1.0) + 1.0;
        float D = a2 / (kPi * q * q);
        float k = (r + 1.0) * (r + 1.0) / 8.0;
        float G = NdotV / (NdotV * (1.0 - k) + k) * (NdotL / (NdotL * (1.0 - k) + k));
        vec3 F = F0 + (1.0 - F0) * pow(1.0 - max(dot(H, V), 0.0), 5.0);
        vec3 specular = D * G * F / (4.0 * NdotV * NdotL + 0.0001);
        vec3 kD = (1.0 - F) * (1.0 - metallic);
        vec3 radiance = Lc * (tonemap == 3 ? 5.0 : 1.0);
        vec3 direct = (kD * base / kPi + specular) * radiance * NdotL;
        vec3 irradiance;
        vec3 prefiltered;
        if (cam.environment.x == 2u) {
            irradiance = texture(samplerCube(irradianceMap, environmentSampler), N).rgb;
            prefiltered = textureLod(samplerCube(prefilterMap, environmentSampler), R, r * 4.0).rgb;
        } else {
            irradiance = gradientOf(N);
            prefiltered = gradientOf(R);
        }
        vec3 Fr = F0 + (max(vec3(1.0 - r), F0) - F0) * pow(1.0 - NdotV, 5.0);
        vec2 brdf = texture(sampler2D(brdfLut, environmentSampler), vec2(NdotV, r)).rg;
        vec3 ambient = ((1.0 - Fr) * (1.0 - metallic) * irradiance * base + prefiltered * (Fr * brdf.x + brdf.y)) * ssao;
        if (tonemap == 3) {
            vec3 lit = direct * visibility * NdotL + ambient;
            lit = lit / (lit + 1.0);
            colour = clamp(pow(lit, vec3(1.0 / 2.2)), 0.0, 1.0);
        } else {
            colour = direct * visibility + ambient;
        }
    } else {
        vec3 H = normalize(V + L);
        float s = pow(max(dot(N, H), 0.0), 64.0);
        colour = cam.phong_strengths.x * Lc * B +
                 (Lc * cam.phong_strengths.y + s * Lc * cam.phong_strengths.z) * f * B;
    }

    if (dot(cam.fluid_plane.xyz, cam.fluid_plane.xyz) >= 0.5) {
        vec3 fluid = cam.fluid_color.rgb;
        if (linearLight)
            fluid = pow(max(fluid, vec3(0.0)), vec3(2.2));
        float depth = dot(cam.fluid_plane.xyz, worldPosition) - cam.fluid_plane.w;
        if (depth < 0.0)
            colour = mix(colour, fluid, cam.fluid_color.a);
        vec3 lineColour = mix(fluid, vec3(1.0), 0.5);
        float pixels = abs(depth) / max(fwidth(depth), 1e-6);
        float weight = 1.0 - smoothstep(0.5, 1.5, pixels);
        colour = mix(colour, lineColour, weight);
    }

    outColour = vec4(colour, max(instanceColour.a, 0.0001));
}
