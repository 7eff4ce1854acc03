#version 450
#extension GL_EXT_samplerless_texture_functions : require
// Hue shift, lightness and saturation factors on the straight colour of a premultiplied image.
layout(set = 0, binding = 0) uniform texture2D source;
layout(set = 0, binding = 1) uniform ColoriseUniforms {
    vec4 params;
} colorise;
layout(location = 0) out vec4 outColour;

vec3 rgbToHsv(vec3 c) {
    vec4 K = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);
    vec4 p = mix(vec4(c.bg, K.wz), vec4(c.gb, K.xy), step(c.b, c.g));
    vec4 q = mix(vec4(p.xyw, c.r), vec4(c.r, p.yzx), step(p.x, c.r));
    float d = q.x - min(q.w, q.y);
    float e = 1.0e-10;
    return vec3(abs(q.z + (q.w - q.y) / (6.0 * d + e)), d / (q.x + e), q.x);
}

vec3 hsvToRgb(vec3 c) {
    vec4 K = vec4(1.0, 2.0 / 3.0, 1.0 / 3.0, 3.0);
    vec3 p = abs(fract(c.xxx + K.xyz) * 6.0 - K.www);
    return c.z * mix(K.xxx, clamp(p - K.xxx, 0.0, 1.0), c.y);
}

void main() {
    vec4 texel = texelFetch(source, ivec2(gl_FragCoord.xy), 0);
    float a = texel.a;
    vec3 rgb = a > 0.00001 ? texel.rgb / a : vec3(0.0);
    vec3 hsv = rgbToHsv(rgb);
    hsv.x = fract(hsv.x + colorise.params.x / 360.0);
    hsv.y = clamp(hsv.y * colorise.params.z, 0.0, 1.0);
    hsv.z = clamp(hsv.z * colorise.params.y, 0.0, 1.0);
    outColour = vec4(hsvToRgb(hsv) * a, a);
}
