#version 450
// Left half: the array layer the uniform names; right half: the cube face it names, sampled at explicit LOD 0.
layout(set = 0, binding = 0) uniform texture2DArray layers;
layout(set = 0, binding = 1) uniform textureCube cube;
layout(set = 0, binding = 2) uniform sampler nearest;
layout(set = 0, binding = 3) uniform Pick { uint layer; };
layout(location = 0) in vec2 uv;
layout(location = 0) out vec4 outColour;
const vec3 faces[6] = vec3[](vec3(1, 0, 0), vec3(-1, 0, 0), vec3(0, 1, 0), vec3(0, -1, 0), vec3(0, 0, 1),
                             vec3(0, 0, -1));
void main() {
    if (uv.x < 0.5)
        outColour = textureLod(sampler2DArray(layers, nearest), vec3(uv, float(layer)), 0.0);
    else
        outColour = textureLod(samplerCube(cube, nearest), faces[layer], 0.0);
}
