#version 450
#extension GL_GOOGLE_include_directive : require
#include "wgpu_grid_uniforms.glsl"
layout(location = 0) in vec2 planePoint;
layout(location = 1) in vec3 planeSpace;
layout(location = 0) out vec4 outColour;

// The exact overlap of a one-pixel box centred `distance` pixels from a line reaching `halfWidth` pixels each side.
vec2 boxOverlap(vec2 distance, float halfWidth) {
    return clamp(min(distance + 0.5, vec2(halfWidth)) - max(distance - 0.5, vec2(-halfWidth)), 0.0, 1.0);
}

// Coverage of the lines of a grid of cell size s, w pixels wide; dense lines settle into their average tone, so
// that far cells do not shimmer.
float lineCoverage(vec2 gp, vec2 deriv, float s, float w) {
    vec2 uv = gp / s;
    vec2 dv = deriv / s;
    vec2 distance = abs(fract(uv + 0.5) - 0.5) / dv;
    vec2 coverage = boxOverlap(distance, 0.5 * w);
    vec2 average = clamp(w * dv, 0.0, 1.0);
    coverage = mix(coverage, average, smoothstep(0.2, 0.5, dv));
    return 1.0 - (1.0 - coverage.x) * (1.0 - coverage.y);
}

void main() {
    vec2 gp = planePoint;
    float dpr = grid.focus.w;
    vec2 deriv = max(vec2(length(vec2(dFdx(gp.x), dFdy(gp.x))), length(vec2(dFdx(gp.y), dFdy(gp.y)))), vec2(1e-7));
    float alpha;
    if (grid.cell.z > 0.5) {
        vec2 uv = gp / grid.cell.y;
        vec2 w = max(deriv / grid.cell.y, vec2(1e-3));
        vec2 i = 2.0 * (abs(fract((uv - w / 2.0) * 0.5) - 0.5) - abs(fract((uv + w / 2.0) * 0.5) - 0.5)) / w;
        alpha = (0.5 - 0.5 * i.x * i.y) * 0.10;
    } else {
        alpha = max(lineCoverage(gp, deriv, grid.cell.x, dpr) * 0.13, lineCoverage(gp, deriv, grid.cell.y, dpr) * 0.05);
        vec2 origin = boxOverlap(abs(gp) / deriv, 0.5 * 1.25 * dpr);
        alpha = max(alpha, (1.0 - (1.0 - origin.x) * (1.0 - origin.y)) * 0.30);
    }
    float radius = grid.focus.z;
    alpha *= 1.0 - smoothstep(0.08 * radius, 0.80 * radius, length(gp - grid.focus.xy));
    vec3 ray = normalize(planeSpace - grid.cam_pos.xyz);
    alpha *= smoothstep(0.0, 0.25, abs(ray.y));
    outColour = vec4(grid.color.rgb, alpha);
}
