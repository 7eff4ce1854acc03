#include "render/render_backend.h"

#include "foundation/registry/globals.h"
#include "foundation/stand_ins.h"
#include "render/image_codec.h"
#include "render/webgpu/capture.h"
#include "scene/context.h"

#include <string_view>
#include <utility>

namespace Quorvel::Renderer3D::Backend {

namespace {

constexpr std::string_view kPart = "frame preparation";

QvRenderBackendSettings& settings() {
    return QvGlobals->ctx().emplace<QvRenderBackendSettings>();
}

} // namespace

QvStatus init(void*) {
    StandIns::reached(kPart, "Quorvel::Renderer3D::Backend::init");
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
    StandIns::reached(kPart, "Quorvel::Renderer3D::Backend::sceneRenderCount");
    return 0;
}

int getRenderTargetWidth() {
    StandIns::reached(kPart, "Quorvel::Renderer3D::Backend::getRenderTargetWidth");
    return 1;
}

int getRenderTargetHeight() {
    StandIns::reached(kPart, "Quorvel::Renderer3D::Backend::getRenderTargetHeight");
    return 1;
}

void setPresentationMode(QvPresentationMode mode) {
    settings().presentationMode = mode;
}

QvPresentationMode getPresentationMode() {
    return settings().presentationMode;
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
    StandIns::reached(kPart, "Quorvel::Renderer3D::Backend::getSceneSurface");
    return {};
}

QvSceneSurface copySceneSurface(const QvSceneSurface& surface) {
    if (getAPI() != kWebGPU)
        return surface;
    if (surface.valid() && surface.isCopy)
        return surface;
    // The backend keeps no copy of a final image yet.
    StandIns::reached(kPart, "Quorvel::Renderer3D::Backend::copySceneSurface");
    return {};
}

bool hasViewportSizeOverride() {
    return settings().viewportSizeOverride;
}

Math::Vector2i getViewportSizeOverride() {
    return settings().viewportSize;
}

void setViewportSizeOverride(bool active, const Math::Vector2i& size) {
    settings().viewportSizeOverride = active;
    settings().viewportSize = size;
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
