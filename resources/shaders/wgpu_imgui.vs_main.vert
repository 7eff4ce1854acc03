#version 450
// GUI vertices arrive already in clip space (the renderer maps display pixels on the CPU while it copies the lists),
// so one pipeline serves every draw data of a frame without a uniform per list.
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 texCoord;
layout(location = 2) in vec4 colour;
layout(location = 0) out vec2 uv;
layout(location = 1) out vec4 vertexColour;
void main() {
    uv = texCoord;
    vertexColour = colour;
    gl_Position = vec4(position, 0.0, 1.0);
}
