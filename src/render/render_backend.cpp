#include "render/render_backend.h"

#include "render/image_codec.h"
#include "render/webgpu/capture.h"
#include "scene/context.h"
#include "foundation/registry/globals.h"

#include <utility>

namespace Quorvel::Renderer3D::Backend {

namespace {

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

// Nothing is rendered yet, so no frame is counted and the render target keeps its initial size.
std::uint64_t sceneRenderCount() {
    return 0;
}

int getRenderTargetWidth() {
    return 1;
}

int getRenderTargetHeight() {
    return 1;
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
    if (frame.isBGRA)
        Render::swapRedBlue(frame.bytes);
    width = frame.width;
    height = frame.height;
    bytes = std::move(frame.bytes);
    return true;
}

} // namespace Quorvel::Renderer3D::Backend
