#version 450
// Exposure and a tone map from the HDR scene into the display-ready scene image (a linear 8-bit target: the display
// applies its own curve). Alpha passes unchanged, so that a host can composite the picture by it.
layout(set = 0, binding = 0) uniform texture2D hdrImage;
layout(set = 0, binding = 1) uniform sampler hdrSampler;
layout(set = 0, binding = 2) uniform PostUniforms {
    float exposure;
    uint tonemap;
    uint pad0;
    uint pad1;
} post;
layout(location = 0) in vec2 uv;
layout(location = 0) out vec4 outColour;

float agxContrast(float x) {
    float x2 = x * x;
    float x4 = x2 * x2;
    return 15.5 * x4 * x2 - 40.14 * x4 * x + 31.96 * x4 - 6.868 * x2 * x + 0.4298 * x2 + 0.1191 * x - 0.00232;
}

// The matrices' listed triples are their rows: every row sums to one, so a grey stays grey.
vec3 agx(vec3 lit) {
    const vec3 in0 = vec3(0.842479062253094, 0.078433600000000, 0.079223745147764);
    const vec3 in1 = vec3(0.042328242261012, 0.878468636469772, 0.079166127460543);
    const vec3 in2 = vec3(0.042375654905705, 0.078433600000000, 0.879142973793104);
    const vec3 out0 = vec3(1.196879005120170, -0.098020881140137, -0.099029744079721);
    const vec3 out1 = vec3(-0.052896851757456, 1.151903129904170, -0.098961176844843);
    const vec3 out2 = vec3(-0.052971635514444, -0.098043450117124, 1.151073672641160);
    const float minEv = -12.47393;
    const float maxEv = 4.026069;
    vec3 x = max(lit, vec3(1e-10));
    vec3 c = vec3(dot(in0, x), dot(in1, x), dot(in2, x));
    c = clamp(log2(c), minEv, maxEv);
    c = (c - minEv) / (maxEv - minEv);
    c = vec3(agxContrast(c.r), agxContrast(c.g), agxContrast(c.b));
    float luma = dot(c, vec3(0.2126, 0.7152, 0.0722));
    vec3 punch = pow(max(c, vec3(0.0)), vec3(1.1));
    c = luma + 1.1 * (punch - luma);
    c = vec3(dot(out0, c), dot(out1, c), dot(out2, c));
    return clamp(pow(max(c, vec3(0.0)), vec3(2.2)), 0.0, 1.0);
}

void main() {
    vec4 hdr = texture(sampler2D(hdrImage, hdrSampler), uv);
    vec3 lit = max(hdr.rgb, vec3(0.0)) * max(post.exposure, 0.0);
    vec3 mapped;
    if (post.tonemap == 3u) {
        mapped = clamp(lit, 0.0, 1.0);
    } else if (post.tonemap == 1u) {
        vec3 m = lit / (1.0 + lit);
        mapped = clamp(pow(m, vec3(1.0 / 2.2)), 0.0, 1.0);
    } else {
        mapped = agx(lit);
    }
    outColour = vec4(mapped, hdr.a);
}
