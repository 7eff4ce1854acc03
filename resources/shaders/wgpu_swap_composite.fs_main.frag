#version 450
layout(set = 0, binding = 0) uniform texture2D sceneImage;
layout(set = 0, binding = 1) uniform sampler sceneSampler;
layout(location = 0) in vec2 uv;
layout(location = 0) out vec4 outColour;
void main() {
    outColour = texture(sampler2D(sceneImage, sceneSampler), uv);
}
