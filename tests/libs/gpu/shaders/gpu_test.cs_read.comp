#version 450
// The second kernel: reads what the first wrote, the counter and the sum of the image, into a result buffer.
layout(local_size_x = 1) in;
layout(set = 0, binding = 0, r32f) uniform image2D image;
layout(set = 0, binding = 1) buffer Counter { uint count; };
layout(set = 0, binding = 2) uniform Params { uvec2 size; float threshold; };
layout(set = 0, binding = 3) buffer Result { uint seenCount; float sum; };
void main() {
    float s = 0.0;
    for (uint y = 0; y < size.y; ++y)
        for (uint x = 0; x < size.x; ++x)
            s += imageLoad(image, ivec2(x, y)).r;
    seenCount = count;
    sum = s;
}
