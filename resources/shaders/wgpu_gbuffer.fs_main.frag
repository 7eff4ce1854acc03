#version 450
// w 1 marks covered pixels: the targets are cleared to zero, so the background reads w 0.
layout(location = 0) in vec3 worldNormal;
layout(location = 1) in vec3 worldPosition;
layout(location = 0) out vec4 outNormal;
layout(location = 1) out vec4 outPosition;
void main() {
    outNormal = vec4(normalize(worldNormal), 1.0);
    outPosition = vec4(worldPosition, 1.0);
}
