// The frame-preparation layer under the 3D layer as the rest of the core sees it: the frame records of the viewport
// prepared last and their getters, frame counts, render-target size and tiles, the settings read per frame, the
// presentation mode, the guest flag, scene surfaces and the read-back of the last presented frame. Main thread only.
#pragma once

#include "foundation/registry/globals.h"
#include "records/frame_records.h"
#include "records/render_records.h"

#include <quorvel/render_types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Quorvel::Renderer3D::Backend {

// Starts the GPU backend with the host's QvGpuHostHandle (null: headless) and registers the built-in primitive
// meshes; also the device capabilities, the SSAO kernel and the outline offsets. kFailure under a renderer kind
// other than WebGPU, or when the GPU backend does not start (it is then shut down again and no mesh is made).
QvStatus init(void* hostHandle);
// Shuts the GPU backend down and empties the mesh table, the prepared frame and the SSAO kernel; always kSuccess.
QvStatus destroy();

// The renderer kind of the render state; kRenderApiNone before start-up.
QvRenderApi getAPI();

// Viewport frames rendered so far.
std::uint64_t sceneRenderCount();
// At least 1 x 1; covered by tiles of 32 x 32 pixels.
int getRenderTargetWidth();
int getRenderTargetHeight();
int getTileSize();
int getTileCountX();
int getTileCountY();

const ViewportData& getViewportData();
const FrameContext& getFrameContext();
const LightingData& getLightingData();
RenderData& getRenderData();
std::vector<std::vector<RenderItem>>& getShadowMapCascadeRenderItems();
// For a layer other than kBehind, kInside and kFront an empty record.
DrawInfo& getImmediateFilledOpaqueDrawInfo(QvRenderLayer layer);
DrawInfo& getImmediateFilledTransparentDrawInfo(QvRenderLayer layer);
DrawInfo& getWireframeDrawInfo(QvRenderLayer layer);
const std::vector<Vertex>& getLineVertices(QvRenderLayer layer);
const std::vector<std::uint32_t>& getLineIndices(QvRenderLayer layer);
const std::vector<Vertex>& getLineTransparentVertices(QvRenderLayer layer);
const std::vector<std::uint32_t>& getLineTransparentIndices(QvRenderLayer layer);
// Viewport size over render-target size, per axis.
Math::Vector2d getViewportRatio();

QvShadowMode getShadowMode();
void setShadowMode(QvShadowMode mode);
bool MSAAEnabled();
bool MSAASampleCountIsDirty();
int getMSAASampleCount();
QvMultisampleMode sampleCountToMultisampleMode(int samples);
int multisampleModeToSampleCount(int mode);
bool SSAOEnabled();
int getSSAOKernelSize();
const std::vector<std::array<float, 4>>& getSSAOKernel();
float getSSAOStrength();
float getSSAOBias();
bool denoiseImage();
std::int32_t getNoiseSeed();
bool supportsBufferStorage();
bool supportsComputeShaders();
bool supportsDrawIndexedBaseVertex();
// All three under the WebGPU kind, otherwise nothing changes.
void setDeviceCapabilities();
float getSceneScale();
void setSceneScale(float scale);
// 0 below 0, 255 above 1, else x * 255 rounded.
std::uint8_t floatToByte(float x);

// Stored and returned only; the image captures read it.
void setPresentationMode(QvPresentationMode mode);
QvPresentationMode getPresentationMode();

// The guest flag of the context record: the renderer draws inside a host application's frame.
bool isGuestRenderer();
void setGuestRenderer(bool guest);

// Only kFinalImage under the WebGPU kind can give a surface.
QvSceneSurface getSceneSurface(QvSceneSurfaceType type);
// A copy is returned unchanged, the viewport's own copy of a final image when the backend keeps one, else the
// empty surface; under another renderer kind the argument itself.
QvSceneSurface copySceneSurface(const QvSceneSurface& surface);

// The mesh slot built for the primitive at start-up; -1 when none (before the driver built its meshes). Inline: every
// primitive of every frame asks.
inline std::int32_t getPrimitiveMeshIndex(RenderItem::PrimitiveType type) {
    const auto* meshes = QvGlobals->ctx().find<QvRenderMeshTable>();
    const auto index = static_cast<std::size_t>(type);
    return meshes != nullptr && index < meshes->primitiveSlots.size() ? meshes->primitiveSlots[index] : -1;
}
// The slot's local bounding box (minimum x, y, z, maximum x, y, z); null for a slot out of range.
inline const std::array<float, 6>* getMeshByIndex(std::int32_t slot) {
    const auto* meshes = QvGlobals->ctx().find<QvRenderMeshTable>();
    if (meshes == nullptr || slot < 0 || static_cast<std::size_t>(slot) >= meshes->localBounds.size())
        return nullptr;
    return &meshes->localBounds[static_cast<std::size_t>(slot)];
}

// A fixed viewport size, as a capture at a given size sets while it renders.
bool hasViewportSizeOverride();
Math::Vector2i getViewportSizeOverride();
void setViewportSizeOverride(bool active, const Math::Vector2i& size);
// kFailure, changing nothing, unless both sides are positive.
QvStatus beginViewportSizeOverride(int width, int height);
void endViewportSizeOverride();

// The last presented frame as width x height RGBA pixels (BGRA frames swapped), rows top first; false when the
// renderer kind is not WebGPU or the frame cannot be read back.
bool renderToChar(std::vector<std::uint8_t>& bytes, int& width, int& height);

} // namespace Quorvel::Renderer3D::Backend
