/*
 * Prepares and draws one frame of a viewport, with frameState() holding what the steps share.
 * prepareFrame reads the viewport, camera and options, then keeps a strict order: the dirty test
 * before the previous frame is overwritten, the matrices before light, depth sorting and line
 * expansion, shadows before culling, draw commands last. renderFrame calls it and hands over to
 * WebGPU when that is the active interface. The preparation does not empty the lines filed with
 * addLine; resetRenderData does.
 */
#include "render/frame_preparation.h"

#include "foundation/registry/globals.h"
#include "records/camera.h"
#include "records/render_records.h"
#include "records/viewport.h"
#include "render/draw_commands.h"
#include "render/frame_state.h"
#include "render/line_geometry.h"
#include "render/render_backend.h"
#include "render/shadow_setup.h"
#include "render/util3d.h"
#include "render/webgpu/frame.h"
#include "scene/host/option_cache.h"

#include <quorvel/math/fuzzy.h>

#include <algorithm>
#include <random>

namespace Quorvel::Renderer3D::Backend {

namespace {

// The position in this array is also the index into renderData.layers, and addLine files by the
// same numbers, 0 to 2. Reordering one without the other would put lines in the wrong layer.
constexpr std::array<QvRenderLayer, 3> kLayerOrder{QvRenderLayer::kBehind, QvRenderLayer::kInside,
                                                   QvRenderLayer::kFront};

std::uint32_t key(QvEntity viewport) {
    return static_cast<std::uint32_t>(viewport);
}

// Compares with a tolerance, so rounding noise in a recomputed matrix does not count as movement.
bool matricesEqual(const Math::Matrix4d& a, const Math::Matrix4d& b) {
    for (std::size_t i = 0; i < 16; ++i)
        if (!Math::fuzzyEqual(a.data()[i], b.data()[i]))
            return false;
    return true;
}

// Compares with what the last preparation of this viewport stored, cheapest test first: view,
// number of shaded items, then transforms pair by pair. Items are matched by position, so a
// changed order can read as movement, while a changed colour goes unnoticed.
void determineFrameDirtyStates(QvEntity viewport, const Math::Matrix4d& view) {
    QvRenderFrameState& state = frameState();
    const PreviousFrameData& previous = state.previousFrames[key(viewport)];
    // A reference into the map, so the early returns below leave their answer stored for
    // frameStateIsDirty.
    bool& dirty = state.gFrameDirtyStates[key(viewport)];
    dirty = !matricesEqual(view, previous.view);
    if (dirty)
        return;
    const std::vector<RenderItem>& items = getShadedRenderItems();
    if (items.size() != previous.shadedItems.size()) {
        dirty = true;
        return;
    }
    for (std::size_t i = 0; i < items.size() && !dirty; ++i)
        dirty = !matricesEqual(items[i].transform, previous.shadedItems[i].transform);
}

void checkForMultisampleOptionChanges(const QvOptionCache* options) {
    QvRenderFrameState& state = frameState();
    // Cleared on each call, so the flag is up only for the preparation in which the mode changed.
    state.multisampleCountIsDirty = false;
    const std::int32_t mode = options != nullptr ? options->multisampleMode : QvOptionCache{}.multisampleMode;
    if (mode != static_cast<std::int32_t>(state.multisampleMode)) {
        state.multisampleMode = static_cast<QvMultisampleMode>(mode);
        state.multisampleCountIsDirty = true;
    }
}

// Runs only when a camera is found. The context is one for all viewports, so without a camera, or
// for a field left out here, the values of whichever viewport was prepared before carry over.
void copyOptions(const QvViewportComponent& options, const QvCameraComponent& camera,
                 const QvViewportRenderComponent& render, FrameContext& frame) {
    frame.x = render.position[0];
    frame.y = render.position[1];
    frame.fov = camera.fov;
    frame.near = static_cast<float>(camera.near);
    frame.far = static_cast<float>(camera.far);
    frame.cameraDistance = static_cast<float>(camera.distance);
    frame.drawShaded = options.drawShaded;
    frame.smoothShading = options.smoothShading;
    frame.drawSSAO = options.drawSSAO;
    frame.drawShadows = options.drawShadows;
    frame.drawDefaultMaterial = options.drawDefaultMaterial;
    frame.lightingModel = static_cast<std::uint16_t>(options.lightingModel);
    frame.environment = options.environment;
    frame.backgroundSky = options.backgroundSky;
    frame.backgroundHorizon = options.backgroundHorizon;
    frame.backgroundGround = options.backgroundGround;
    frame.tonemap = options.tonemap;
    frame.exposure = static_cast<float>(options.exposure);
    frame.pbrRoughness = options.pbrRoughness;
    frame.pbrMetallic = options.pbrMetallic;
    frame.maxRayCountMillions = options.maxRayCountMillions;
    frame.lightAmbientStrength = static_cast<float>(options.lightAmbientStrength);
    frame.lightDiffuseStrength = static_cast<float>(options.lightDiffuseStrength);
    frame.lightSpecularStrength = static_cast<float>(options.lightSpecularStrength);
    frame.lightColor = {options.lightColor.r, options.lightColor.g, options.lightColor.b};
    frame.lightDirection = {options.lightDirection[0], options.lightDirection[1], options.lightDirection[2]};
    frame.lightSize = options.lightSize;
    frame.lightFollowsCamera = options.lightFollowsCamera;
}

// An option outside 0 to 2 leaves the resolution as it was.
std::int32_t shadowMapResolution(std::int32_t option, std::int32_t previous) {
    switch (option) {
    case 0:
        return 1024;
    case 1:
        return 2048;
    case 2:
        return 4096;
    default:
        return previous;
    }
}

// Seeded on the first call and kept for the program's life, so later draws continue one random
// sequence instead of asking the device again.
std::mt19937& noiseEngine() {
    static std::mt19937 engine = [] {
        std::random_device device("default");
        return std::mt19937(device());
    }();
    return engine;
}

// The lists are emptied first because createDrawCommands, run at the end of the preparation,
// appends and numbers instances from 0. With alphas 1, 0.5, 1 the opaque part gets items 0 and 2
// and the transparent part item 1. Both parts are grouped by mesh, so the transparent one is not
// in depth order.
void buildImmediateDrawInfos() {
    QvRenderFrameState& state = frameState();
    for (std::size_t at = 0; at < kLayerOrder.size(); ++at) {
        LayerRenderData& layer = state.renderData.layers[at];
        for (DrawInfo* info : {&layer.immediateFilledOpaque, &layer.immediateFilledTransparent}) {
            info->renderItems.clear();
            info->drawCommands.clear();
            info->instances.clear();
        }
        // Split by alpha, then each part by mesh: the items are copied once, in their final order.
        const std::vector<RenderItem>& items = viewportPassItems(QvRenderTechnique::kImmediateFilled, kLayerOrder[at]);
        std::vector<std::size_t> opaque, transparent;
        for (std::size_t i = 0; i < items.size(); ++i)
            (items[i].color.a < 1.0f ? transparent : opaque).push_back(i);
        for (const std::size_t i : meshOrder(items, std::move(opaque)))
            layer.immediateFilledOpaque.renderItems.push_back(items[i]);
        for (const std::size_t i : meshOrder(items, std::move(transparent)))
            layer.immediateFilledTransparent.renderItems.push_back(items[i]);
    }
}

// The lines filed into the frame, then the viewport's own line lists of the same layer, as triangles; opaque and
// transparent (alpha below 1) apart.
void expandLines(QvEntity viewport) {
    QvRenderFrameState& state = frameState();
    const ViewportData& data = state.viewportData;
    const Math::Vector2f size{data.viewport[0], data.viewport[1]};
    const auto* viewportLines = QvGlobals->valid(viewport) ? QvGlobals->try_get<QvRenderLineLists>(viewport) : nullptr;
    for (std::size_t at = 0; at < kLayerOrder.size(); ++at)
        for (const bool transparent : {false, true}) {
            LayerRenderData& layer = state.renderData.layers[at];
            std::vector<Vertex>& vertices = transparent ? layer.transparentLineVertices : layer.lineVertices;
            std::vector<std::uint32_t>& indices = transparent ? layer.transparentLineIndices : layer.lineIndices;
            Util3D::CreateLinesVertexData(data.viewProjection, data.inverseViewProjection, size,
                                          transparent ? layer.transparentLines : layer.lines, vertices, indices);
            if (viewportLines == nullptr)
                continue;
            const auto found = viewportLines->find(kLayerOrder[at]);
            if (found == viewportLines->end())
                continue;
            // The viewport's lists mix both kinds, unlike the frame's, so each of the two passes
            // picks its own and a line is expanded once.
            for (const Line& line : found->second)
                if ((line.color.a < 1.0f) == transparent)
                    Util3D::CreateLineVertexData(data.viewProjection, data.inverseViewProjection, size, line, vertices,
                                                 indices);
        }
}

} // namespace

// Turns the direction the light travels into the direction towards it: (0, -1, 0) gives (0, 1, 0).
// When the light follows the camera, the vector is taken as camera space and turned into world
// space by the inverse view, so that matrix must already be this frame's. The length is not
// normalised here.
std::array<float, 3> getLightDirection() {
    const QvRenderFrameState& state = frameState();
    const auto& d = state.frameContext.lightDirection;
    const Math::Vector3f towards{-d[0], -d[1], -d[2]};
    if (state.frameContext.lightFollowsCamera == 0)
        return {towards[0], towards[1], towards[2]};
    const Math::Vector3f world = state.viewportData.inverseView.rotationScaling() * towards;
    return {world[0], world[1], world[2]};
}

// A viewport that was never prepared has no entry and counts as dirty.
bool frameStateIsDirty() {
    const QvRenderFrameState& state = frameState();
    const auto found = state.gFrameDirtyStates.find(key(state.viewportData.entity));
    return found == state.gFrameDirtyStates.end() || found->second;
}

void resetRenderData() {
    RenderData& data = frameState().renderData;
    data.shadowMapCascadeItems.clear();
    for (LayerRenderData& layer : data.layers)
        layer.Reset();
}

QvStatus renderFrame(QvEntity viewport) {
    ++frameState().sceneRenderCount;
    prepareFrame(viewport);
    // On other interfaces only the preparation happens here, and that counts as success.
    if (getAPI() != kWebGPU)
        return kSuccess;
    return WebGPU::renderFrame(viewport) ? kSuccess : kFailure;
}

void prepareFrame(QvEntity viewport) {
    QvRenderFrameState& state = frameState();
    const auto* renderState = QvGlobals->ctx().find<QvRenderStateComponent>();
    const auto* renderOverride = QvGlobals->ctx().find<QvRenderOverrideComponent>();
    const auto* options = QvGlobals->ctx().find<QvOptionCache>();
    const bool webGPU = getAPI() == kWebGPU;
    FrameContext& frame = state.frameContext;
    ViewportData& data = state.viewportData;

    // Starts from the last stored values: when the viewport is gone or lacks a camera, the frame
    // is prepared with the old matrices and size. A stored projection may already have been
    // through the clip-space conversion, so that step belongs inside the camera branch, where the
    // projection is fresh; outside it the conversion could be applied twice.
    Math::Matrix4d projection{data.projection};
    Math::Matrix4d view{data.view};
    Math::Vector2i size{frame.width, frame.height};
    // Set before anything asks for a draw list, because the getters look up the viewport through
    // this field.
    data.entity = viewport;

    const bool live = QvGlobals->valid(viewport);
    const auto* viewportOptions = live ? QvGlobals->try_get<QvViewportComponent>(viewport) : nullptr;
    const auto* render = live ? QvGlobals->try_get<QvViewportRenderComponent>(viewport) : nullptr;
    const QvCameraComponent* camera = nullptr;
    if (viewportOptions != nullptr && render != nullptr && QvGlobals->valid(viewportOptions->camera))
        camera = QvGlobals->try_get<QvCameraComponent>(viewportOptions->camera);
    if (camera != nullptr) {
        projection = render->projection;
        if (webGPU && !(renderOverride != nullptr && renderOverride->active))
            projection = Util3D::ToWebGPUClipSpace(projection);
        view = camera->viewMatrix;
        size = render->size;
        copyOptions(*viewportOptions, *camera, *render, frame);
        const std::int32_t resolution =
            options != nullptr ? options->shadowMapResolution : QvOptionCache{}.shadowMapResolution;
        frame.shadowMapResolution = shadowMapResolution(resolution, frame.shadowMapResolution);
    }
    frame.width = size[0];
    frame.height = size[1];

    if (frame.drawShaded != 0 && frame.drawShadows != 0) {
        const auto shadowOption =
            static_cast<std::uint32_t>(options != nullptr ? options->shadowMode : QvOptionCache{}.shadowMode);
        // With WebGPU, options 0 and 1 give kRaytraced and anything above 1 gives kRaytracedSoft;
        // the other interfaces start with shadow maps whatever the option says.
        state.shadowMode = webGPU ? (shadowOption > 1 ? kRaytracedSoft : kRaytraced) : kShadowMaps;
    } else {
        state.shadowMode = kShadowsOff;
    }

    determineFrameDirtyStates(viewport, view);
    checkForMultisampleOptionChanges(options);

    PreviousFrameData& previous = state.previousFrames[key(viewport)];
    previous.view = view;
    // Copied before sorting and culling touch the list, so the next comparison is with the items
    // as they stood on entry.
    previous.shadedItems = getShadedRenderItems();

    // At least 1 x 1, because a viewport of size 0 would otherwise lead to a division by zero
    // further down. Without WebGPU the target takes the larger of window and viewport on each
    // axis.
    Math::Vector2i target{std::max(1, size[0]), std::max(1, size[1])};
    if (!webGPU) {
        const int windowWidth = renderState != nullptr ? renderState->windowWidth : 0;
        const int windowHeight = renderState != nullptr ? renderState->windowHeight : 0;
        target = {std::max({1, windowWidth, size[0]}), std::max({1, windowHeight, size[1]})};
    }
    if (target[0] != state.renderTargetWidth || target[1] != state.renderTargetHeight) {
        state.renderTargetWidth = target[0];
        state.renderTargetHeight = target[1];
        // Rounds up so that a partial tile at the edge is counted: 1080 pixels give (1080 + 31) /
        // 32 = 34 tiles, where plain division gives 33.
        state.tileCountX = (target[0] + 31) / 32;
        state.tileCountY = (target[1] + 31) / 32;
    }

    const Math::Matrix4d viewProjection = projection * view;
    data.projection = Math::Matrix4<float>{projection};
    data.view = Math::Matrix4<float>{view};
    // Inverted in double precision and narrowed afterwards; inverting the narrowed matrix would
    // lose more digits.
    data.inverseProjection = Math::Matrix4<float>{projection.inverted()};
    data.inverseView = Math::Matrix4<float>{view.inverted()};
    data.viewProjection = Math::Matrix4<float>{viewProjection};
    data.inverseViewProjection = Math::Matrix4<float>{viewProjection.inverted()};
    const auto targetWidth = static_cast<float>(state.renderTargetWidth);
    const auto targetHeight = static_cast<float>(state.renderTargetHeight);
    // The last two values are the share of the target the viewport covers: 800 pixels in a target
    // 1600 wide give 0.5.
    data.viewport = {static_cast<float>(size[0]), static_cast<float>(size[1]), size[0] / targetWidth,
                     size[1] / targetHeight};
    data.renderTargetSize = {targetWidth, targetHeight};
    data.depthOffset = renderState != nullptr ? renderState->depthOffset : 0.0f;

    LightingData& lighting = state.lightingData;
    lighting.ambientStrength = frame.lightAmbientStrength;
    lighting.diffuseStrength = frame.lightDiffuseStrength;
    lighting.specularStrength = frame.lightSpecularStrength;
    lighting.lightDirection = getLightDirection();
    lighting.lightColor = frame.lightColor;
    lighting.lightSize = static_cast<float>(frame.lightSize);
    lighting.shadows = frame.drawShadows;
    lighting.constant = 2;
    lighting.smoothShading = frame.smoothShading;

    sortRenderItemsByMeshIndex(getShadedRenderItems());
    sortRenderItemsByMeshIndex(getLimitRenderItems());
    buildImmediateDrawInfos();
    for (const QvRenderLayer layer : kLayerOrder)
        sortRenderItemsBackToFront(getOutlineRenderItems(layer));
    sortRenderItemsBackToFront(getCombinedOutlineRenderItems());

    // Ray-traced shadows in the scene pass need compute shaders; without them the frame falls back to shadow maps.
    // Soft ray-traced shadows are prepared by the GPU shadow pass itself.
    if (state.shadowMode == kRaytraced && !supportsComputeShaders())
        state.shadowMode = kShadowMaps;
    if (state.shadowMode == kRaytraced)
        prepareRaytracing();
    else if (state.shadowMode == kShadowMaps)
        prepareShadowMapping();
    // Shadows are prepared first: culled items still cast them.
    if (state.frustumCulling)
        frustumCulling();

    // While the view and the transforms stay the same the seed does too, so whatever is derived
    // from it repeats between frames.
    if (frameStateIsDirty())
        state.noiseSeed = std::uniform_int_distribution<std::int32_t>(0, 16777215)(noiseEngine());

    expandLines(viewport);

    for (LayerRenderData& layer : state.renderData.layers)
        createDrawCommands(layer.immediateFilledOpaque.renderItems, layer.immediateFilledOpaque.drawCommands,
                           layer.immediateFilledOpaque.instances);
    for (LayerRenderData& layer : state.renderData.layers)
        createDrawCommands(layer.immediateFilledTransparent.renderItems, layer.immediateFilledTransparent.drawCommands,
                           layer.immediateFilledTransparent.instances);
}

// Clearing a vector keeps its capacity, so the next frame can refill the same memory. The
// wireframe set is emptied here and not by prepareFrame.
void LayerRenderData::Reset() {
    for (DrawInfo* info : {&immediateFilledOpaque, &immediateFilledTransparent, &wireframe}) {
        info->renderItems.clear();
        info->drawCommands.clear();
        info->instances.clear();
    }
    lines.clear();
    transparentLines.clear();
    lineVertices.clear();
    lineIndices.clear();
    transparentLineVertices.clear();
    transparentLineIndices.clear();
}

} // namespace Quorvel::Renderer3D::Backend
