#version 450
// Lines come expanded into world-space triangles of constant screen width; the depth offset pulls them towards the
// camera so that they win over the shaded surfaces they lie on.
layout(set = 0, binding = 0) uniform LinesUniforms {
    mat4 projection_view;
    vec4 extras;
} lines;
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 rgb;
layout(location = 2) in vec3 alpha;
layout(location = 0) out vec4 colour;
void main() {
    vec4 clip = lines.projection_view * vec4(position, 1.0);
    clip.z -= lines.extras.x;
    colour = vec4(rgb, alpha.x);
    gl_Position = clip;
}
