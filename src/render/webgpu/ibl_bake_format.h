// The layout of "newport_loft.ibl": the image-based lighting baked at build time from "newport_loft.hdr" by the bake
// tool (tools/ibl/), embedded beside it in "data_assets" and uploaded as it lies by IblPass::buildIbl. A header, then
// the images one after another, rows top first and tightly packed, little-endian half floats:
//   the environment cube, mips 0 to environmentMips - 1, each mip its six layers (+X, -X, +Y, -Y, +Z, -Z), RGBA;
//   the irradiance cube, one mip of six layers, RGBA;
//   the prefiltered cube, mips 0 to prefilterMips - 1 (roughness mip / (prefilterMips - 1)), six layers each, RGBA;
//   the split-sum BRDF table, row 0 holding roughness near 0, RG (scale, bias).
// Header only, so that the tool and the engine read one definition.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Quorvel::Renderer3D::WebGPU::IblBake {

inline constexpr char kMagic[8] = {'Q', 'V', 'I', 'B', 'L', '0', '1', '\0'};

inline constexpr std::uint32_t kEnvironmentSize = 512;
inline constexpr std::uint32_t kEnvironmentMips = 10;
inline constexpr std::uint32_t kIrradianceSize = 32;
inline constexpr std::uint32_t kPrefilterSize = 256;
inline constexpr std::uint32_t kPrefilterMips = 5;
inline constexpr std::uint32_t kBrdfSize = 512;
inline constexpr std::uint32_t kCubeLayers = 6;
// Bytes of one texel: RGBA16Float for the cubes, RG16Float for the table.
inline constexpr std::uint32_t kCubeTexelBytes = 8;
inline constexpr std::uint32_t kBrdfTexelBytes = 4;

struct Header {
    char magic[8];
    std::uint32_t environmentSize;
    std::uint32_t environmentMips;
    std::uint32_t irradianceSize;
    std::uint32_t prefilterSize;
    std::uint32_t prefilterMips;
    std::uint32_t brdfSize;
    // The size of the equirectangular image the bake read, and sourceKey() of its file's bytes.
    std::uint32_t sourceWidth;
    std::uint32_t sourceHeight;
    std::uint64_t sourceKey;
};
static_assert(sizeof(Header) == 48);

// 64-bit FNV-1a over the environment file's bytes: what ties a bake to the image it was made from.
inline std::uint64_t sourceKey(const void* bytes, std::size_t size) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ p[i]) * 0x100000001b3ull;
    return hash;
}

// The side of a mip, never below one texel.
inline std::uint32_t mipSize(std::uint32_t base, std::uint32_t mip) {
    return std::max(1u, base >> mip);
}

inline std::uint64_t cubeBytes(std::uint32_t size, std::uint32_t mips) {
    std::uint64_t bytes = 0;
    for (std::uint32_t m = 0; m < mips; ++m)
        bytes += std::uint64_t(mipSize(size, m)) * mipSize(size, m) * kCubeTexelBytes * kCubeLayers;
    return bytes;
}

// The bytes the header announces after itself.
inline std::uint64_t payloadBytes(const Header& h) {
    return cubeBytes(h.environmentSize, h.environmentMips) + cubeBytes(h.irradianceSize, 1) +
           cubeBytes(h.prefilterSize, h.prefilterMips) + std::uint64_t(h.brdfSize) * h.brdfSize * kBrdfTexelBytes;
}

// Whether the header is this layout's with the sizes the renderer allocates.
inline bool matchesRenderer(const Header& h) {
    return std::memcmp(h.magic, kMagic, sizeof kMagic) == 0 && h.environmentSize == kEnvironmentSize &&
           h.environmentMips == kEnvironmentMips && h.irradianceSize == kIrradianceSize &&
           h.prefilterSize == kPrefilterSize && h.prefilterMips == kPrefilterMips && h.brdfSize == kBrdfSize;
}

} // namespace Quorvel::Renderer3D::WebGPU::IblBake
