#version 450
#extension GL_GOOGLE_include_directive : require
// The mean visibility of each 32 x 32 tile of the single-ray image: 64 threads each add up a 4 x 4 block, in
// fixed point so that the sums can be workgroup atomics.
layout(local_size_x = 8, local_size_y = 8) in;
#include "wgpu_shadow_common.glsl"

shared uint tileSum;
shared uint pixelCount;

void main() {
    if (gl_LocalInvocationIndex == 0u) {
        tileSum = 0u;
        pixelCount = 0u;
    }
    barrier();
    ivec2 tile = ivec2(gl_WorkGroupID.xy);
    ivec2 corner = tile * kTile + ivec2(gl_LocalInvocationID.xy) * 4;
    ivec2 size = viewportSize();
    uint sum = 0u;
    uint count = 0u;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            ivec2 p = corner + ivec2(x, y);
            if (p.x < size.x && p.y < size.y) {
                sum += uint(imageLoad(shadowImage, p).r * 1024.0);
                ++count;
            }
        }
    atomicAdd(tileSum, sum);
    atomicAdd(pixelCount, count);
    barrier();
    if (gl_LocalInvocationIndex == 0u) {
        float mean = pixelCount == 0u ? 1.0 : float(tileSum) / float(pixelCount) / 1024.0;
        imageStore(tileMean, tile, vec4(mean));
    }
}
