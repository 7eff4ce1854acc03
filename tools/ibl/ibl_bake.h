// The image-based-lighting bake, run at build time on the CPU (the GPU would take tens of seconds on a software
// driver at every start): from an equirectangular HDR image to the environment cube with its mips, the diffuse
// irradiance cube, the specular prefiltered cube and the split-sum BRDF table, in the layout of
// src/render/webgpu/ibl_bake_format.h.
//
// The source goes through what the GPU upload would make of it: every float truncated to a half, the rows flipped so
// that the last row holds the image's top, padded to 256 bytes. Cube texel (x, y) of layer i holds the direction the
// cube sampler gives that texel (layers +X, -X, +Y, -Y, +Z, -Z), so that the cube shows the environment the right
// way up to every shader that samples it by world direction.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Quorvel::IblBake {

// A float as a 16-bit half by truncation: values below 2^-14 flush to signed zero, values of 2^16 or more (and NaN)
// become signed infinity, the mantissa is cut to 10 bits without rounding.
std::uint16_t truncatedHalf(float value);
// The same rounded to the nearest half (ties to even), as a render target stores a shader's result.
std::uint16_t roundedHalf(float value);
float halfToFloat(std::uint16_t half);

// The equirectangular source as the GPU upload lays it out: RGBA halves, source row i (top first) in texture row
// height - 1 - i, rows of bytesPerRow (width x 8 rounded up to 256) bytes.
struct EquirectTexture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bytesPerRow = 0;
    std::vector<std::uint8_t> bytes;

    // The texel of texture row y, column x, channel c.
    float texel(std::uint32_t x, std::uint32_t y, std::uint32_t c) const;
};

// From the decoder's RGBA floats, top row first.
EquirectTexture uploadEquirect(const float* rgba, std::uint32_t width, std::uint32_t height);

// The roughness each prefilter mip is baked with: mip / (mips - 1).
float prefilterRoughness(std::uint32_t mip, std::uint32_t mips);

// The whole bake: the file's bytes (header and images), the header keyed to the source file by sourceKey. threads 0
// uses the machine's cores.
std::string bake(const EquirectTexture& source, std::uint64_t sourceKey, unsigned threads = 0);

// The BRDF table's texel (x, y) of a size x size table: (scale, bias) of the specular term for
// NdotV = (x + 0.5) / size and roughness = (y + 0.5) / size, from 1024 GGX samples.
void brdfTexel(std::uint32_t x, std::uint32_t y, std::uint32_t size, float& scale, float& bias);

} // namespace Quorvel::IblBake
