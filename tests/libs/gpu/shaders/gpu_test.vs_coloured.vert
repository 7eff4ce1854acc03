#version 450
// The 48-byte vertex of the scene meshes: position, normal and colour, three floats each.
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec3 colour;
layout(location = 0) out vec3 vColour;
void main() {
    vColour = colour + 0.0 * normal;
    gl_Position = vec4(position, 1.0);
}
