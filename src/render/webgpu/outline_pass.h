// Selection silhouettes: a ring of constant screen width around the visible shape of each outlined item, made with
// the stencil of the HDR scene pass. A mask draw stamps the item's silhouette with a stencil reference; a colour
// draw then renders the item once per distinct shift of the ring's offsets table (the table lists each twice), each
// copy shifted by whole pixels, only where the stencil differs from that reference. Per-layer items each get a
// reference of their own (2 to 255, in draw order); the items of one combined group share one, so their silhouettes
// merge; a single combined group, or groups beyond the references, share 1. Outlines ignore depth and leave the
// fragment stage with alpha 254/255, so that a host can tell strokes from solid geometry. Items beyond the uniform
// slots or references of a frame are not outlined, silently; an item without a mesh keeps its slot and takes no
// reference. Rendering thread only.
#pragma once

#include "libs/gpu/gpu.h"
#include "records/draw_list_records.h"
#include "render/outline_offsets.h"
#include "render/webgpu/webgpu_helpers.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Quorvel::Renderer3D::WebGPU {

inline constexpr std::size_t kOutlineThicknesses = std::size_t(Backend::kMaxLineThickness);

class OutlinePass {
public:
    static constexpr std::uint64_t kSlotStride = 256;
    static constexpr std::uint64_t kInitialSlots = 254;

    // Inert (null pipelines) when the shader or the offsets table cannot be made.
    OutlinePass();
    ~OutlinePass();
    OutlinePass(const OutlinePass&) = delete;
    OutlinePass& operator=(const OutlinePass&) = delete;

    void createUbo(std::uint64_t slots);
    void createBinding();
    // Starts a viewport's frame: no slot used, the next reference 2, the uniform buffer doubled until it holds a
    // slot for every outlined item of the frame.
    void resetFrameState();
    void drawPerLayer(QvGpuRenderPass pass, QvRenderLayer layer);
    void drawCombined(QvGpuRenderPass pass);
    // The frame's sequence: reset, kBehind, kInside, the combined groups, kFront.
    void draw(QvGpuRenderPass pass);

    // The stencil references of the last frame's mask draws, in order, one per item drawn (per run for groups).
    const std::vector<std::uint32_t>& references() const { return references_; }
    std::uint64_t slots() const { return stride != 0 ? uniformSize / stride : 0; }

    QvGpuShaderModule maskModule = nullptr;
    QvGpuShaderModule colorModule = nullptr;
    QvGpuShaderModule fragmentModule = nullptr;
    QvGpuBindGroupLayout bindGroupLayout = nullptr;
    QvGpuPipelineLayout pipelineLayout = nullptr;
    QvGpuRenderPipeline maskPipeline = nullptr;
    QvGpuRenderPipeline colorPipeline = nullptr;
    QvGpuBindGroup bindGroup = nullptr;
    QvGpuBuffer uniformBuffer = nullptr;
    std::uint64_t stride = 0;
    std::uint64_t uniformSize = 0;
    Texture2D offsets;
    std::uint64_t usedBytes = 0;
    std::uint32_t nextReference = 2;

private:
    bool ready() const;
    // Packs the items into consecutive slots from the used bytes on and writes them; the batch's first offset.
    std::uint64_t writeSlots(const std::vector<const RenderItem*>& items);
    std::uint64_t freeSlots() const;
    std::uint32_t copiesOf(const RenderItem& item) const;
    void bindSceneBuffers(QvGpuRenderPass pass) const;

    // Per thickness, the rows of the offsets texture drawn: the distinct shifts of the table's drawn rows.
    std::array<std::uint32_t, kOutlineThicknesses> copies_{};
    std::vector<std::uint8_t> payload_;
    std::vector<const RenderItem*> batch_;
    std::vector<std::uint32_t> references_;
};

// The ring thickness an item is drawn with: its thickness truncated, within the offsets table's 1 to 20 columns (1
// for a thickness that is not a number).
std::int32_t outlineThickness(float thickness);

// The packed offsets table (128 x 128 texels of two bytes, column = thickness - 1) with each column's drawn rows
// reduced to their distinct shifts, first occurrences in order, zeros after; `counts` gets each column's rows.
std::vector<std::int8_t> distinctOffsets(const std::vector<std::int8_t>& packed,
                                         std::array<std::uint32_t, kOutlineThicknesses>& counts);

} // namespace Quorvel::Renderer3D::WebGPU
