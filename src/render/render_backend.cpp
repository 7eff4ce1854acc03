#include "render/render_backend.h"

#include "foundation/registry/globals.h"
#include "foundation/stand_ins.h"
#include "render/frame_state.h"
#include "render/image_codec.h"
#include "render/outline_offsets.h"
#include "render/webgpu/capture.h"
#include "scene/context.h"
#include "scene/host/option_cache.h"

#include <algorithm>
#include <cmath>

#include <string_view>
#include <utility>

namespace Quorvel::Renderer3D::Backend {

namespace {

constexpr std::string_view kPart = "frame preparation";

QvRenderBackendSettings& settings() {
    return QvGlobals->ctx().emplace<QvRenderBackendSettings>();
}

LayerRenderData* layerRenderData(QvRenderLayer layer) {
    auto& layers = frameState().renderData.layers;
    switch (layer) {
    case QvRenderLayer::kBehind:
        return &layers[0];
    case QvRenderLayer::kInside:
        return &layers[1];
    case QvRenderLayer::kFront:
        return &layers[2];
    default:
        return nullptr;
    }
}

// Handed out for a layer that does not exist; emptied each time, since callers may fill it.
DrawInfo& emptyDrawInfo() {
    static DrawInfo empty;
    empty.renderItems.clear();
    empty.drawCommands.clear();
    empty.instances.clear();
    return empty;
}

} // namespace

QvRenderFrameState& frameState() {
    if (auto* state = QvGlobals->ctx().find<QvRenderFrameState>())
        return *state;
    auto& state = QvGlobals->ctx().emplace<QvRenderFrameState>();
    // Plain CPU tables: built with the record, so that the outline pass finds them whether or not a GPU started.
    computeSquareOutlineOffsets();
    return state;
}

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

std::uint64_t sceneRenderCount() {
    return frameState().sceneRenderCount;
}

int getRenderTargetWidth() {
    return frameState().renderTargetWidth;
}

int getRenderTargetHeight() {
    return frameState().renderTargetHeight;
}

int getTileSize() {
    return 32;
}

int getTileCountX() {
    return frameState().tileCountX;
}

int getTileCountY() {
    return frameState().tileCountY;
}

const ViewportData& getViewportData() {
    return frameState().viewportData;
}

const FrameContext& getFrameContext() {
    return frameState().frameContext;
}

const LightingData& getLightingData() {
    return frameState().lightingData;
}

RenderData& getRenderData() {
    return frameState().renderData;
}

std::vector<std::vector<RenderItem>>& getShadowMapCascadeRenderItems() {
    return frameState().renderData.shadowMapCascadeItems;
}

DrawInfo& getImmediateFilledOpaqueDrawInfo(QvRenderLayer layer) {
    LayerRenderData* data = layerRenderData(layer);
    return data != nullptr ? data->immediateFilledOpaque : emptyDrawInfo();
}

DrawInfo& getImmediateFilledTransparentDrawInfo(QvRenderLayer layer) {
    LayerRenderData* data = layerRenderData(layer);
    return data != nullptr ? data->immediateFilledTransparent : emptyDrawInfo();
}

DrawInfo& getWireframeDrawInfo(QvRenderLayer layer) {
    LayerRenderData* data = layerRenderData(layer);
    return data != nullptr ? data->wireframe : emptyDrawInfo();
}

const std::vector<Vertex>& getLineVertices(QvRenderLayer layer) {
    static const std::vector<Vertex> empty;
    const LayerRenderData* data = layerRenderData(layer);
    return data != nullptr ? data->lineVertices : empty;
}

const std::vector<std::uint32_t>& getLineIndices(QvRenderLayer layer) {
    static const std::vector<std::uint32_t> empty;
    const LayerRenderData* data = layerRenderData(layer);
    return data != nullptr ? data->lineIndices : empty;
}

const std::vector<Vertex>& getLineTransparentVertices(QvRenderLayer layer) {
    static const std::vector<Vertex> empty;
    const LayerRenderData* data = layerRenderData(layer);
    return data != nullptr ? data->transparentLineVertices : empty;
}

const std::vector<std::uint32_t>& getLineTransparentIndices(QvRenderLayer layer) {
    static const std::vector<std::uint32_t> empty;
    const LayerRenderData* data = layerRenderData(layer);
    return data != nullptr ? data->transparentLineIndices : empty;
}

Math::Vector2d getViewportRatio() {
    const ViewportData& data = frameState().viewportData;
    return {data.viewport[2], data.viewport[3]};
}

QvShadowMode getShadowMode() {
    return frameState().shadowMode;
}

void setShadowMode(QvShadowMode mode) {
    frameState().shadowMode = mode;
}

bool MSAAEnabled() {
    return frameState().multisampleMode != kMultisampleOff;
}

bool MSAASampleCountIsDirty() {
    return frameState().multisampleCountIsDirty;
}

int getMSAASampleCount() {
    return 1;
}

QvMultisampleMode sampleCountToMultisampleMode(int samples) {
    switch (samples) {
    case 2:
        return kMultisample2x;
    case 4:
        return kMultisample4x;
    case 8:
        return kMultisample8x;
    case 16:
        return kMultisample16x;
    default:
        return kMultisampleOff;
    }
}

int multisampleModeToSampleCount(int mode) {
    return mode >= 1 && mode <= 4 ? 1 << mode : 1;
}

bool SSAOEnabled() {
    return frameState().frameContext.drawSSAO != 0;
}

int getSSAOKernelSize() {
    return frameState().ssao.kernelSize;
}

const std::vector<std::array<float, 4>>& getSSAOKernel() {
    return frameState().ssao.kernel;
}

float getSSAOStrength() {
    const auto* options = QvGlobals->ctx().find<QvOptionCache>();
    return static_cast<float>(options != nullptr ? options->ssaoStrength : QvOptionCache{}.ssaoStrength);
}

float getSSAOBias() {
    const auto* options = QvGlobals->ctx().find<QvOptionCache>();
    return static_cast<float>(options != nullptr ? options->ssaoBias : QvOptionCache{}.ssaoBias);
}

bool denoiseImage() {
    const auto* options = QvGlobals->ctx().find<QvOptionCache>();
    return options != nullptr && options->denoiseImage;
}

std::int32_t getNoiseSeed() {
    return frameState().noiseSeed;
}

bool supportsBufferStorage() {
    return frameState().bufferStorage;
}

bool supportsComputeShaders() {
    return frameState().computeShaders;
}

bool supportsDrawIndexedBaseVertex() {
    return frameState().drawIndexedBaseVertex;
}

void setDeviceCapabilities() {
    if (getAPI() != kWebGPU)
        return;
    QvRenderFrameState& state = frameState();
    state.bufferStorage = state.computeShaders = state.drawIndexedBaseVertex = true;
}

float getSceneScale() {
    return frameState().sceneScale;
}

void setSceneScale(float scale) {
    frameState().sceneScale = scale;
}

std::uint8_t floatToByte(float x) {
    if (x < 0.0f)
        return 0;
    if (x > 1.0f)
        return 255;
    // NaN compares false both ways and would convert to an undefined byte.
    if (std::isnan(x))
        return 0;
    return static_cast<std::uint8_t>(x * 255.0f + 0.5f);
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

QvStatus beginViewportSizeOverride(int width, int height) {
    if (width <= 0 || height <= 0)
        return kFailure;
    setViewportSizeOverride(true, {width, height});
    return kSuccess;
}

void endViewportSizeOverride() {
    setViewportSizeOverride(false, {0, 0});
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
