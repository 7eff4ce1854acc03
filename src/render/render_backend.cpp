/*
 * Keeps the renderer's state in records of the global context and lets the rest of the core read
 * and change it through free functions. The frame record is created on first use, so its getters
 * work before start-up too, and many of them return references into that record, which show later
 * writes to it. Which branch runs depends on the renderer kind: unless the render state says
 * kWebGPU, start-up fails, surfaces stay empty or pass through, and no frame is read back. init
 * fills the CPU tables before it starts the GPU, and destroy empties what init filled, so the two
 * belong in pairs.
 */
#include "render/render_backend.h"

#include "foundation/registry/globals.h"
#include "render/frame_preparation.h"
#include "render/frame_state.h"
#include "render/image_codec.h"
#include "render/outline_offsets.h"
#include "render/primitive_meshes.h"
#include "render/raytracing.h"
#include "render/shadow_setup.h"
#include "render/webgpu/capture.h"
#include "render/webgpu/frame.h"
#include "render/webgpu/webgpu_device.h"
#include "scene/context.h"
#include "scene/host/option_cache.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <string_view>
#include <utility>

namespace Quorvel::Renderer3D::Backend {

namespace {

// Getters and setters alike go through this emplace, which must hand back the record already
// there. That is how a value stored by one call is found by the next.
QvRenderBackendSettings& settings() {
    return QvGlobals->ctx().emplace<QvRenderBackendSettings>();
}

// Maps a layer to its slot: kBehind 0, kInside 1, kFront 2. Other values give null, and each
// caller must supply its own empty result for that.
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
    // One object serves every missing layer, so two references taken for such layers alias each
    // other, and whatever a caller put in is gone at the next request.
    static DrawInfo empty;
    empty.renderItems.clear();
    empty.drawCommands.clear();
    empty.instances.clear();
    return empty;
}

// The hemisphere samples of the ambient occlusion, each weighted by how far it lies inside the falloff.
void appendSsaoKernel(SSAOSettings& ssao) {
    // Offsets inside the unit hemisphere around +z: every z is positive, and the lengths grow from
    // about 0.1 to about 0.89.
    static constexpr std::array<std::array<float, 3>, 16> kSamples{{{-0.0979f, 0.0203f, 0.0002f},
                                                                    {-0.00504f, 0.0213f, 0.101f},
                                                                    {0.0682f, 0.0836f, 0.037f},
                                                                    {0.0772f, -0.0701f, 0.0803f},
                                                                    {-0.0754f, 0.00521f, 0.137f},
                                                                    {-0.0592f, -0.178f, 0.00327f},
                                                                    {0.186f, -0.127f, 0.028f},
                                                                    {-0.203f, -0.156f, 0.0915f},
                                                                    {0.0815f, -0.314f, 0.0115f},
                                                                    {0.128f, 0.122f, 0.342f},
                                                                    {-0.117f, 0.389f, 0.198f},
                                                                    {0.116f, -0.476f, 0.189f},
                                                                    {0.0243f, 0.37f, 0.479f},
                                                                    {0.339f, 0.562f, 0.226f},
                                                                    {0.0484f, 0.524f, 0.588f},
                                                                    {-0.852f, -0.122f, 0.229f}}};
    for (const auto& p : kSamples) {
        const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        // Position within the falloff: 0 at falloffStart, 1 at length 1.
        const float t = (length - ssao.falloffStart) / (1.0f - ssao.falloffStart);
        // One minus a smoothstep, so the weight is 1 up to falloffStart and 0 from length 1 on.
        // With falloffStart 0.5, a length of 0.75 gives t = 0.5 and a weight of 0.5.
        const float inside = t < 0.0f ? 1.0f : t > 1.0f ? 0.0f : 1.0f - t * t * (3.0f - 2.0f * t);
        // The weight travels as the fourth component. Entries are appended, so the kernel has to
        // be empty beforehand; destroy() clears it.
        ssao.kernel.push_back({p[0], p[1], p[2], std::pow(inside, ssao.falloffExponent)});
    }
}

} // namespace

QvRenderFrameState& frameState() {
    // The lookup comes first so that the outline tables are computed only when the record is
    // created, not at every getter call.
    if (auto* state = QvGlobals->ctx().find<QvRenderFrameState>())
        return *state;
    auto& state = QvGlobals->ctx().emplace<QvRenderFrameState>();
    // Plain CPU tables: built with the record, so that the outline pass finds them whether or not a GPU started.
    computeSquareOutlineOffsets();
    return state;
}

// The renderer kind must be in the render state before this is called, since both the capabilities
// and the decision to start the GPU read it through getAPI().
QvStatus init(void* hostHandle) {
    QvRenderFrameState& state = frameState();
    setDeviceCapabilities();
    state.multisampleMode = kMultisampleOff;
    appendSsaoKernel(state.ssao);
    computeSquareOutlineOffsets();
    if (getAPI() != kWebGPU)
        return kFailure;
    // Zero means success here, unlike the QvStatus values this function returns.
    if (WebGPU::init(hostHandle) != 0) {
        // Nothing of a failed start is left for the next one to trip over.
        WebGPU::destroy();
        return kFailure;
    }
    createPrimitiveMeshes();
    return kSuccess;
}

QvStatus destroy() {
    // The render state must still name kWebGPU at this point, otherwise the GPU backend is not
    // shut down.
    if (getAPI() == kWebGPU)
        WebGPU::destroy();
    // Looked up and not emplaced, so shutting down does not create a table. Assigning a fresh one
    // keeps the record in place but drops its slots and bounds.
    if (auto* table = QvGlobals->ctx().find<QvRenderMeshTable>())
        *table = QvRenderMeshTable{};
    resetRenderData();
    // A later init() appends the samples again; without this the kernel would hold each of them
    // twice.
    frameState().ssao.kernel.clear();
    clearShadowMapping();
    Raytracing::Destroy();
    return kSuccess;
}

QvRenderApi getAPI() {
    // Uses find, so asking for the kind never creates a render state.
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

// The reference points into the frame record for a real layer and to the shared empty record
// otherwise, so callers need no null check.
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
    // Being const, this can be shared without the clearing that emptyDrawInfo() needs.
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
    // Elements 2 and 3 of the viewport hold the width and height ratios.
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
    // Fixed at one sample whatever multisampleMode holds; init() sets that mode to off.
    return 1;
}

// Only the exact counts 2, 4, 8 and 16 have a mode. Others, such as 1 or 3, mean off and are not
// rounded to a neighbour.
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
    // Mode 3 gives 1 << 3 = 8 samples. The range check keeps the shift valid and turns any other
    // number into a single sample.
    return mode >= 1 && mode <= 4 ? 1 << mode : 1;
}

bool SSAOEnabled() {
    return frameState().frameContext.drawSSAO != 0;
}

int getSSAOKernelSize() {
    // A stored setting of its own, not the length of the vector that getSSAOKernel() returns.
    return frameState().ssao.kernelSize;
}

const std::vector<std::array<float, 4>>& getSSAOKernel() {
    return frameState().ssao.kernel;
}

float getSSAOStrength() {
    const auto* options = QvGlobals->ctx().find<QvOptionCache>();
    // Without an option cache the default of a freshly made one applies, so the default value is
    // written down in one place only.
    return static_cast<float>(options != nullptr ? options->ssaoStrength : QvOptionCache{}.ssaoStrength);
}

float getSSAOBias() {
    const auto* options = QvGlobals->ctx().find<QvOptionCache>();
    return static_cast<float>(options != nullptr ? options->ssaoBias : QvOptionCache{}.ssaoBias);
}

bool denoiseImage() {
    const auto* options = QvGlobals->ctx().find<QvOptionCache>();
    // Unlike the SSAO options, a missing cache means off here, not the record's default.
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
    // The flags are only ever raised here; a later change to another renderer kind does not lower
    // them.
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
    // Adding a half before truncating rounds to nearest: 0.5 becomes 128.0 and gives 128, while
    // 1.0 becomes 255.5 and still gives 255.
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
    // Without a context record the flag is dropped, and isGuestRenderer() goes on answering false.
    if (auto* context = QvGlobals->ctx().find<QvContext>())
        context->isPlugin = guest;
}

QvSceneSurface getSceneSurface(QvSceneSurfaceType type) {
    if (getAPI() != kWebGPU || type != QvSceneSurfaceType::kFinalImage)
        return {};
    return WebGPU::getSceneSurface();
}

QvSceneSurface copySceneSurface(const QvSceneSurface& surface) {
    if (getAPI() != kWebGPU)
        return surface;
    return WebGPU::copySceneSurface(surface);
}

bool hasViewportSizeOverride() {
    return settings().viewportSizeOverride;
}

Math::Vector2i getViewportSizeOverride() {
    return settings().viewportSize;
}

// Stores the size unchecked; beginViewportSizeOverride() is the entry that rejects sizes without a
// positive width and height.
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

// The three outputs are written only once the capture has passed its checks, so on false the
// caller's values are unchanged.
bool renderToChar(std::vector<std::uint8_t>& bytes, int& width, int& height) {
    if (getAPI() != kWebGPU)
        return false;
    QvImageCapture frame = WebGPU::captureLastFrame();
    if (!frame.isValid() || frame.channels != 4)
        return false;
    // Swapped in place before the bytes are moved out, so callers get RGBA whichever order the
    // frame had.
    if (frame.isBGRA)
        Render::swapRedBlue(frame.bytes);
    width = frame.width;
    height = frame.height;
    bytes = std::move(frame.bytes);
    return true;
}

} // namespace Quorvel::Renderer3D::Backend
