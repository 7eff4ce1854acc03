#include "render/renderer3d.h"

#include "render/base64.h"
#include "render/png_writer.h"
#include "render/render_backend.h"

#include <spdlog/spdlog.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace Quorvel::Renderer3D {

namespace {

// The frame's red, green and blue bytes, alpha dropped.
// A frame as the read-back delivers it: width x height pixels of 4 bytes.
bool isFrame(const std::vector<std::uint8_t>& rgba, int width, int height) {
    return width > 0 && height > 0 &&
           rgba.size() / 4 / static_cast<std::size_t>(width) == static_cast<std::size_t>(height) &&
           rgba.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

std::vector<std::uint8_t> toRgb(const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> rgb;
    rgb.reserve(rgba.size() / 4 * 3);
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        rgb.push_back(rgba[i]);
        rgb.push_back(rgba[i + 1]);
        rgb.push_back(rgba[i + 2]);
    }
    return rgb;
}

} // namespace

QvStatus init(void* hostHandle) {
    return Backend::init(hostHandle);
}

QvStatus destroy() {
    return Backend::destroy();
}

bool isGuestRenderer() {
    return Backend::isGuestRenderer();
}

QvSceneSurface getSceneSurface(QvSceneSurfaceType type) {
    return Backend::getSceneSurface(type);
}

QvSceneSurface copySceneSurface(const QvSceneSurface& surface) {
    return Backend::copySceneSurface(surface);
}

QvStatus beginDrawable() {
    return kFailure;
}

QvStatus endDrawable() {
    return kFailure;
}

QvStatus renderToImage(const std::string& path) {
    std::vector<std::uint8_t> rgba;
    int width = 0;
    int height = 0;
    if (!Backend::renderToChar(rgba, width, height)) {
        spdlog::error("Failed to renderToChar");
        return kFailure;
    }
    return writeFrameBmp(rgba, width, height, path);
}

QvStatus writeFrameBmp(const std::vector<std::uint8_t>& rgba, int width, int height, const std::string& path) {
    if (!isFrame(rgba, width, height)) {
        spdlog::error("Failed to renderToChar");
        return kFailure;
    }
    const std::vector<std::uint8_t> rgb = toRgb(rgba);
    if (stbi_write_bmp(path.c_str(), width, height, 3, rgb.data()) == 0) {
        spdlog::error("Failed to stbi_write_bmp");
        return kFailure;
    }
    return kSuccess;
}

QvStatus renderToBase64(std::string& out, int width) {
    std::vector<std::uint8_t> rgba;
    int frameWidth = 0;
    int frameHeight = 0;
    if (!Backend::renderToChar(rgba, frameWidth, frameHeight)) {
        spdlog::error("Failed to renderToChar");
        return kFailure;
    }
    return encodeFrameBase64(rgba, frameWidth, frameHeight, width, out);
}

QvStatus encodeFrameBase64(const std::vector<std::uint8_t>& rgba, int frameWidth, int frameHeight, int width,
                           std::string& out) {
    if (!isFrame(rgba, frameWidth, frameHeight)) {
        spdlog::error("Failed to renderToChar");
        return kFailure;
    }
    std::vector<std::uint8_t> rgb = toRgb(rgba);
    int outWidth = frameWidth;
    int outHeight = frameHeight;
    if (width > 0 && width != frameWidth) {
        outWidth = width;
        // Single precision, rounded half away from zero.
        const float scaled =
            std::round(static_cast<float>(width) / static_cast<float>(frameWidth) * static_cast<float>(frameHeight));
        // The image libraries count bytes in int.
        if (std::max(1.0, static_cast<double>(scaled)) * outWidth * 3 > std::numeric_limits<int>::max()) {
            spdlog::error("Failed to stbir_resize_uint8_linear");
            return kFailure;
        }
        outHeight = std::max(1, static_cast<int>(scaled));
        std::vector<std::uint8_t> resized(static_cast<std::size_t>(outWidth) * static_cast<std::size_t>(outHeight) * 3);
        if (stbir_resize_uint8_generic(rgb.data(), frameWidth, frameHeight, frameWidth * 3, resized.data(), outWidth,
                                       outHeight, outWidth * 3, 3, STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP,
                                       STBIR_FILTER_DEFAULT, STBIR_COLORSPACE_LINEAR, nullptr) == 0) {
            spdlog::error("Failed to stbir_resize_uint8_linear");
            return kFailure;
        }
        rgb = std::move(resized);
    }
    std::vector<std::uint8_t> png;
    if (!Render::writePng(rgb.data(), outWidth, outHeight, 3, png)) {
        spdlog::error("Failed to stbi_write_png_to_func");
        return kFailure;
    }
    out = Render::encodeBase64(png);
    return kSuccess;
}

} // namespace Quorvel::Renderer3D
