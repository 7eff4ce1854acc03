// Build-time generator of the lighting assets the renderer embeds in "data_assets":
//
//   qv_environment_assets <output folder>
//
// writes "newport_loft.hdr", a 1600 x 800 Radiance RGBE equirectangular environment (an analytic sky from a deep
// blue zenith to a pale horizon, a sun disc far brighter than 1.0 with a glow around it, and a darker ground), and
// the matcaps "1.png" to "32.png", 256 x 256 RGBA pictures of a lit sphere: 1 to 16 greys from matte white clay to
// dark glossy, 17 to 32 colours around the hue circle, matte and glossy in turn. Placeholders, drawn analytically
// and written without time stamps, so the same generator always writes the same bytes.
//
// Image conventions: environment column i, row j (top first) is the direction of azimuth ((i + 0.5) / 1600 - 0.5)
// x 2 pi, measured from +X towards +Z, and elevation (0.5 - (j + 0.5) / 800) x pi; a matcap pixel (x, y) is the
// view-space normal (x + 0.5) / 128 - 1, 1 - (y + 0.5) / 128, facing the viewer.
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kWidth = 1600, kHeight = 800, kMatcapSize = 256, kMatcaps = 32;

struct Rgb {
    double r = 0, g = 0, b = 0;
};

Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The sun: 35 degrees up, at azimuth 60 degrees from +X towards +Z.
void sunDirection(double d[3]) {
    const double elevation = 35.0 * kPi / 180.0, azimuth = 60.0 * kPi / 180.0;
    d[0] = std::cos(elevation) * std::cos(azimuth);
    d[1] = std::sin(elevation);
    d[2] = std::cos(elevation) * std::sin(azimuth);
}

Rgb environment(const double d[3]) {
    const Rgb zenith{0.18, 0.34, 0.85}, horizon{0.95, 0.92, 0.88}, groundNear{0.32, 0.29, 0.25},
        groundFar{0.07, 0.06, 0.05};
    Rgb colour;
    if (d[1] >= 0.0)
        colour = mix(horizon, zenith, std::pow(d[1], 0.45));
    else
        colour = mix(groundNear, groundFar, std::pow(-d[1], 0.35));
    double sun[3];
    sunDirection(sun);
    const double cosine = std::clamp(d[0] * sun[0] + d[1] * sun[1] + d[2] * sun[2], -1.0, 1.0);
    const double angle = std::acos(cosine);
    // A disc of 2.5 degrees, brightest at its centre, in a glow that falls off over a few degrees, above the horizon.
    const double radius = 2.5 * kPi / 180.0;
    double sunlight = 6.0 * std::exp(-angle / 0.08);
    if (angle < radius)
        sunlight += 60.0 * (1.0 - 0.3 * (angle / radius) * (angle / radius));
    if (d[1] > -0.02) {
        colour.r += sunlight * 1.0;
        colour.g += sunlight * 0.95;
        colour.b += sunlight * 0.85;
    }
    return colour;
}

// Writes the bytes unless the file already holds them, so that a file left unchanged keeps its time and what is
// made from it (the baked lighting) is not made again.
bool writeIfChanged(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    {
        std::ifstream in(path, std::ios::binary);
        const std::vector<std::uint8_t> existing((std::istreambuf_iterator<char>(in)),
                                                 std::istreambuf_iterator<char>());
        if (in.good() || in.eof())
            if (existing == bytes)
                return true;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

void appendBytes(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
    bytes->insert(bytes->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
}

bool writeEnvironment(const std::string& path) {
    std::vector<float> rgb(std::size_t(kWidth) * kHeight * 3);
    for (int j = 0; j < kHeight; ++j) {
        const double elevation = (0.5 - (j + 0.5) / kHeight) * kPi;
        for (int i = 0; i < kWidth; ++i) {
            const double azimuth = ((i + 0.5) / kWidth - 0.5) * 2.0 * kPi;
            const double d[3] = {std::cos(elevation) * std::cos(azimuth), std::sin(elevation),
                                 std::cos(elevation) * std::sin(azimuth)};
            const Rgb c = environment(d);
            float* out = &rgb[(std::size_t(j) * kWidth + i) * 3];
            out[0] = float(c.r);
            out[1] = float(c.g);
            out[2] = float(c.b);
        }
    }
    std::vector<std::uint8_t> bytes;
    return stbi_write_hdr_to_func(&appendBytes, &bytes, kWidth, kHeight, 3, rgb.data()) != 0 &&
           writeIfChanged(path, bytes);
}

Rgb hue(double h) {
    const double k = h * 6.0;
    const auto channel = [k](double n) {
        const double x = std::fmod(n + k, 6.0);
        return 1.0 - std::clamp(std::min(x, 4.0 - x), 0.0, 1.0);
    };
    return {channel(5.0), channel(3.0), channel(1.0)};
}

std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void appendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(value >> shift));
}

void appendChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    appendBigEndian(out, std::uint32_t(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    appendBigEndian(out, crc32(&out[start], out.size() - start));
}

// An RGBA PNG whose rows are unfiltered and whose deflate stream holds stored blocks: larger than a compressed one,
// but the renderer decodes all 32 matcaps at every start, and these decode at the speed of a copy.
bool writeStoredPng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), rgba.begin() + std::ptrdiff_t(y) * width * 4,
                   rgba.begin() + std::ptrdiff_t(y + 1) * width * 4);
    }
    std::vector<std::uint8_t> zlib{0x78, 0x01};
    for (std::size_t at = 0; at < raw.size();) {
        const std::size_t length = std::min<std::size_t>(65535, raw.size() - at);
        zlib.push_back(at + length == raw.size() ? 1 : 0);
        zlib.push_back(std::uint8_t(length));
        zlib.push_back(std::uint8_t(length >> 8));
        zlib.push_back(std::uint8_t(~length));
        zlib.push_back(std::uint8_t(~length >> 8));
        zlib.insert(zlib.end(), raw.begin() + std::ptrdiff_t(at), raw.begin() + std::ptrdiff_t(at + length));
        at += length;
    }
    std::uint32_t a = 1, b = 0;
    for (const std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    appendBigEndian(zlib, (b << 16) | a);
    std::vector<std::uint8_t> header;
    appendBigEndian(header, std::uint32_t(width));
    appendBigEndian(header, std::uint32_t(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});
    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", zlib);
    appendChunk(png, "IEND", {});
    return writeIfChanged(path, png);
}

struct Material {
    Rgb albedo;
    double specular;
    double exponent;
};

// Matcap k (1 to 32).
Material material(int k) {
    if (k <= 16) {
        const double g = (k - 1) / 15.0;
        const double grey = 1.0 - 0.6 * g;
        return {{grey, grey, grey}, 0.9 * g, 4.0 + 160.0 * g * g};
    }
    const int i = k - 17;
    const Rgb pure = hue(i / 16.0);
    const Rgb albedo = mix({0.85, 0.85, 0.85}, pure, 0.75);
    const bool glossy = i % 2 == 1;
    return {albedo, glossy ? 0.8 : 0.05, glossy ? 90.0 : 8.0};
}

bool writeMatcap(const std::string& path, int k) {
    const Material m = material(k);
    // A key light from the upper left in front, and the half vector towards the viewer.
    double L[3] = {-0.3, 0.4, 1.0};
    const double length = std::sqrt(L[0] * L[0] + L[1] * L[1] + L[2] * L[2]);
    for (double& c : L)
        c /= length;
    double H[3] = {L[0], L[1], L[2] + 1.0};
    const double hLength = std::sqrt(H[0] * H[0] + H[1] * H[1] + H[2] * H[2]);
    for (double& c : H)
        c /= hLength;
    std::vector<std::uint8_t> rgba(std::size_t(kMatcapSize) * kMatcapSize * 4);
    const double half = kMatcapSize / 2.0;
    for (int y = 0; y < kMatcapSize; ++y) {
        for (int x = 0; x < kMatcapSize; ++x) {
            double n[3] = {(x + 0.5) / half - 1.0, 1.0 - (y + 0.5) / half, 0.0};
            const double r2 = n[0] * n[0] + n[1] * n[1];
            // Outside the disc the rim's colour continues, so that filtering at the edge blends nothing dark in.
            if (r2 > 1.0) {
                const double r = std::sqrt(r2);
                n[0] /= r;
                n[1] /= r;
            } else {
                n[2] = std::sqrt(1.0 - r2);
            }
            const double diffuse = std::max(0.0, n[0] * L[0] + n[1] * L[1] + n[2] * L[2]);
            const double highlight =
                m.specular * std::pow(std::max(0.0, n[0] * H[0] + n[1] * H[1] + n[2] * H[2]), m.exponent);
            const double light = 0.2 + 0.95 * diffuse;
            const double channels[3] = {m.albedo.r * light + highlight, m.albedo.g * light + highlight,
                                        m.albedo.b * light + highlight};
            std::uint8_t* out = &rgba[(std::size_t(y) * kMatcapSize + x) * 4];
            for (int c = 0; c < 3; ++c)
                out[c] = std::uint8_t(std::lround(std::clamp(channels[c], 0.0, 1.0) * 255.0));
            out[3] = 255;
        }
    }
    return writeStoredPng(path, kMatcapSize, kMatcapSize, rgba);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: qv_environment_assets <output folder>\n";
        return 2;
    }
    const std::string folder = argv[1];
    if (!writeEnvironment(folder + "/newport_loft.hdr")) {
        std::cerr << "qv_environment_assets: cannot write " << folder << "/newport_loft.hdr\n";
        return 1;
    }
    for (int k = 1; k <= kMatcaps; ++k) {
        const std::string path = folder + "/" + std::to_string(k) + ".png";
        if (!writeMatcap(path, k)) {
            std::cerr << "qv_environment_assets: cannot write " << path << '\n';
            return 1;
        }
    }
    return 0;
}
