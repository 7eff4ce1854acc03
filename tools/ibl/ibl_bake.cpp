/*
 * Bakes the lighting made from one equirectangular picture into a single byte string: an
 * environment cube with its mips, an irradiance cube, a prefiltered specular cube and a BRDF
 * table, all in half floats. uploadEquirect first turns float RGBA into a padded, vertically
 * flipped half texture, and bake reads that through sampleEquirect to fill environment mip 0. The
 * environment chain must be finished before the two convolutions start, since the irradiance reads
 * its mip 0 and the specular picks levels from the whole chain. Work is split by rows, and each
 * row is written by one thread, so the result does not depend on the thread count.
 */
#include "ibl_bake.h"

#include "render/webgpu/ibl_bake_format.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

namespace Quorvel::IblBake {

namespace Format = Quorvel::Renderer3D::WebGPU::IblBake;

namespace {

constexpr float kPi = 3.14159265358979f;
// Both the sample points and the averages in brdfTexel divide by this count, so changing it
// changes the baked values, not only the noise.
constexpr std::uint32_t kSamples = 1024;

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 operator*(Vec3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
float dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// A zero vector comes back unchanged instead of being divided by zero.
Vec3 normalize(Vec3 a) {
    const float length = std::sqrt(dot(a, a));
    return length > 0.0f ? a * (1.0f / length) : a;
}

// One mip of a cube: six square faces of RGB floats.
struct CubeMip {
    std::uint32_t size = 0;
    // Face after face, each face row after row, three floats per texel with no padding.
    std::vector<float> rgb;

    explicit CubeMip(std::uint32_t side) : size(side), rgb(std::size_t(side) * side * 3 * Format::kCubeLayers) {}
    // Points at the first of three floats and checks no range. With size 32, face 1, x 3, y 2 the
    // index is ((1 * 32 + 2) * 32 + 3) * 3 = 3273.
    float* at(std::uint32_t face, std::uint32_t x, std::uint32_t y) {
        return &rgb[((std::size_t(face) * size + y) * size + x) * 3];
    }
    const float* at(std::uint32_t face, std::uint32_t x, std::uint32_t y) const {
        return &rgb[((std::size_t(face) * size + y) * size + x) * 3];
    }
};
using Cube = std::vector<CubeMip>;

// The direction the cube sampler gives texel (x, y) of a face of that size.
Vec3 texelDirection(std::uint32_t face, std::uint32_t x, std::uint32_t y, std::uint32_t size) {
    // Texel centres, not corners, are mapped to -1..1: a face of size 2 gives -0.5 and 0.5.
    const float sc = (float(x) + 0.5f) / float(size) * 2.0f - 1.0f;
    const float tc = (float(y) + 0.5f) / float(size) * 2.0f - 1.0f;
    // Faces 0 to 5 are +X, -X, +Y, -Y, +Z, -Z. The signs here must stay the exact inverse of those
    // in faceOf, or what is written for a texel would be read back from another one.
    switch (face) {
    case 0:
        return normalize({1.0f, -tc, -sc});
    case 1:
        return normalize({-1.0f, -tc, sc});
    case 2:
        return normalize({sc, 1.0f, tc});
    case 3:
        return normalize({sc, -1.0f, -tc});
    case 4:
        return normalize({sc, -tc, 1.0f});
    default:
        return normalize({-sc, -tc, -1.0f});
    }
}

// The face and face coordinates (0..1) the cube sampler reads for a direction.
void faceOf(Vec3 d, std::uint32_t& face, float& u, float& v) {
    // The direction need not be of unit length, as the division by the largest component removes
    // its scale, but it must not be zero.
    const float ax = std::abs(d.x), ay = std::abs(d.y), az = std::abs(d.z);
    float sc, tc, ma;
    // Ties go to Z first, then Y, then X, so (1, 1, 1) reads face 4. The order makes the choice on
    // edges and corners definite.
    if (az >= ax && az >= ay) {
        face = d.z >= 0 ? 4 : 5;
        sc = d.z >= 0 ? d.x : -d.x;
        tc = -d.y;
        ma = az;
    } else if (ay >= ax) {
        face = d.y >= 0 ? 2 : 3;
        sc = d.x;
        tc = d.y >= 0 ? d.z : -d.z;
        ma = ay;
    } else {
        face = d.x >= 0 ? 0 : 1;
        sc = d.x >= 0 ? -d.z : d.z;
        tc = -d.y;
        ma = ax;
    }
    u = 0.5f * (sc / ma + 1.0f);
    v = 0.5f * (tc / ma + 1.0f);
}

// Bilinear within the face, clamped to its edge.
void sampleMip(const CubeMip& mip, Vec3 d, float out[3]) {
    std::uint32_t face;
    float u, v;
    faceOf(d, face, u, v);
    // The half texel shift puts texel centres on whole numbers: at size 4, u = 0.625 gives fx = 2,
    // which is texel 2 alone.
    const float fx = u * float(mip.size) - 0.5f, fy = v * float(mip.size) - 0.5f;
    // Floor and not a cast, because fx goes down to -0.5 at the face edge. There the floor is -1,
    // both neighbours clamp to texel 0, and its colour is repeated.
    const float x0f = std::floor(fx), y0f = std::floor(fy);
    const float tx = fx - x0f, ty = fy - y0f;
    const int last = int(mip.size) - 1;
    const auto clampi = [last](int i) { return std::uint32_t(std::clamp(i, 0, last)); };
    const std::uint32_t x0 = clampi(int(x0f)), x1 = clampi(int(x0f) + 1);
    const std::uint32_t y0 = clampi(int(y0f)), y1 = clampi(int(y0f) + 1);
    const float* a = mip.at(face, x0, y0);
    const float* b = mip.at(face, x1, y0);
    const float* c = mip.at(face, x0, y1);
    const float* e = mip.at(face, x1, y1);
    for (int i = 0; i < 3; ++i) {
        const float top = a[i] + (b[i] - a[i]) * tx;
        const float bottom = c[i] + (e[i] - c[i]) * tx;
        out[i] = top + (bottom - top) * ty;
    }
}

// Trilinear over the mips, the level clamped to the chain.
void sampleCube(const Cube& cube, Vec3 d, float lod, float out[3]) {
    // The cube needs at least one mip. Levels below 0, which bake can compute for narrow sample
    // lobes, read mip 0.
    lod = std::clamp(lod, 0.0f, float(cube.size() - 1));
    const auto l0 = std::uint32_t(lod);
    const float t = lod - float(l0);
    sampleMip(cube[l0], d, out);
    // At the last level t is 0, so no mip past the end is read; whole levels also skip the second
    // lookup.
    if (t > 0.0f && l0 + 1 < cube.size()) {
        float upper[3];
        sampleMip(cube[l0 + 1], d, upper);
        for (int i = 0; i < 3; ++i)
            out[i] += (upper[i] - out[i]) * t;
    }
}

// What a half-float render target keeps of a value.
void quantize(CubeMip& mip) {
    // Later stages thus read the same values that end up in the output. Rounding them once more in
    // appendHalves changes nothing, since each is already exactly a half.
    for (float& value : mip.rgb)
        value = halfToFloat(roundedHalf(value));
}

// Runs body(i) for every i below count on the given number of threads.
template <class Body> void parallelFor(std::uint32_t count, unsigned threads, const Body& body) {
    // Threads take the next free index from this shared counter, so each index runs once, in no
    // fixed order, and uneven rows balance out. The body must therefore write only to places no
    // other index touches.
    std::atomic<std::uint32_t> next{0};
    const auto work = [&] {
        for (std::uint32_t i = next++; i < count; i = next++)
            body(i);
    };
    std::vector<std::thread> pool;
    // Counting starts at 1 because the calling thread works too; with one thread no other is
    // created.
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    // The threads use the counter and the body by reference, so they must end before this function
    // returns.
    for (std::thread& thread : pool)
        thread.join();
}

// Fills every texel of a mip from its direction; rows are the unit of work.
template <class Shade> void fillMip(CubeMip& mip, unsigned threads, const Shade& shade) {
    // Rows are numbered across all faces: at size 32, row 70 is row 6 of face 2.
    parallelFor(mip.size * Format::kCubeLayers, threads, [&](std::uint32_t row) {
        const std::uint32_t face = row / mip.size, y = row % mip.size;
        for (std::uint32_t x = 0; x < mip.size; ++x)
            shade(texelDirection(face, x, y, mip.size), mip.at(face, x, y));
    });
}

// Maps a unit direction to the picture and blends four texels. The vertical coordinate grows with
// elevation, so row 0 is the bottom, which is why uploadEquirect flips the rows.
void sampleEquirect(const EquirectTexture& source, Vec3 d, float out[3]) {
    // The factors approximate 1 / (2 pi) and 1 / pi. Direction +X has azimuth 0 and elevation 0
    // and so reads the middle, s = t = 0.5.
    const float s = std::atan2(d.z, d.x) * 0.1591f + 0.5f;
    // Rounding can leave a normalized y slightly beyond 1, where asin would give NaN, hence the
    // clamp.
    const float t = std::asin(std::clamp(d.y, -1.0f, 1.0f)) * 0.3183f + 0.5f;
    const float fx = s * float(source.width) - 0.5f, fy = t * float(source.height) - 0.5f;
    const float x0f = std::floor(fx), y0f = std::floor(fy);
    const float tx = fx - x0f, ty = fy - y0f;
    // Columns are clamped like rows, not wrapped: at the left and right borders the edge column is
    // repeated.
    const auto clampTo = [](int i, std::uint32_t n) { return std::uint32_t(std::clamp(i, 0, int(n) - 1)); };
    const std::uint32_t x0 = clampTo(int(x0f), source.width), x1 = clampTo(int(x0f) + 1, source.width);
    const std::uint32_t y0 = clampTo(int(y0f), source.height), y1 = clampTo(int(y0f) + 1, source.height);
    for (std::uint32_t c = 0; c < 3; ++c) {
        const float top = source.texel(x0, y0, c) + (source.texel(x1, y0, c) - source.texel(x0, y0, c)) * tx;
        const float bottom = source.texel(x0, y1, c) + (source.texel(x1, y1, c) - source.texel(x0, y1, c)) * tx;
        out[c] = top + (bottom - top) * ty;
    }
}

// Mirrors the 32 bits by swapping ever different group sizes, then scales by 2^-32, so 1 gives
// 0.5, 2 gives 0.25 and 3 gives 0.75. For the sample indices below 1024 the result is exact and
// stays below 1, which keeps the divisor in the GGX formula above zero.
float radicalInverse(std::uint32_t bits) {
    bits = (bits << 16u) | (bits >> 16u);
    bits = ((bits & 0x55555555u) << 1u) | ((bits & 0xAAAAAAAAu) >> 1u);
    bits = ((bits & 0x33333333u) << 2u) | ((bits & 0xCCCCCCCCu) >> 2u);
    bits = ((bits & 0x0F0F0F0Fu) << 4u) | ((bits & 0xF0F0F0F0u) >> 4u);
    bits = ((bits & 0x00FF00FFu) << 8u) | ((bits & 0xFF00FF00u) >> 8u);
    return float(bits) * 2.3283064365386963e-10f;
}

// The GGX half vector of Hammersley sample i around N, a being the roughness squared.
Vec3 importanceSampleGgx(std::uint32_t i, Vec3 N, float a) {
    const float x1 = float(i) / float(kSamples), x2 = radicalInverse(i);
    const float phi = 2.0f * kPi * x1;
    // Inverts the GGX distribution: x2 = 0 gives N itself, and larger x2 tilts further away. With
    // a = 1 and x2 = 0.75 the cosine is sqrt(0.25) = 0.5; with a = 0 it is 1 for every sample.
    const float cosTheta = std::sqrt((1.0f - x2) / (1.0f + (a * a - 1.0f) * x2));
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    // Near the Z axis the cross product with Z would shrink towards zero, so X takes over. The
    // prefilter loop in bake builds its frame by the same rule.
    const Vec3 up = std::abs(N.z) < 0.999f ? Vec3{0, 0, 1} : Vec3{1, 0, 0};
    const Vec3 tangent = normalize(cross(up, N));
    const Vec3 bitangent = cross(N, tangent);
    return normalize(tangent * (std::cos(phi) * sinTheta) + bitangent * (std::sin(phi) * sinTheta) + N * cosTheta);
}

// Appends the mip as tightly packed RGBA halves in the order CubeMip stores them, in the byte
// order of the machine that runs the bake.
void appendHalves(std::string& out, const CubeMip& mip) {
    std::vector<std::uint16_t> halves(std::size_t(mip.size) * mip.size * 4 * Format::kCubeLayers);
    for (std::size_t t = 0; t < halves.size() / 4; ++t) {
        for (std::size_t c = 0; c < 3; ++c)
            halves[t * 4 + c] = roundedHalf(mip.rgb[t * 3 + c]);
        // 1.0 as a half: exponent 15, mantissa 0.
        halves[t * 4 + 3] = 0x3C00;
    }
    out.append(reinterpret_cast<const char*>(halves.data()), halves.size() * 2);
}

} // namespace

// Converts by cutting off the extra mantissa bits, so magnitudes go towards zero: 65535 becomes
// 65504, where roundedHalf gives infinity. Only the source upload uses this one.
std::uint16_t truncatedHalf(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    const auto sign = std::uint16_t((bits >> 16) & 0x8000u);
    const std::uint32_t exponent = (bits >> 23) & 0xFFu;
    // Below 2^-14 there are no normal halves, and here such values become zero with their sign
    // kept.
    if (exponent <= 112)
        return sign;
    // From 65536 up the result is infinity; NaN has the largest exponent and lands here too.
    if (exponent > 142)
        return std::uint16_t(sign | 0x7C00u);
    // Subtracting 112 changes the exponent bias from 127 to 15: 1.0 has exponent 127, giving 15
    // and the half 0x3C00.
    return std::uint16_t(sign | ((exponent - 112) << 10) | ((bits >> 13) & 0x3FFu));
}

// Rounds to the nearest half, ties to the even one, and keeps subnormals and NaN, unlike
// truncatedHalf.
std::uint16_t roundedHalf(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    const auto sign = std::uint16_t((bits >> 16) & 0x8000u);
    const float magnitude = std::abs(value);
    // Only NaN differs from itself. It has to leave here, because the comparisons below would all
    // be false for it.
    if (!(magnitude == magnitude))
        return std::uint16_t(sign | 0x7E00u);
    // 65520 lies midway between the largest half, 65504, and 65536; the tie goes up, to infinity.
    if (magnitude >= 65520.0f)
        return std::uint16_t(sign | 0x7C00u);
    if (magnitude < 6.103515625e-05f) {
        // Subnormal halves: multiples of 2^-24.
        return std::uint16_t(sign | std::uint16_t(std::nearbyint(magnitude * 16777216.0f)));
    }
    std::uint32_t m;
    std::memcpy(&m, &magnitude, 4);
    // The range checks above leave an exponent of 1 to 30 here, so the subtraction cannot wrap.
    const std::uint32_t exponent = (m >> 23) - 112;
    std::uint32_t mantissa = m & 0x7FFFFFu;
    std::uint32_t half = (exponent << 10) | (mantissa >> 13);
    const std::uint32_t rest = mantissa & 0x1FFFu;
    // The 13 dropped bits are compared with their midpoint 0x1000. A carry out of the mantissa
    // moves into the exponent, as it should: 2047.5 has all ten bits set and becomes 2048, while
    // 2046.5 stays at the even 2046.
    if (rest > 0x1000u || (rest == 0x1000u && (half & 1u) != 0))
        ++half;
    return std::uint16_t(sign | half);
}

// Exact for every finite half, since a float has room for all its bits.
float halfToFloat(std::uint16_t half) {
    const std::uint32_t sign = std::uint32_t(half & 0x8000u) << 16;
    const std::uint32_t exponent = (half >> 10) & 0x1Fu;
    const std::uint32_t mantissa = half & 0x3FFu;
    std::uint32_t bits;
    if (exponent == 0) {
        // Subnormals count in steps of 2^-24. The float multiplication normalizes them, and the
        // sign is added as a bit so that negative zero survives.
        const float value = float(mantissa) * 5.9604644775390625e-08f;
        std::memcpy(&bits, &value, 4);
        bits |= sign;
    } else if (exponent == 31) {
        bits = sign | 0x7F800000u | (mantissa << 13);
    } else {
        bits = sign | ((exponent + 112) << 23) | (mantissa << 13);
    }
    float out;
    std::memcpy(&out, &bits, 4);
    return out;
}

// A texel takes 8 bytes, four halves, and rows are bytesPerRow apart, not width * 8. Nothing
// checks the range, so callers clamp x and y first.
float EquirectTexture::texel(std::uint32_t x, std::uint32_t y, std::uint32_t c) const {
    std::uint16_t half;
    std::memcpy(&half, &bytes[std::size_t(y) * bytesPerRow + std::size_t(x) * 8 + c * 2], 2);
    return halfToFloat(half);
}

// Expects width * height tightly packed RGBA floats, the row of the zenith first.
EquirectTexture uploadEquirect(const float* rgba, std::uint32_t width, std::uint32_t height) {
    EquirectTexture texture;
    texture.width = width;
    texture.height = height;
    // Rows are padded to a multiple of 256 bytes, the alignment WebGPU demands for buffer to
    // texture copies: a width of 100 needs 800 bytes and gets 1024.
    texture.bytesPerRow = (width * 8 + 255) / 256 * 256;
    texture.bytes.assign(std::size_t(texture.bytesPerRow) * height, 0);
    for (std::uint32_t row = 0; row < height; ++row) {
        std::uint8_t* destination = &texture.bytes[std::size_t(height - 1 - row) * texture.bytesPerRow];
        for (std::uint32_t i = 0; i < width * 4; ++i) {
            const std::uint16_t half = truncatedHalf(rgba[std::size_t(row) * width * 4 + i]);
            std::memcpy(destination + i * 2, &half, 2);
        }
    }
    return texture;
}

// Spreads the mips evenly over 0..1: five mips give 0, 0.25, 0.5, 0.75 and 1. Mip 0 is exactly 0,
// which bake tests for, and a single mip avoids the division by zero.
float prefilterRoughness(std::uint32_t mip, std::uint32_t mips) {
    return mips > 1 ? float(mip) / float(mips - 1) : 0.0f;
}

// Integrates the specular BRDF for one table texel, with N dot V across and roughness down. The
// result is split so that a reflectance F0 can be applied later as F0 * scale + bias.
void brdfTexel(std::uint32_t x, std::uint32_t y, std::uint32_t size, float& scale, float& bias) {
    // The half texel offset keeps N dot V above 0, by which the visibility below divides.
    const float NdotV = (float(x) + 0.5f) / float(size);
    const float roughness = (float(y) + 0.5f) / float(size);
    const Vec3 V{std::sqrt(1.0f - NdotV * NdotV), 0.0f, NdotV};
    const Vec3 N{0, 0, 1};
    const float a = roughness * roughness;
    const float k = roughness * roughness / 2.0f;
    const auto g1 = [k](float c) { return c / (c * (1.0f - k) + k); };
    float A = 0.0f, B = 0.0f;
    for (std::uint32_t i = 0; i < kSamples; ++i) {
        const Vec3 H = importanceSampleGgx(i, N, a);
        const Vec3 L = normalize(H * (2.0f * dot(V, H)) - V);
        const float NdotL = std::max(L.z, 0.0f);
        // Directions below the surface add nothing but still count in the division by kSamples,
        // unlike in the prefilter, which divides by the summed weight.
        if (NdotL <= 0.0f)
            continue;
        const float NdotH = std::max(H.z, 0.0f);
        const float VdotH = std::max(dot(V, H), 0.0f);
        // The distribution term is absent because it cancels against the density the samples were
        // drawn with.
        const float visibility = g1(NdotV) * g1(NdotL) * VdotH / (NdotH * NdotV);
        // Schlick's F0 + (1 - F0) * fresnel equals F0 * (1 - fresnel) + fresnel, hence the two
        // sums.
        const float fresnel = std::pow(1.0f - VdotH, 5.0f);
        A += (1.0f - fresnel) * visibility;
        B += fresnel * visibility;
    }
    scale = A / float(kSamples);
    bias = B / float(kSamples);
}

// The source key is only copied into the header. A thread count of 0 means one per hardware
// thread, or one if the system cannot tell.
std::string bake(const EquirectTexture& source, std::uint64_t sourceKey, unsigned threads) {
    if (threads == 0)
        threads = std::max(1u, std::thread::hardware_concurrency());

    // The environment: mip 0 captured from the source, then each mip the 2 x 2 average of the one above, which is
    // what a linear sample at a texel centre of the next mip reads.
    Cube environment;
    environment.emplace_back(Format::kEnvironmentSize);
    fillMip(environment[0], threads, [&](Vec3 d, float* out) { sampleEquirect(source, d, out); });
    quantize(environment[0]);
    for (std::uint32_t m = 1; m < Format::kEnvironmentMips; ++m) {
        // This reference is valid only until the push_back at the end of the loop, which may move
        // the mips.
        const CubeMip& above = environment[m - 1];
        CubeMip mip(Format::mipSize(Format::kEnvironmentSize, m));
        for (std::uint32_t face = 0; face < Format::kCubeLayers; ++face)
            for (std::uint32_t y = 0; y < mip.size; ++y)
                for (std::uint32_t x = 0; x < mip.size; ++x)
                    for (int c = 0; c < 3; ++c)
                        mip.at(face, x, y)[c] =
                            0.25f * (above.at(face, 2 * x, 2 * y)[c] + above.at(face, 2 * x + 1, 2 * y)[c] +
                                     above.at(face, 2 * x, 2 * y + 1)[c] + above.at(face, 2 * x + 1, 2 * y + 1)[c]);
        // Rounded before it is stored, so that the next mip averages the rounded values.
        quantize(mip);
        environment.push_back(std::move(mip));
    }

    // Irradiance: the cosine-weighted hemisphere on a fixed angular grid.
    std::vector<std::array<float, 4>> hemisphere;
    // The step in radians for both angles, roughly 252 by 63 directions. The cosine in the weight
    // is Lambert's; the sine makes up for the rings getting smaller towards the pole.
    const float delta = 0.025f;
    for (float phi = 0.0f; phi < 2.0f * kPi; phi += delta)
        for (float theta = 0.0f; theta < 0.5f * kPi; theta += delta)
            hemisphere.push_back({std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta),
                                  std::cos(theta) * std::sin(theta)});
    CubeMip irradiance(Format::kIrradianceSize);
    fillMip(irradiance, threads, [&](Vec3 N, float* out) {
        // N must not lie on the Y axis, where this cross product is zero. An even face size
        // ensures that, as no texel centre then falls on the middle of a face.
        const Vec3 right = normalize(cross({0, 1, 0}, N));
        const Vec3 up = normalize(cross(N, right));
        double sum[3] = {0, 0, 0};
        for (const auto& s : hemisphere) {
            float colour[3];
            sampleMip(environment[0], right * s[0] + up * s[1] + N * s[2], colour);
            for (int c = 0; c < 3; ++c)
                sum[c] += double(colour[c]) * s[3];
        }
        // The mean of cos * sin over the grid is about 1 / pi, so the factor pi makes an
        // environment of constant colour return that same colour.
        for (int c = 0; c < 3; ++c)
            out[c] = float(kPi * sum[c] / double(hemisphere.size()));
    });

    // Prefiltered specular: GGX importance sampling around N = V = R, each sample read from the mip whose texels
    // cover the sample's solid angle. At roughness 0 every sample is N itself, read at level 0.
    Cube prefilter;
    // The mean solid angle of a mip 0 texel: the whole sphere shared equally by all texels of six
    // faces.
    const float texelSolidAngle = 4.0f * kPi / (6.0f * float(Format::kEnvironmentSize * Format::kEnvironmentSize));
    for (std::uint32_t m = 0; m < Format::kPrefilterMips; ++m) {
        const float roughness = prefilterRoughness(m, Format::kPrefilterMips);
        const float a = roughness * roughness;
        CubeMip mip(Format::mipSize(Format::kPrefilterSize, m));
        if (roughness == 0.0f) {
            fillMip(mip, threads, [&](Vec3 N, float* out) { sampleMip(environment[0], N, out); });
        } else {
            // Everything but the frame depends on the sample alone: L and H in the frame of N, their dots, the LOD.
            struct Sample {
                float lx, ly, lz, NdotL, lod;
            };
            std::vector<Sample> samples;
            const Vec3 z{0, 0, 1};
            for (std::uint32_t i = 0; i < kSamples; ++i) {
                // The local frame of N = +Z: tangent and bitangent are the axes the sampling uses for any N.
                const float x1 = float(i) / float(kSamples), x2 = radicalInverse(i);
                const float phi = 2.0f * kPi * x1;
                const float cosTheta = std::sqrt((1.0f - x2) / (1.0f + (a * a - 1.0f) * x2));
                const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
                const Vec3 H{std::cos(phi) * sinTheta, std::sin(phi) * sinTheta, cosTheta};
                const Vec3 L = normalize(H * (2.0f * dot(z, H)) - z);
                const float NdotL = std::max(L.z, 0.0f);
                // Dropped samples add neither colour nor weight, so they do not darken the result.
                if (NdotL <= 0.0f)
                    continue;
                const float NdotH = std::max(H.z, 0.0f);
                const float HdotV = NdotH;
                const float q = NdotH * NdotH * (a * a - 1.0f) + 1.0f;
                const float D = a * a / (kPi * q * q);
                // As V equals N, the two dot products cancel and the density is a quarter of D.
                // The small terms here and below keep the divisions finite.
                const float pdf = D * NdotH / (4.0f * HdotV) + 0.0001f;
                const float sampleSolidAngle = 1.0f / (float(kSamples) * pdf + 0.0001f);
                // Each mip has texels of four times the solid angle, so half the log2 of the ratio
                // is the level: a sample covering 16 texels reads level 2.
                samples.push_back({L.x, L.y, L.z, NdotL, 0.5f * std::log2(sampleSolidAngle / texelSolidAngle)});
            }
            fillMip(mip, threads, [&](Vec3 N, float* out) {
                const Vec3 up = std::abs(N.z) < 0.999f ? Vec3{0, 0, 1} : Vec3{1, 0, 0};
                const Vec3 tangent = normalize(cross(up, N));
                const Vec3 bitangent = cross(N, tangent);
                double sum[3] = {0, 0, 0};
                double weight = 0.0;
                for (const Sample& s : samples) {
                    float colour[3];
                    sampleCube(environment, tangent * s.lx + bitangent * s.ly + N * s.lz, s.lod, colour);
                    for (int c = 0; c < 3; ++c)
                        sum[c] += double(colour[c]) * s.NdotL;
                    weight += s.NdotL;
                }
                // The weighted mean keeps a constant environment unchanged; black stands in if no
                // sample was kept.
                for (int c = 0; c < 3; ++c)
                    out[c] = weight > 0.0 ? float(sum[c] / weight) : 0.0f;
            });
        }
        prefilter.push_back(std::move(mip));
    }

    // Two halves per texel, scale then bias. The size is fixed beforehand, so threads can fill
    // separate rows without the vector moving.
    std::vector<std::uint16_t> brdf(std::size_t(Format::kBrdfSize) * Format::kBrdfSize * 2);
    parallelFor(Format::kBrdfSize, threads, [&](std::uint32_t y) {
        for (std::uint32_t x = 0; x < Format::kBrdfSize; ++x) {
            float scale, bias;
            brdfTexel(x, y, Format::kBrdfSize, scale, bias);
            brdf[(std::size_t(y) * Format::kBrdfSize + x) * 2] = roundedHalf(scale);
            brdf[(std::size_t(y) * Format::kBrdfSize + x) * 2 + 1] = roundedHalf(bias);
        }
    });

    Format::Header header{};
    std::memcpy(header.magic, Format::kMagic, sizeof Format::kMagic);
    header.environmentSize = Format::kEnvironmentSize;
    header.environmentMips = Format::kEnvironmentMips;
    header.irradianceSize = Format::kIrradianceSize;
    header.prefilterSize = Format::kPrefilterSize;
    header.prefilterMips = Format::kPrefilterMips;
    header.brdfSize = Format::kBrdfSize;
    header.sourceWidth = source.width;
    header.sourceHeight = source.height;
    header.sourceKey = sourceKey;
    // The header goes out as its raw bytes, so its field layout is part of the format.
    std::string out(reinterpret_cast<const char*>(&header), sizeof header);
    out.reserve(sizeof header + Format::payloadBytes(header));
    // Nothing marks where one part ends, so the order is part of the format: environment mips from
    // the largest, irradiance, prefilter mips from roughness 0, then the BRDF table.
    for (const CubeMip& mip : environment)
        appendHalves(out, mip);
    appendHalves(out, irradiance);
    for (const CubeMip& mip : prefilter)
        appendHalves(out, mip);
    out.append(reinterpret_cast<const char*>(brdf.data()), brdf.size() * 2);
    return out;
}

} // namespace Quorvel::IblBake
