// The frame-preparation layer under the 3D layer as the rest of the core sees it: frame counts, render-target
// size, the presentation mode, the guest flag, scene surfaces and the read-back of the last presented frame.
//
// The settings (presentation mode, guest flag) and the read-back's RGBA conversion are final. Frame preparation
// itself is a stand-in until the render driver and the GPU backend arrive: nothing is rendered, so the frame count
// is 0, the render target is 1 x 1, there is no scene texture (the empty surface), no GPU backend starts and there
// is no last frame to read back. Main thread only.
#pragma once

#include "foundation/registry/globals.h"
#include "render/render_records.h"

#include <quorvel/render_types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Quorvel::Renderer3D::Backend {

// kFailure: there is no GPU backend to start.
QvStatus init(void* hostHandle);
QvStatus destroy();

// The renderer kind of the render state; kRenderApiNone before start-up.
QvRenderApi getAPI();

// Viewport frames rendered so far.
std::uint64_t sceneRenderCount();
int getRenderTargetWidth();
int getRenderTargetHeight();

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

// The last presented frame as width x height RGBA pixels (BGRA frames swapped), rows top first; false when the
// renderer kind is not WebGPU or the frame cannot be read back.
bool renderToChar(std::vector<std::uint8_t>& bytes, int& width, int& height);

} // namespace Quorvel::Renderer3D::Backend
