#include "render/render_backend.h"

#include "render/webgpu/capture.h"
#include "scene/context.h"
#include "scene/registry/globals.h"

#include <utility>

namespace Quorvel::Renderer3D::Backend {

namespace {

std::uint64_t gSceneRenderCount = 0;
int gRenderTargetWidth = 1;
int gRenderTargetHeight = 1;
QvPresentationMode gPresentationMode = QvPresentationMode::kPresentedFrame;

} // namespace

QvStatus init(void*) {
    return kFailure;
}

QvStatus destroy() {
    return kSuccess;
}

QvRenderApi getAPI() {
    const auto* state = QvGlobals->ctx().find<QvRenderStateComponent>();
    return state != nullptr ? state->api : kRenderApiNone;
}

std::uint64_t sceneRenderCount() {
    return gSceneRenderCount;
}

int getRenderTargetWidth() {
    return gRenderTargetWidth;
}

int getRenderTargetHeight() {
    return gRenderTargetHeight;
}

void setPresentationMode(QvPresentationMode mode) {
    gPresentationMode = mode;
}

QvPresentationMode getPresentationMode() {
    return gPresentationMode;
}

bool isGuestRenderer() {
    const auto* context = QvGlobals->ctx().find<QvContext>();
    return context != nullptr && context->isPlugin;
}

void setGuestRenderer(bool guest) {
    if (auto* context = QvGlobals->ctx().find<QvContext>())
        context->isPlugin = guest;
}

QvSceneSurface getSceneSurface(QvSceneSurfaceType) {
    return {};
}

QvSceneSurface copySceneSurface(const QvSceneSurface& surface) {
    if (getAPI() != kWebGPU)
        return surface;
    if (surface.valid() && surface.isCopy)
        return surface;
    return {};
}

bool renderToChar(std::vector<std::uint8_t>& bytes, int& width, int& height) {
    if (getAPI() != kWebGPU)
        return false;
    QvImageCapture frame = WebGPU::captureLastFrame();
    if (!frame.isValid() || frame.channels != 4)
        return false;
    if (frame.isBGRA) {
        for (std::size_t i = 0; i + 3 < frame.bytes.size(); i += 4)
            std::swap(frame.bytes[i], frame.bytes[i + 2]);
    }
    width = frame.width;
    height = frame.height;
    bytes = std::move(frame.bytes);
    return true;
}

} // namespace Quorvel::Renderer3D::Backend
