#version 450
// Writes x + 10 y into an r32f image and counts, with an atomic, the texels above a threshold.
layout(local_size_x = 8, local_size_y = 8) in;
layout(set = 0, binding = 0, r32f) uniform image2D image;
layout(set = 0, binding = 1) buffer Counter { uint count; };
layout(set = 0, binding = 2) uniform Params { uvec2 size; float threshold; };
void main() {
    uvec2 p = gl_GlobalInvocationID.xy;
    if (p.x >= size.x || p.y >= size.y)
        return;
    float value = float(p.x) + 10.0 * float(p.y);
    imageStore(image, ivec2(p), vec4(value));
    if (value > threshold)
        atomicAdd(count, 1u);
}
