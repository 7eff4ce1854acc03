// The build-time lighting bake: what the upload makes of the environment (row pitch, the flip, halves by truncation),
// the mip chain's sizes and roughness order, and the embedded baked file itself: its layout, its prefiltered mirror
// mip against the environment it was baked from, and its BRDF table against a direct integration written here.
#include "foundation/registry/globals.h"
#include "foundation/resources/resource_index.h"
#include "render/webgpu/ibl_bake_format.h"

#include "ibl_bake.h"
#include "qvtest/core.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

QV_TEST_START_CORE();

using namespace Quorvel;
namespace Format = Quorvel::Renderer3D::WebGPU::IblBake;

std::string embeddedFile(const char* name) {
    return Resources::getString(QvGlobals->ctx().get<QvResource>(), name);
}

float halfAt(const std::string& bytes, std::size_t offset) {
    std::uint16_t half;
    std::memcpy(&half, bytes.data() + offset, 2);
    return IblBake::halfToFloat(half);
}

TEST(IblBake, TheEnvironmentIsUploadedFlippedWithRowsPaddedTo256Bytes) {
    const struct {
        std::uint32_t width, height, bytesPerRow;
    } cases[] = {{1600, 800, 12800}, {100, 3, 1024}, {32, 2, 256}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        // Red holds the texel's column modulo 7 in eighths, the other channels its source row: values a half holds.
        std::vector<float> rgba(std::size_t(c.width) * c.height * 4);
        for (std::uint32_t row = 0; row < c.height; ++row)
            for (std::uint32_t x = 0; x < c.width; ++x)
                for (std::uint32_t ch = 0; ch < 4; ++ch)
                    rgba[(std::size_t(row) * c.width + x) * 4 + ch] = ch == 0 ? float(x % 7) * 0.125f : float(row);
        const IblBake::EquirectTexture texture = IblBake::uploadEquirect(rgba.data(), c.width, c.height);
        EXPECT_EQ(texture.bytesPerRow, c.bytesPerRow);
        EXPECT_EQ(texture.bytes.size(), std::size_t(c.bytesPerRow) * c.height);
        for (std::uint32_t row = 0; row < c.height; ++row) {
            const std::uint32_t y = c.height - 1 - row;
            EXPECT_EQ(texture.texel(0, y, 1), float(row)) << "source row " << row << " lands in texture row " << y;
            EXPECT_EQ(texture.texel(c.width - 1, y, 0), float((c.width - 1) % 7) * 0.125f);
        }
    }
}

TEST(IblBake, UploadedFloatsAreTruncatedToHalves) {
    const float infinity = std::numeric_limits<float>::infinity();
    const struct {
        float value;
        std::uint16_t half;
        const char* what;
    } cases[] = {
        {1.0f, 0x3C00, "exact"},
        {0.0f, 0x0000, "zero"},
        {-2.0f, 0xC000, "sign kept"},
        {std::ldexp(1.0f, -14), 0x0400, "the smallest normal half"},
        {std::ldexp(1.0f, -15), 0x0000, "below 2^-14 flushes to zero"},
        {-std::ldexp(1.0f, -20), 0x8000, "flushes to signed zero"},
        {65504.0f, 0x7BFF, "the largest half"},
        {65535.0f, 0x7BFF, "truncated, not rounded to infinity"},
        {65536.0f, 0x7C00, "2^16 becomes infinity"},
        {-1.0e6f, 0xFC00, "signed infinity"},
        {infinity, 0x7C00, "infinity"},
        {std::numeric_limits<float>::quiet_NaN(), 0x7C00, "NaN becomes infinity"},
        {1.99951171875f, 0x3FFF, "the mantissa is cut, not rounded up"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IblBake::truncatedHalf(c.value), c.half);
        const float pixel[4] = {c.value, c.value, c.value, 1.0f};
        const IblBake::EquirectTexture texture = IblBake::uploadEquirect(pixel, 1, 1);
        std::uint16_t stored;
        std::memcpy(&stored, texture.bytes.data(), 2);
        EXPECT_EQ(stored, c.half) << "the uploaded texel";
    }
    EXPECT_EQ(IblBake::halfToFloat(0x7C00), infinity);
    EXPECT_EQ(IblBake::halfToFloat(0x0400), std::ldexp(1.0f, -14));
}

TEST(IblBake, MipChainsEndAtOneTexelAndThePrefilterMipsRiseInRoughness) {
    const float roughness[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    const std::uint32_t sides[] = {256, 128, 64, 32, 16};
    for (std::uint32_t m = 0; m < Format::kPrefilterMips; ++m) {
        EXPECT_EQ(IblBake::prefilterRoughness(m, Format::kPrefilterMips), roughness[m]) << "mip " << m;
        EXPECT_EQ(Format::mipSize(Format::kPrefilterSize, m), sides[m]) << "mip " << m;
    }
    EXPECT_EQ(Format::mipSize(Format::kEnvironmentSize, Format::kEnvironmentMips - 1), 1u);
    EXPECT_EQ(Format::mipSize(Format::kEnvironmentSize, 12), 1u) << "never below one texel";
}

// The embedded file, read as the renderer reads it.
class EmbeddedBake : public ::testing::Test {
protected:
    void SetUp() override {
        baked = embeddedFile("newport_loft.ibl");
        ASSERT_GE(baked.size(), sizeof header);
        std::memcpy(&header, baked.data(), sizeof header);
    }

    std::size_t prefilterOffset() const {
        return sizeof header + Format::cubeBytes(header.environmentSize, header.environmentMips) +
               Format::cubeBytes(header.irradianceSize, 1);
    }
    std::size_t brdfOffset() const {
        return prefilterOffset() + Format::cubeBytes(header.prefilterSize, header.prefilterMips);
    }

    std::string baked;
    Format::Header header{};
};

TEST_F(EmbeddedBake, HoldsTheRendererSizesBakedFromTheEmbeddedEnvironment) {
    EXPECT_TRUE(Format::matchesRenderer(header));
    EXPECT_EQ(baked.size(), sizeof header + Format::payloadBytes(header));
    const std::string environment = embeddedFile("newport_loft.hdr");
    EXPECT_EQ(header.sourceKey, Format::sourceKey(environment.data(), environment.size()));
    EXPECT_EQ(header.sourceWidth, 1600u);
    EXPECT_EQ(header.sourceHeight, 800u);
}

// At roughness 0 the prefiltered cube is the environment itself: the prefilter's first mip (256) against the
// environment's second (256, the 2 x 2 average of the first), texel by texel, on every face.
TEST_F(EmbeddedBake, TheFirstPrefilterMipMirrorsTheEnvironment) {
    const std::size_t environmentMip1 =
        sizeof header + std::size_t(header.environmentSize) * header.environmentSize * 8 * 6;
    double worst = 0.0;
    for (std::size_t texel = 0; texel < std::size_t(256) * 256 * 6; texel += 997) {
        const float mirror = halfAt(baked, prefilterOffset() + texel * 8 + 2);
        const float average = halfAt(baked, environmentMip1 + texel * 8 + 2);
        worst = std::max(worst, std::abs(double(mirror) - average) / std::max(1.0, double(average)));
    }
    // The mirror reads the full-size mip at the texel centre, halfway between the four texels the average holds.
    EXPECT_LT(worst, 0.01);
}

// The cosine-weighted mean of the environment over the hemisphere around N, (1 / pi) x the integral of L (N . w)
// over the directions w, summed over the decoded image's pixels with their solid angles.
std::array<double, 3> cosineMean(const std::vector<float>& rgb, int width, int height, const double N[3]) {
    std::array<double, 3> sum{};
    for (int j = 0; j < height; ++j) {
        const double elevation = (0.5 - (j + 0.5) / height) * M_PI;
        const double solidAngle = std::cos(elevation) * (M_PI / height) * (2.0 * M_PI / width);
        for (int i = 0; i < width; ++i) {
            const double azimuth = ((i + 0.5) / width - 0.5) * 2.0 * M_PI;
            const double w[3] = {std::cos(elevation) * std::cos(azimuth), std::sin(elevation),
                                 std::cos(elevation) * std::sin(azimuth)};
            const double cosine = N[0] * w[0] + N[1] * w[1] + N[2] * w[2];
            if (cosine <= 0.0)
                continue;
            for (int c = 0; c < 3; ++c)
                sum[std::size_t(c)] += rgb[(std::size_t(j) * width + i) * 3 + c] * cosine * solidAngle;
        }
    }
    for (double& v : sum)
        v /= M_PI;
    return sum;
}

// The irradiance cube against the environment it was baked from, at the centres of the faces looking up, down and
// towards the sun's side: the sky lights the top, the darker ground the bottom.
TEST_F(EmbeddedBake, TheIrradianceIsTheCosineWeightedEnvironment) {
    const std::string file = embeddedFile("newport_loft.hdr");
    int width = 0, height = 0, channels = 0;
    float* pixels = stbi_loadf_from_memory(reinterpret_cast<const stbi_uc*>(file.data()), int(file.size()), &width,
                                           &height, &channels, 3);
    ASSERT_NE(pixels, nullptr);
    const std::vector<float> rgb(pixels, pixels + std::size_t(width) * height * 3);
    stbi_image_free(pixels);
    const std::size_t irradiance = sizeof header + Format::cubeBytes(header.environmentSize, header.environmentMips);
    const std::uint32_t size = header.irradianceSize;
    // Texel (16, 16) of a face: just off its centre, the direction the cube sampler gives it.
    const double off = (16.5 / size) * 2.0 - 1.0;
    const struct {
        const char* what;
        std::uint32_t layer;
        double direction[3];
    } cases[] = {{"+X", 0, {1.0, -off, -off}},
                 {"+Y, the sky", 2, {off, 1.0, off}},
                 {"-Y, the ground", 3, {off, -1.0, -off}},
                 {"+Z", 4, {off, -off, 1.0}}};
    std::array<double, 3> up{}, down{};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const double length = std::sqrt(c.direction[0] * c.direction[0] + c.direction[1] * c.direction[1] +
                                        c.direction[2] * c.direction[2]);
        const double N[3] = {c.direction[0] / length, c.direction[1] / length, c.direction[2] / length};
        const std::array<double, 3> expected = cosineMean(rgb, width, height, N);
        const std::size_t at = irradiance + ((std::size_t(c.layer) * size + 16) * size + 16) * 8;
        for (std::size_t ch = 0; ch < 3; ++ch)
            EXPECT_NEAR(halfAt(baked, at + ch * 2), expected[ch], 0.02 * expected[ch] + 0.002) << "channel " << ch;
        if (c.layer == 2)
            up = expected;
        if (c.layer == 3)
            down = expected;
    }
    EXPECT_GT(up[2], 2.0 * down[2]) << "a blue sky over a darker ground";
}

// The split-sum integrands of the half vector H (in the frame of N = +Z, V in the x-z plane), which the bake sums
// over GGX-distributed half vectors.
void addSplitSum(double NdotV, double roughness, double Hx, double Hz, double weight, double& scale, double& bias) {
    const double k = roughness * roughness / 2.0;
    const double Vx = std::sqrt(1.0 - NdotV * NdotV), Vz = NdotV;
    const double VdotH = Vx * Hx + Vz * Hz;
    const double NdotL = 2.0 * VdotH * Hz - Vz;
    if (NdotL <= 0.0)
        return;
    const auto g1 = [k](double c) { return c / (c * (1.0 - k) + k); };
    const double visibility = g1(NdotV) * g1(NdotL) * std::max(VdotH, 0.0) / (Hz * NdotV);
    const double fresnel = std::pow(1.0 - std::max(VdotH, 0.0), 5.0);
    scale += (1.0 - fresnel) * visibility * weight;
    bias += fresnel * visibility * weight;
}

// GGX sampling: the cosine of the half vector's angle to N for the uniform variable x2.
double ggxCosine(double roughness, double x2) {
    const double a = roughness * roughness;
    return std::sqrt((1.0 - x2) / (1.0 + (a * a - 1.0) * x2));
}

// The table's estimate: the 1024 Hammersley points (i / 1024, i bit-reversed over 32 bits), whose half vector the
// sampling frame of N = +Z (tangent -Y, bitangent +X) turns to (sin phi, -cos phi) sin theta in x and y.
void hammersleyEstimate(double NdotV, double roughness, double& scale, double& bias) {
    scale = bias = 0.0;
    for (std::uint32_t i = 0; i < 1024; ++i) {
        std::uint32_t reversed = 0;
        for (int bit = 0; bit < 32; ++bit)
            if ((i >> bit) & 1u)
                reversed |= 1u << (31 - bit);
        const double phi = 2.0 * M_PI * i / 1024.0;
        const double cosTheta = ggxCosine(roughness, reversed / 4294967296.0);
        const double sinTheta = std::sqrt(std::max(0.0, 1.0 - cosTheta * cosTheta));
        addSplitSum(NdotV, roughness, std::sin(phi) * sinTheta, cosTheta, 1.0 / 1024.0, scale, bias);
    }
}

// The integrals themselves over the unit square of (x1, x2): a midpoint rule of 400 x 400 points.
void squareIntegral(double NdotV, double roughness, double& scale, double& bias) {
    const int n = 400;
    scale = bias = 0.0;
    for (int i = 0; i < n; ++i) {
        const double phi = 2.0 * M_PI * (i + 0.5) / n;
        for (int j = 0; j < n; ++j) {
            const double cosTheta = ggxCosine(roughness, (j + 0.5) / n);
            const double sinTheta = std::sqrt(std::max(0.0, 1.0 - cosTheta * cosTheta));
            addSplitSum(NdotV, roughness, std::cos(phi) * sinTheta, cosTheta, 1.0 / (double(n) * n), scale, bias);
        }
    }
}

TEST_F(EmbeddedBake, TheBrdfTableMatchesADirectIntegration) {
    const std::uint32_t size = header.brdfSize;
    for (const std::uint32_t y : {20u, 150u, 310u, 490u}) {
        for (const std::uint32_t x : {40u, 170u, 330u, 500u}) {
            const double NdotV = (x + 0.5) / size, roughness = (y + 0.5) / size;
            const std::size_t at = brdfOffset() + (std::size_t(y) * size + x) * 4;
            SCOPED_TRACE(::testing::Message() << "texel (" << x << ", " << y << ")");
            double scale, bias;
            hammersleyEstimate(NdotV, roughness, scale, bias);
            EXPECT_NEAR(halfAt(baked, at), scale, 0.01);
            EXPECT_NEAR(halfAt(baked, at + 2), bias, 0.01);
            // 1024 points leave the estimate within a few hundredths of the integral at grazing angles.
            squareIntegral(NdotV, roughness, scale, bias);
            EXPECT_NEAR(halfAt(baked, at), scale, 0.03);
            EXPECT_NEAR(halfAt(baked, at + 2), bias, 0.03);
        }
    }
}

} // namespace
