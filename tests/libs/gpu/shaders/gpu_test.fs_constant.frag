#version 450
// A fixed half-transparent colour for the blend tests: (0.8, 0.4, 0.2, 0.5).
layout(location = 0) out vec4 outColour;
void main() { outColour = vec4(0.8, 0.4, 0.2, 0.5); }
