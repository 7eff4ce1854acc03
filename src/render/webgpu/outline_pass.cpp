/*
 * Outlines items in two steps per silhouette: a mask draw writes a stencil reference, then shifted
 * copies are painted where the stencil holds something else. draw resets the frame's counters and
 * then runs the layers and the combined groups, which share one uniform buffer, one slot cursor
 * and one reference counter, so earlier batches use up room before later ones. Each batch uploads
 * its slots with writeSlots before recording draws that select them by dynamic offset. The shifts
 * come from a texture built once, in the constructor, from a table with its repeats removed.
 */
#include "render/webgpu/outline_pass.h"

#include "render/draw_commands.h"
#include "render/outline_offsets.h"
#include "render/render_backend.h"
#include "render/webgpu/instance_storage.h"
#include "render/webgpu/mesh_pipeline.h"
#include "render/webgpu/webgpu_state.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace Quorvel::Renderer3D::WebGPU {

namespace {

// One 64-byte matrix and three 16-byte vectors; the static_assert below ties the struct to this
// size, which is also the size of the uniform binding.
constexpr std::uint64_t kUniformBytes = 112;
constexpr std::uint32_t kTableSide = std::uint32_t(Backend::kOutlineTableSize);
constexpr std::uint32_t kTableRowBytes = kTableSide * 2;
// The largest value an 8-bit stencil can hold.
constexpr std::uint32_t kLastReference = 255;

struct OutlineUniforms {
    float mvp[16];
    float color[4];
    float viewport[4];
    std::int32_t params[4];
};
static_assert(sizeof(OutlineUniforms) == kUniformBytes);

// Both pipelines ignore depth and write none. The mask one replaces the stencil with the reference
// wherever the mesh covers and has colour writes off; the colour one passes where the stencil
// differs from the reference and, with a zero write mask, leaves the stencil as it was.
QvGpuRenderPipeline createOutlinePipeline(const char* label, QvGpuPipelineLayout layout, QvGpuShaderModule vertex,
                                          const char* entry, QvGpuShaderModule fragment, bool mask) {
    const State& g = state();
    if (layout == nullptr || vertex == nullptr || fragment == nullptr)
        return nullptr;
    const QvGpuVertexAttribute position{QvGpuVertexFormat_Float32x3, 0, 0};
    // Only the position is read, from the start of each 48-byte vertex.
    const QvGpuVertexBufferLayout vertexLayout{48, QvGpuStepMode_Vertex, 1, &position};
    QvGpuDepthStencilState depth{};
    depth.format = g.depthFormat;
    depth.depthWrite = 0;
    depth.depthCompare = QvGpuCompare_Always;
    depth.stencilFront = depth.stencilBack =
        mask ? QvGpuStencilFace{QvGpuCompare_Always, QvGpuStencilOp_Replace, QvGpuStencilOp_Replace,
                                QvGpuStencilOp_Replace}
             : QvGpuStencilFace{QvGpuCompare_NotEqual, QvGpuStencilOp_Keep, QvGpuStencilOp_Keep, QvGpuStencilOp_Keep};
    depth.stencilReadMask = 0xFF;
    depth.stencilWriteMask = mask ? 0xFF : 0;
    const QvGpuColorTarget target{g.hdrFormat, nullptr, mask ? 0u : std::uint32_t(QvGpuColorWrite_All)};
    return createMeshPipeline({.label = label,
                               .layout = layout,
                               .vertexModule = vertex,
                               .vertexEntry = entry,
                               .fragmentModule = fragment,
                               .vertexLayout = &vertexLayout,
                               .cullMode = QvGpuCullMode_Back,
                               .depthStencil = &depth,
                               .target = target});
}

// Null for a missing table, an index out of range or a mesh with no indices, so callers have one
// test to make. The result points into the table and is meant for use at once, not for keeping.
const QvRenderMeshEntry* meshOf(const RenderItem& item) {
    const auto* table = QvGlobals->ctx().find<QvRenderMeshTable>();
    if (table == nullptr || item.meshIndex < 0 || std::size_t(item.meshIndex) >= table->entries.size())
        return nullptr;
    const QvRenderMeshEntry& mesh = table->entries[std::size_t(item.meshIndex)];
    return mesh.indexCount != 0 ? &mesh : nullptr;
}

void drawMesh(QvGpuRenderPass pass, const QvRenderMeshEntry& mesh, std::uint32_t instances) {
    // The mesh's offsets locate it in the shared buffers. Instances count from 0, in step with the
    // kept shifts, which distinctOffsets packs from row 0.
    QvGpuRenderPassDrawIndexed(pass, mesh.indexCount, instances, mesh.indexOffset, std::int32_t(mesh.vertexOffset), 0);
}

} // namespace

std::vector<std::int8_t> distinctOffsets(const std::vector<std::int8_t>& packed,
                                         std::array<std::uint32_t, kOutlineThicknesses>& counts) {
    counts.fill(0);
    if (packed.empty())
        return {};
    // Exactly the table: longer data is cut, shorter padded with zeros.
    std::vector<std::int8_t> table(std::size_t(kTableRowBytes) * kTableSide, 0);
    std::copy_n(packed.begin(), std::min(packed.size(), table.size()), table.begin());
    // The copies share one colour and do not blend, so a repeated shift paints exactly the pixels its first copy
    // painted: each column keeps the first of every shift among the rows it draws, in order.
    std::vector<std::int8_t> distinct(table.size(), 0);
    for (std::size_t column = 0; column < counts.size(); ++column) {
        // Column 0 belongs to thickness 1, hence the + 1. The row count is capped at the table's
        // side below, so it cannot read past the end.
        const auto rows = std::size_t(Backend::getOutlineOffsetsCount(std::int32_t(column) + 1));
        std::uint32_t kept = 0;
        for (std::size_t row = 0; row < std::min<std::size_t>(rows, kTableSide); ++row) {
            // A texel is two signed bytes, so with 256-byte rows the shift at row 3, column 2
            // starts at byte 3 * 256 + 2 * 2 = 772.
            const std::int8_t* shift = &table[row * kTableRowBytes + column * 2];
            bool repeated = false;
            for (std::uint32_t k = 0; k < kept && !repeated; ++k) {
                const std::int8_t* earlier = &distinct[k * kTableRowBytes + column * 2];
                repeated = earlier[0] == shift[0] && earlier[1] == shift[1];
            }
            if (repeated)
                continue;
            // Kept shifts close up towards row 0: drawn rows (1,0), (0,1), (1,0), (0,1) become
            // (1,0), (0,1) with a count of 2. Drawing the first `count` rows therefore covers the
            // whole ring.
            std::copy_n(shift, 2, &distinct[kept * kTableRowBytes + column * 2]);
            ++kept;
        }
        counts[column] = kept;
    }
    return distinct;
}

// 2.9 gives 2, and 0.4 truncates to 0 and is raised to 1. Infinity also gives 1, not the maximum.
std::int32_t outlineThickness(float thickness) {
    if (!std::isfinite(thickness))
        return 1;
    // Clamping comes before the cast because converting a float too large for the integer type is
    // undefined.
    return std::int32_t(std::clamp(std::trunc(thickness), 1.0f, float(Backend::kMaxLineThickness)));
}

OutlinePass::OutlinePass() {
    const State& g = state();
    maskModule = loadShader("wgpu_outline", "vs_mask", "OutlineWGSL");
    colorModule = loadShader("wgpu_outline", "vs_color", "OutlineWGSL");
    fragmentModule = loadShader("wgpu_outline", "fs_main", "OutlineWGSL");
    if (maskModule == nullptr || colorModule == nullptr || fragmentModule == nullptr)
        return;
    // Also fills copies_, which copiesOf reads later. An empty table leaves the offsets view null,
    // so createBinding makes no bind group and ready() stays false.
    const std::vector<std::int8_t> shifts = distinctOffsets(Backend::getPackedOutlineOffsetData(), copies_);
    if (!shifts.empty()) {
        const QvGpuTextureDescriptor descriptor{"OutlineOffsets",
                                                QvGpuTextureUsage_CopyDst | QvGpuTextureUsage_TextureBinding,
                                                kTableSide,
                                                kTableSide,
                                                1,
                                                1,
                                                1,
                                                QvGpuTextureFormat_RG8Sint};
        offsets.texture = QvGpuDeviceCreateTexture(g.device, &descriptor);
        if (offsets.texture == nullptr)
            return;
        offsets.width = offsets.height = kTableSide;
        const QvGpuTexelCopyTexture destination{offsets.texture, 0, {0, 0, 0}, QvGpuAspect_All};
        const QvGpuTexelCopyLayout layout{0, kTableRowBytes, kTableSide};
        const QvGpuExtent3D extent{kTableSide, kTableSide, 1};
        QvGpuQueueWriteTexture(g.queue, &destination, shifts.data(), shifts.size(), &layout, &extent);
        const QvGpuTextureViewDescriptor view{
            "OutlineOffsetsView", QvGpuTextureFormat_RG8Sint, QvGpuViewDimension_2D, 0, 1, 0, 1, QvGpuAspect_All, 0};
        offsets.view = QvGpuTextureCreateView(offsets.texture, &view);
    }
    // Must be set before createUbo, which sizes the buffer from it: 254 slots of 256 bytes are
    // 65024 bytes. The 112 bytes of uniforms are spaced 256 apart because dynamic uniform offsets
    // must be aligned, by default to 256 in WebGPU.
    stride = kSlotStride;
    createUbo(kInitialSlots);
    QvGpuBindGroupLayoutEntry slot = uniformEntry(0, QvGpuShaderStage_Vertex | QvGpuShaderStage_Fragment);
    // One bind group serves all the slots; each draw passes the byte offset of its own.
    slot.hasDynamicOffset = 1;
    QvGpuBindGroupLayoutEntry table = textureEntry(1, QvGpuSampleType_Sint, QvGpuViewDimension_2D);
    table.visibility = QvGpuShaderStage_Vertex;
    const std::array<QvGpuBindGroupLayoutEntry, 2> entries{slot, table};
    bindGroupLayout = createBindGroupLayout("OutlineBGL", 2, entries.data());
    pipelineLayout = createPipelineLayout("OutlinePipelineLayout", bindGroupLayout);
    // Needs the offsets view, the uniform buffer and the layout, so it comes after all three.
    createBinding();
    maskPipeline =
        createOutlinePipeline("OutlineMaskPipeline", pipelineLayout, maskModule, "vs_mask", fragmentModule, true);
    colorPipeline =
        createOutlinePipeline("OutlineColorPipeline", pipelineLayout, colorModule, "vs_color", fragmentModule, false);
}

OutlinePass::~OutlinePass() {
    releaseHandle(bindGroup);
    releaseHandle(colorPipeline);
    releaseHandle(maskPipeline);
    releaseHandle(pipelineLayout);
    releaseHandle(bindGroupLayout);
    releaseHandle(uniformBuffer);
    stride = uniformSize = 0;
    releaseHandle(fragmentModule);
    releaseHandle(colorModule);
    releaseHandle(maskModule);
    offsets.destroy();
}

// Overwrites the handle without releasing it, so the caller releases an old buffer first. On
// failure the size becomes 0 and slots() reports none.
void OutlinePass::createUbo(std::uint64_t slots) {
    uniformBuffer = createBufferWithData(QvGpuBufferUsage_Uniform, nullptr, slots * stride, "OutlineUbo");
    uniformSize = uniformBuffer != nullptr ? slots * stride : 0;
}

void OutlinePass::createBinding() {
    const State& g = state();
    if (offsets.view == nullptr || uniformBuffer == nullptr || bindGroupLayout == nullptr)
        return;
    // The binding is a 112-byte window at offset 0, which the dynamic offset moves to the wanted
    // slot. A new uniform buffer needs a new bind group, since this one names the buffer.
    const std::array<QvGpuBindGroupEntry, 2> entries{
        QvGpuBindGroupEntry{0, uniformBuffer, 0, kUniformBytes, nullptr, nullptr},
        QvGpuBindGroupEntry{1, nullptr, 0, 0, nullptr, offsets.view}};
    const QvGpuBindGroupDescriptor descriptor{"OutlineBindGroup", bindGroupLayout, 2, entries.data()};
    bindGroup = QvGpuDeviceCreateBindGroup(g.device, &descriptor);
}

// Has to run before the frame's first slot is written: it rewinds the cursor, and a buffer that
// grows does not keep its contents.
void OutlinePass::resetFrameState() {
    usedBytes = 0;
    nextReference = 2;
    references_.clear();
    if (stride == 0 || uniformBuffer == nullptr)
        return;
    // Items without a mesh are counted too, because they take up a slot.
    std::uint64_t count = Backend::getCombinedOutlineRenderItems().size();
    for (QvRenderLayer layer : kLayerDrawOrder)
        count += Backend::getOutlineRenderItems(layer).size();
    std::uint64_t slotCount = slots();
    // Zero slots must leave here, as doubling zero would never reach the count.
    if (count <= slotCount || slotCount == 0)
        return;
    // With 254 slots and 600 items this goes to 508 and then 1016.
    while (slotCount < count)
        slotCount *= 2;
    releaseHandle(bindGroup);
    releaseHandle(uniformBuffer);
    createUbo(slotCount);
    createBinding();
}

bool OutlinePass::ready() const {
    const State& g = state();
    return maskPipeline != nullptr && colorPipeline != nullptr && bindGroup != nullptr &&
           g.sceneVertexBuffer != nullptr && g.sceneIndexBuffer != nullptr;
}

std::uint32_t OutlinePass::copiesOf(const RenderItem& item) const {
    // Thickness 1 is stored at index 0; outlineThickness keeps the index within the array.
    return copies_[std::size_t(outlineThickness(item.thickness) - 1)];
}

std::uint64_t OutlinePass::freeSlots() const {
    const std::uint64_t used = stride != 0 ? usedBytes / stride : 0;
    return slots() > used ? slots() - used : 0;
}

// The caller must have limited the batch to freeSlots(), as there is no check here. Item i lands
// at the returned offset plus i * stride, and the batch goes up in a single write.
std::uint64_t OutlinePass::writeSlots(const std::vector<const RenderItem*>& items) {
    const State& g = state();
    const Backend::ViewportData& viewport = Backend::getViewportData();
    // Zero filling gives the gap between the 112 bytes used and the 256-byte stride a defined
    // value.
    payload_.assign(items.size() * stride, 0);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const RenderItem& item = *items[i];
        OutlineUniforms u{};
        const Math::Matrix4<float> mvp = viewport.viewProjection * Math::Matrix4<float>{item.transform};
        std::memcpy(u.mvp, &mvp, sizeof u.mvp);
        u.color[0] = item.color.r;
        u.color[1] = item.color.g;
        u.color[2] = item.color.b;
        u.color[3] = item.color.a;
        u.viewport[0] = viewport.viewport[0];
        u.viewport[1] = viewport.viewport[1];
        u.viewport[2] = viewport.depthOffset;
        u.params[0] = outlineThickness(item.thickness);
        std::memcpy(payload_.data() + i * stride, &u, sizeof u);
    }
    const std::uint64_t first = usedBytes;
    QvGpuQueueWriteBuffer(g.queue, uniformBuffer, first, payload_.data(), payload_.size());
    usedBytes += payload_.size();
    return first;
}

void OutlinePass::drawPerLayer(QvGpuRenderPass pass, QvRenderLayer layer) {
    if (!ready())
        return;
    const std::vector<RenderItem>& items = Backend::getOutlineRenderItems(layer);
    if (items.empty())
        return;
    // The references left, counting both ends: 254 when the next is 2, one when it is 255, none
    // once it has reached 256.
    const std::uint64_t references = nextReference <= kLastReference ? kLastReference + 1 - nextReference : 0;
    // Items are taken from the front of the list, so those at its end are the ones dropped when
    // slots or references run short.
    const std::uint64_t n = std::min({std::uint64_t(items.size()), freeSlots(), references});
    if (n == 0)
        return;
    batch_.clear();
    for (std::size_t i = 0; i < n; ++i)
        batch_.push_back(&items[i]);
    // The whole batch is uploaded before any draw is recorded, including items that turn out to
    // have no mesh, so that index i finds its slot without a separate mapping.
    const std::uint64_t first = writeSlots(batch_);
    bindSceneBuffers(pass);
    for (std::size_t i = 0; i < batch_.size(); ++i) {
        const RenderItem& item = *batch_[i];
        const QvRenderMeshEntry* mesh = meshOf(item);
        if (mesh == nullptr)
            continue;
        // Taken after the mesh test, so a skipped item does not spend a reference.
        const std::uint32_t reference = nextReference++;
        const auto offset = std::uint32_t(first + i * stride);
        references_.push_back(reference);
        // The mask must come before the colour draw of the same item, which relies on the stamped
        // reference to keep the item's inside free of its own ring.
        QvGpuRenderPassSetPipeline(pass, maskPipeline);
        QvGpuRenderPassSetStencilReference(pass, reference);
        QvGpuRenderPassSetBindGroup(pass, 0, bindGroup, 1, &offset);
        drawMesh(pass, *mesh, 1);
        // With no shifts to draw the item keeps its mask and its reference, and just the ring is
        // left out.
        const std::uint64_t copies = copiesOf(item);
        if (copies == 0)
            continue;
        QvGpuRenderPassSetPipeline(pass, colorPipeline);
        QvGpuRenderPassSetStencilReference(pass, reference);
        QvGpuRenderPassSetBindGroup(pass, 0, bindGroup, 1, &offset);
        drawMesh(pass, *mesh, std::uint32_t(copies));
    }
}

void OutlinePass::drawCombined(QvGpuRenderPass pass) {
    if (!ready())
        return;
    const std::vector<RenderItem>& items = Backend::getCombinedOutlineRenderItems();
    if (items.empty() || stride == 0 || uniformSize == 0)
        return;
    // The cut is made in list order, before sorting, so a group can lose some of its members when
    // slots run short. References do not limit the count here, because groups can fall back to 1.
    const std::uint64_t n = std::min(std::uint64_t(items.size()), freeSlots());
    if (n == 0)
        return;
    batch_.clear();
    for (std::size_t i = 0; i < n; ++i)
        batch_.push_back(&items[i]);
    // Sorting brings each group together as one run, and stability keeps the list order within it.
    // Pointers are sorted, so the backend's list stays as it is.
    std::stable_sort(batch_.begin(), batch_.end(),
                     [](const RenderItem* a, const RenderItem* b) { return a->outlineGroup < b->outlineGroup; });
    const std::uint64_t first = writeSlots(batch_);
    bindSceneBuffers(pass);
    // In a sorted batch, equal groups at both ends mean there is no other group between them.
    const bool oneGroup = batch_.front()->outlineGroup == batch_.back()->outlineGroup;
    for (std::size_t begin = 0; begin < batch_.size();) {
        std::size_t end = begin;
        while (end < batch_.size() && batch_[end]->outlineGroup == batch_[begin]->outlineGroup)
            ++end;
        // Three groups arriving when the next reference is 254 get 254, 255 and 1. A lone group
        // takes 1 and leaves the counter alone, which saves a reference for the front layer;
        // per-layer items start at 2 and so do not use 1.
        const std::uint32_t reference = oneGroup || nextReference > kLastReference ? 1 : nextReference++;
        references_.push_back(reference);
        // All masks of the run are drawn before its first ring. Finishing items one by one would
        // let one member's ring paint over a neighbour whose mask had not been stamped yet.
        for (const bool ring : {false, true}) {
            QvGpuRenderPassSetPipeline(pass, ring ? colorPipeline : maskPipeline);
            QvGpuRenderPassSetStencilReference(pass, reference);
            for (std::size_t i = begin; i < end; ++i) {
                const QvRenderMeshEntry* mesh = meshOf(*batch_[i]);
                // The mask takes a single unrepeated draw, the ring one instance per distinct
                // shift of the item's own thickness.
                const std::uint64_t copies = ring ? copiesOf(*batch_[i]) : 1;
                if (mesh == nullptr || copies == 0)
                    continue;
                const auto offset = std::uint32_t(first + i * stride);
                QvGpuRenderPassSetBindGroup(pass, 0, bindGroup, 1, &offset);
                drawMesh(pass, *mesh, std::uint32_t(copies));
            }
        }
        begin = end;
    }
}

void OutlinePass::draw(QvGpuRenderPass pass) {
    resetFrameState();
    drawPerLayer(pass, QvRenderLayer::kBehind);
    drawPerLayer(pass, QvRenderLayer::kInside);
    // Combined groups come before the front layer, whose rings can therefore paint over theirs.
    drawCombined(pass);
    drawPerLayer(pass, QvRenderLayer::kFront);
}

// Called once per batch, since changing the pipeline or bind group in a pass leaves the vertex and
// index buffers bound.
void OutlinePass::bindSceneBuffers(QvGpuRenderPass pass) const {
    const State& g = state();
    QvGpuRenderPassSetVertexBuffer(pass, 0, g.sceneVertexBuffer, 0, QvGpuBufferGetSize(g.sceneVertexBuffer));
    QvGpuRenderPassSetIndexBuffer(pass, g.sceneIndexBuffer, QvGpuIndexFormat_Uint32, 0,
                                  QvGpuBufferGetSize(g.sceneIndexBuffer));
}

} // namespace Quorvel::Renderer3D::WebGPU
