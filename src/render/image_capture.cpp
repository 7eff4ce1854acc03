#include "render/image_capture.h"

#include "foundation/registry/globals.h"
#include "foundation/stand_ins.h"
#include "render/image_codec.h"
#include "render/render_backend.h"
#include "render/viewport_fn.h"
#include "render/webgpu/capture.h"
#include "scene/properties/property_block.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Quorvel::Renderer3D::ImageCapture {

namespace {

// Restores the presentation mode on every way out of a capture.
class ScopedPresentationMode {
public:
    explicit ScopedPresentationMode(QvPresentationMode mode) : _previous{Backend::getPresentationMode()} {
        Backend::setPresentationMode(mode);
    }
    ~ScopedPresentationMode() { Backend::setPresentationMode(_previous); }
    ScopedPresentationMode(const ScopedPresentationMode&) = delete;
    ScopedPresentationMode& operator=(const ScopedPresentationMode&) = delete;

private:
    QvPresentationMode _previous;
};

} // namespace

QvImageCapture captureFromSurface(const QvSceneSurface& surface) {
    if (Backend::getAPI() != kWebGPU)
        return {};
    return captureFromWebGPUSurface(surface);
}

QvImageCapture captureFromWebGPUSurface(const QvSceneSurface& surface) {
    // A viewport's copy, or the scene image: what the surface names, not whatever was rendered last.
    if (!surface.valid())
        return {};
    return WebGPU::captureSurface(surface);
}

QvImageCapture captureSwapMirror() {
    if (Backend::getAPI() != kWebGPU)
        return {};
    return WebGPU::captureLastFrame();
}

QvImageCapture captureViewport(QvEntity viewport, QvSceneSurfaceType, int, int) {
    if (!QvViewportFn{viewport}.isValid())
        return {};
    // The value is not used: reading it brings the viewport's evaluation up to date.
    if (const auto* block = QvGlobals->try_get<QvPropertyBlock>(viewport))
        block->getInteger("startState", 0);
    const ScopedPresentationMode mode{QvPresentationMode::kSceneTexture};
    // Sizing the viewport for the capture and rendering it need the renderer front end; until then there are no
    // pixels to read.
    StandIns::reached("renderer front end", "Quorvel::Renderer3D::ImageCapture::captureViewport");
    return {};
}

std::vector<std::uint8_t> encodeToPng(const QvImageCapture& capture, int maxWidth) {
    if (!capture.isValid() || capture.channels > 4)
        return {};
    // The image libraries count bytes in int.
    if (capture.bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        spdlog::error("encodeToPng() failed to write PNG");
        return {};
    }

    const std::uint8_t* pixels = capture.bytes.data();
    int width = capture.width;
    int height = capture.height;
    const int channels = capture.channels;

    // Filled only when the pixels must change: resized, or turned from BGRA to RGBA.
    std::vector<std::uint8_t> changed;
    if (maxWidth >= 1 && maxWidth < width) {
        const double scaled = static_cast<double>(height) * maxWidth / width;
        const int newHeight = std::max(1, static_cast<int>(std::lround(scaled)));
        // Alpha is the last channel of every layout with one (grey-alpha, RGBA, BGRA); the resize weights by it.
        const int alpha = (channels == 2 || channels == 4) ? channels - 1 : -1;
        if (!Render::resizeLinear(pixels, width, height, channels, alpha, maxWidth, newHeight, changed)) {
            spdlog::error("encodeToPng() failed to resize capture");
            return {};
        }
        pixels = changed.data();
        width = maxWidth;
        height = newHeight;
    }

    if (capture.isBGRA && channels == 4) {
        if (changed.empty())
            changed = capture.bytes;
        Render::swapRedBlue(changed);
        pixels = changed.data();
    }

    std::vector<std::uint8_t> png;
    if (!Render::writePng(pixels, width, height, channels, png)) {
        spdlog::error("encodeToPng() failed to write PNG");
        return {};
    }
    return png;
}

} // namespace Quorvel::Renderer3D::ImageCapture
