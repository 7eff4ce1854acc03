#version 450
layout(set = 0, binding = 0) uniform texture2D guiImage;
layout(set = 0, binding = 1) uniform sampler guiSampler;
layout(location = 0) in vec2 uv;
layout(location = 1) in vec4 vertexColour;
layout(location = 0) out vec4 outColour;
void main() {
    outColour = vertexColour * texture(sampler2D(guiImage, guiSampler), uv);
}
