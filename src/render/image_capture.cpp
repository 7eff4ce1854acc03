#include "render/image_capture.h"

#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "foundation/base64.h"
#include "render/frame_preparation.h"
#include "render/image_codec.h"
#include "render/render_backend.h"
#include "render/renderer5d.h"
#include "render/renderer_fn.h"
#include "render/viewport_fn.h"
#include "render/webgpu/capture.h"
#include "render/webgpu/frame.h"
#include "render/window_fn.h"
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

// Puts the viewport back where and as large as it was, with its projection, on every way out of a capture.
class ScopedViewportGeometry {
public:
    explicit ScopedViewportGeometry(const QvViewportFn& fn)
        : _fn{fn}, _position{fn.getPosition()}, _size{fn.getSize()} {}
    ~ScopedViewportGeometry() {
        _fn.setPosition(_position);
        _fn.setSize(_size);
        _fn.computeProjectionMatrix();
    }
    ScopedViewportGeometry(const ScopedViewportGeometry&) = delete;
    ScopedViewportGeometry& operator=(const ScopedViewportGeometry&) = delete;

private:
    QvViewportFn _fn;
    Math::Vector2i _position;
    Math::Vector2i _size;
};

} // namespace

QvImageCapture captureFromSurface(const QvSceneSurface& surface) {
    if (Backend::getAPI() != kWebGPU)
        return {};
    return captureFromWebGPUSurface(surface);
}

QvImageCapture captureFromWebGPUSurface(const QvSceneSurface& surface) {
    // A viewport's copy, or the scene image: what the surface names, not whatever was rendered last.
    if (surface.valid())
        return WebGPU::captureSurface(surface);
    if (Backend::getPresentationMode() == QvPresentationMode::kSceneTexture)
        return WebGPU::captureSceneTexture();
    return WebGPU::captureLastFrame();
}

QvImageCapture captureSwapMirror() {
    if (Backend::getAPI() != kWebGPU)
        return {};
    return WebGPU::captureLastFrame();
}

QvImageCapture captureViewport(QvEntity viewport, QvSceneSurfaceType, int width, int height) {
    const QvViewportFn fn{viewport};
    if (!fn.isValid() || width <= 0 || height <= 0)
        return {};
    const std::uint32_t largest = WebGPU::maxImageSide();
    // Without a device there is nothing to render with.
    if (largest == 0)
        return {};
    if (std::uint32_t(width) > largest || std::uint32_t(height) > largest) {
        spdlog::error("captureViewport(): {} x {} is larger than the device's largest image side, {}", width, height,
                      largest);
        return {};
    }
    // The value is not used: reading it brings the viewport's evaluation up to date.
    if (const auto* block = QvGlobals->try_get<QvPropertyBlock>(viewport))
        block->getInteger("startState", 0);
    const ScopedPresentationMode mode{QvPresentationMode::kSceneTexture};
    const ScopedViewportGeometry geometry{fn};
    fn.setPosition({0, 0});
    fn.setSize({width, height});
    fn.computeProjectionMatrix();
    if (Backend::renderFrame(viewport) != kSuccess)
        return {};
    return WebGPU::captureSceneTexture();
}

std::string documentThumbnail() {
    const std::vector<QvEntity> viewports = QvWindowFn{Renderer5D::lastWindow()}.viewports();
    if (viewports.empty()) {
        _QvWarning() << "Quorvel: No viewport to capture from\n";
        return {};
    }
    for (const QvEntity viewport : viewports) {
        const QvSceneSurface surface = QvRendererFn{viewport}.getSurface(QvSceneSurfaceType::kFinalImage);
        if (!surface.valid())
            continue;
        const std::vector<std::uint8_t> png = encodeToPng(captureFromSurface(surface), 0);
        return png.empty() ? std::string{} : base64::encode(png.data(), png.size());
    }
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
