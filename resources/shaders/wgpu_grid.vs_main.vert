#version 450
#extension GL_GOOGLE_include_directive : require
#include "wgpu_grid_uniforms.glsl"
// One square on the floor plane, centred under the point the camera looks at; the lines are all per pixel.
layout(location = 0) out vec2 planePoint;
layout(location = 1) out vec3 planeSpace;
const vec2 kCorners[6] = vec2[6](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(1.0, 1.0), vec2(-1.0, -1.0), vec2(1.0, 1.0),
                                 vec2(-1.0, 1.0));
void main() {
    vec2 gp = grid.focus.xy + kCorners[gl_VertexIndex] * grid.focus.z;
    vec3 world = grid.axis_u.xyz * gp.x + grid.axis_v.xyz * gp.y + grid.plane.xyz * grid.plane.w;
    planePoint = gp;
    planeSpace = vec3(gp.x, 0.0, gp.y);
    gl_Position = grid.proj_view * vec4(world, 1.0);
}
