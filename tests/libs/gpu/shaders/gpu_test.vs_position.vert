#version 450
// Clip-space positions straight from a 12-byte vertex stream.
layout(location = 0) in vec3 position;
void main() { gl_Position = vec4(position, 1.0); }
