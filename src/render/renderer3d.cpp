/*
 * Passes the 3D layer's start, stop, surface and frame calls on to Backend, and turns the last
 * presented frame into a BMP file or Base64 text. Both outputs take the same path: lastFrame reads
 * RGBA pixels back, rgbOf checks their size and drops alpha, and the result is encoded. A failed
 * step hands on an empty optional or kFailure, so a failed read writes no file and leaves the
 * caller's string alone. init also hooks up the mesh slot release and the thumbnail function,
 * which destroy takes down again.
 */
#include "render/renderer3d.h"

#include "foundation/base64.h"
#include "records/serialise_records.h"
#include "render/frame_preparation.h"
#include "render/image_capture.h"
#include "render/image_codec.h"
#include "render/mesh_slots.h"
#include "render/render_backend.h"

#include <spdlog/spdlog.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace Quorvel::Renderer3D {

namespace {

// The red, green and blue bytes of a frame of width x height RGBA pixels, alpha dropped; nothing, logged, when the
// bytes are not such a frame.
std::optional<std::vector<std::uint8_t>> rgbOf(const std::vector<std::uint8_t>& rgba, int width, int height) {
    // An exact size match keeps the loop below inside the buffer, since it reads three bytes from
    // each multiple of four. A 2 x 2 frame needs 16 bytes; widening to size_t first keeps the
    // product from overflowing int.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        spdlog::error("Failed to renderToChar");
        return std::nullopt;
    }
    std::vector<std::uint8_t> rgb;
    rgb.reserve(rgba.size() / 4 * 3);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgb.push_back(rgba[i]);
        rgb.push_back(rgba[i + 1]);
        rgb.push_back(rgba[i + 2]);
    }
    return rgb;
}

struct Frame {
    std::vector<std::uint8_t> rgba;
    int width{0};
    int height{0};
};

// The last presented frame; nothing, logged, when it cannot be read back.
std::optional<Frame> lastFrame() {
    Frame frame;
    if (!Backend::renderToChar(frame.rgba, frame.width, frame.height)) {
        spdlog::error("Failed to renderToChar");
        return std::nullopt;
    }
    return frame;
}

} // namespace

// The release handler and the thumbnail record are in place before Backend starts and stay there
// if its start fails, so destroy has to run after a failed init too.
QvStatus init(void* hostHandle) {
    connectMeshSlotRelease();
    QvGlobals->ctx().insert_or_assign<QvDocumentThumbnail>(QvDocumentThumbnail{&ImageCapture::documentThumbnail});
    return Backend::init(hostHandle);
}

QvStatus destroy() {
    disconnectMeshSlotRelease();
    QvGlobals->ctx().erase<QvDocumentThumbnail>();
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
    Backend::resetRenderData();
    return kSuccess;
}

QvStatus endDrawable() {
    return kSuccess;
}

QvStatus renderViewport(QvEntity viewport) {
    return Backend::renderFrame(viewport);
}

QvStatus renderTest() {
    // Before any viewport was prepared there is nothing to draw again.
    const QvEntity viewport = Backend::getViewportData().entity;
    if (QvGlobals->valid(viewport))
        Backend::renderFrame(viewport);
    return kSuccess;
}

QvStatus renderToImage(const std::string& path) {
    const std::optional<Frame> frame = lastFrame();
    return frame ? writeFrameBmp(frame->rgba, frame->width, frame->height, path) : kFailure;
}

QvStatus writeFrameBmp(const std::vector<std::uint8_t>& rgba, int width, int height, const std::string& path) {
    const std::optional<std::vector<std::uint8_t>> rgb = rgbOf(rgba, width, height);
    if (!rgb)
        return kFailure;
    if (stbi_write_bmp(path.c_str(), width, height, 3, rgb->data()) == 0) {
        spdlog::error("Failed to stbi_write_bmp");
        return kFailure;
    }
    return kSuccess;
}

QvStatus renderToBase64(std::string& out, int width) {
    const std::optional<Frame> frame = lastFrame();
    return frame ? encodeFrameBase64(frame->rgba, frame->width, frame->height, width, out) : kFailure;
}

QvStatus encodeFrameBase64(const std::vector<std::uint8_t>& rgba, int frameWidth, int frameHeight, int width,
                           std::string& out) {
    std::optional<std::vector<std::uint8_t>> rgb = rgbOf(rgba, frameWidth, frameHeight);
    if (!rgb)
        return kFailure;
    int outWidth = frameWidth;
    int outHeight = frameHeight;
    // A width of 0 or below, or the frame's own width, skips the resampling. Otherwise the height
    // follows in proportion: a 1920 x 1080 frame at width 640 gives 640 / 1920 * 1080 = 360.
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
        // The byte count check above has already bounded the height, so the cast stays in range. A
        // 1000 x 1 frame at width 100 scales to 0.1, which rounds to 0 and is raised to one row.
        outHeight = std::max(1, static_cast<int>(scaled));
        std::vector<std::uint8_t> resized;
        if (!Render::resizeLinear(rgb->data(), frameWidth, frameHeight, 3, -1, outWidth, outHeight, resized)) {
            spdlog::error("Failed to stbir_resize_uint8_linear");
            return kFailure;
        }
        *rgb = std::move(resized);
    }
    std::vector<std::uint8_t> png;
    if (!Render::writePng(rgb->data(), outWidth, outHeight, 3, png)) {
        spdlog::error("Failed to stbi_write_png_to_func");
        return kFailure;
    }
    // Written only here, once the earlier steps have succeeded, so that an early return leaves the
    // string as it was.
    out = base64::encode(png.data(), png.size());
    return kSuccess;
}

} // namespace Quorvel::Renderer3D
