/*
 * Records two kinds of per-frame geometry into an open render pass: filled shapes as instances of
 * pooled meshes, and polylines as triangles built on the CPU. Both classes split their input by
 * alpha, gather the opaque part first and the transparent part behind it in the same arrays,
 * upload once, then issue the opaque draws before the transparent ones. Their scratch vectors are
 * members, so memory is reused between frames and the results of the last draw stay readable. The
 * viewport data in Backend must already describe the viewport being drawn, as both take their
 * matrices from there.
 */
#include "render/webgpu/immediate_pass.h"

#include "foundation/registry/globals.h"
#include "records/camera.h"
#include "records/viewport.h"
#include "render/line_geometry.h"
#include "render/render_backend.h"
#include "render/webgpu/instanced_mesh_program.h"
#include "render/webgpu/mesh_pipeline.h"
#include "render/webgpu/webgpu_helpers.h"
#include "render/webgpu/webgpu_state.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace Quorvel::Renderer3D::WebGPU {

namespace {

// A 4 x 4 float matrix (64 bytes), one float and 12 bytes of padding, which keeps the block a
// multiple of 16.
constexpr std::uint64_t kLinesUniformBytes = 80;
// Floors that spare small frames from reallocating: at the 48-byte stride the vertex floor holds
// 85 vertices, and the index floor holds 512 indices.
constexpr std::uint64_t kMinimumVertexBytes = 4096;
constexpr std::uint64_t kMinimumIndexBytes = 2048;

// Alpha of exactly 1 or more is opaque and 0.99 is transparent. A NaN alpha compares false and so
// counts as opaque, which puts each item in exactly one group.
bool transparentColour(const QvColor& colour) {
    return colour.a < 1.0f;
}

// Draws the commands of one group; line commands and slots without a mesh are skipped.
void drawCommands(QvGpuRenderPass pass, QvGpuRenderPipeline pipeline,
                  const std::vector<Backend::DrawCommand>& commands) {
    // An empty group sets no pipeline, so it leaves no state change in the pass.
    if (commands.empty())
        return;
    QvGpuRenderPassSetPipeline(pass, pipeline);
    for (const Backend::DrawCommand& command : commands)
        if (command.lineFlag == 0)
            drawMeshInstances(pass, command.meshIndex, std::uint32_t(command.instanceCount),
                              std::uint32_t(command.firstInstance));
}

// Replaces the buffer when it is missing or too small and never shrinks it. With a floor of 4096,
// a request for 4800 bytes makes a buffer of 4800, a later 3000 keeps it, and 5000 replaces it.
// Old contents are not carried over, so the caller writes everything again. After a failed
// creation the capacity stays 0 and the next call tries again; callers therefore test the handle,
// not the result.
bool growBuffer(QvGpuBuffer& buffer, std::uint64_t& capacity, std::uint64_t bytes, std::uint64_t floor,
                std::uint32_t usage, const char* label) {
    if (buffer != nullptr && capacity >= bytes)
        return false;
    releaseHandle(buffer);
    capacity = 0;
    const std::uint64_t size = std::max(floor, bytes);
    buffer = createBufferWithData(usage, nullptr, size, label);
    if (buffer != nullptr)
        capacity = size;
    return true;
}

} // namespace

// The program is held by reference and used again in each draw, so it must outlive the pass.
ImmediatePass::ImmediatePass(const InstancedMeshProgram& meshProgram) : program(meshProgram) {
    if (!program.complete())
        return;
    opaquePipeline = buildPipeline(false, "ImmediateOpaquePipeline");
    transparentPipeline = buildPipeline(true, "ImmediateTransparentPipeline");
}

ImmediatePass::~ImmediatePass() {
    releaseHandle(transparentPipeline);
    releaseHandle(opaquePipeline);
}

QvGpuRenderPipeline ImmediatePass::buildPipeline(bool transparent, const char* label) const {
    InstancedPipelineSettings settings;
    // Transparent shapes leave the depth buffer alone, so one drawn early does not hide another
    // drawn behind it later. A null blend state means the colour simply overwrites.
    settings.depthWrite = !transparent;
    settings.blend = transparent ? &kSourceOverBlend : nullptr;
    return createInstancedPipeline(program, label, settings);
}

void ImmediatePass::draw(QvGpuRenderPass pass, QvEntity viewport) {
    const State& g = state();
    // Cleared before any early return, so the accessors report an empty draw instead of the
    // previous frame's.
    opaque_.clear();
    transparent_.clear();
    instances_.clear();
    if (opaquePipeline == nullptr || transparentPipeline == nullptr || g.sceneVertexBuffer == nullptr ||
        g.sceneIndexBuffer == nullptr)
        return;
    const LayerItems* layers = viewportTechniqueItems(viewport, QvRenderTechnique::kImmediateFilled);
    if (layers == nullptr)
        return;
    // Opacity is the outer loop and layer the inner one, so all opaque instances of every layer
    // come before the first transparent one in instances_. Swapping the loops would mix the two
    // groups in the array.
    for (const bool transparent : {false, true}) {
        for (QvRenderLayer layer : kLayerDrawOrder) {
            const auto found = layers->find(layer);
            if (found == layers->end())
                continue;
            // Filtering into a scratch list keeps the submission order within a layer, which
            // decides how overlapping transparent shapes blend.
            layerItems_.clear();
            for (const RenderItem& item : found->second)
                if (transparentColour(item.color) == transparent)
                    layerItems_.push_back(item);
            appendInstancedItems(layerItems_, transparent ? transparent_ : opaque_, instances_);
        }
    }
    if (opaque_.empty() && transparent_.empty())
        return;
    // Nothing is drawn if the upload or the bind fails, though the command lists still show what
    // was gathered.
    if (!storage.upload(program, instances_))
        return;
    program.writeUbo(Backend::getViewportData());
    if (!storage.bind(pass))
        return;
    // Both groups read the same bound instance array; each command's firstInstance selects its
    // part, so nothing is rebound between them.
    drawCommands(pass, opaquePipeline, opaque_);
    drawCommands(pass, transparentPipeline, transparent_);
}

ImmediateLinesPass::ImmediateLinesPass() {
    vertexModule = loadShader("wgpu_immediate_lines", "vs_main", "ImmediateLinesWGSL");
    fragmentModule = loadShader("wgpu_immediate_lines", "fs_main", "ImmediateLinesWGSL");
    if (vertexModule == nullptr || fragmentModule == nullptr)
        return;
    const QvGpuBindGroupLayoutEntry entry = uniformEntry(0, QvGpuShaderStage_Vertex);
    bindGroupLayout = createBindGroupLayout("ImmediateLinesBGL", 1, &entry);
    pipelineLayout = createPipelineLayout("ImmediateLinesPipelineLayout", bindGroupLayout);
    uniformBuffer = createBufferWithData(QvGpuBufferUsage_Uniform, nullptr, kLinesUniformBytes, "ImmediateLinesUbo");
    // The uniform buffer has a fixed size and is never replaced by draw, so the bind group made
    // here stays valid. The vertex and index buffers, which do grow, are not part of it.
    if (uniformBuffer != nullptr)
        rebuildBindGroup();
    opaquePipeline = buildPipeline(false, "ImmediateLinesOpaquePipeline");
    transparentPipeline = buildPipeline(true, "ImmediateLinesTransparentPipeline");
}

ImmediateLinesPass::~ImmediateLinesPass() {
    releaseHandle(bindGroup);
    releaseHandle(transparentPipeline);
    releaseHandle(opaquePipeline);
    releaseHandle(pipelineLayout);
    releaseHandle(bindGroupLayout);
    releaseHandle(uniformBuffer);
    releaseHandle(fragmentModule);
    releaseHandle(vertexModule);
    releaseHandle(vertexBuffer);
    releaseHandle(indexBuffer);
    vertexCapacity = indexCapacity = 0;
}

// Returns null without a layout or device, and draw then refuses to run.
QvGpuRenderPipeline ImmediateLinesPass::buildPipeline(bool transparent, const char* label) const {
    const State& g = state();
    if (pipelineLayout == nullptr || g.device == nullptr)
        return nullptr;
    const std::array<QvGpuVertexAttribute, 3> attributes{QvGpuVertexAttribute{QvGpuVertexFormat_Float32x3, 0, 0},
                                                         QvGpuVertexAttribute{QvGpuVertexFormat_Float32x3, 12, 1},
                                                         QvGpuVertexAttribute{QvGpuVertexFormat_Float32x3, 24, 2}};
    // The stride must equal sizeof(Vertex), because draw uploads that array as it is. The three
    // attributes cover bytes 0 to 35; bytes 36 to 47 of each vertex are not read by the shader.
    const QvGpuVertexBufferLayout vertexLayout{48, QvGpuStepMode_Vertex, 3, attributes.data()};
    QvGpuDepthStencilState depth{};
    depth.format = g.depthFormat;
    depth.depthWrite = transparent ? 0 : 1;
    depth.depthCompare = QvGpuCompare_Less;
    // The stencil test passes everywhere and keeps the stored value, so lines neither depend on
    // the stencil nor change it.
    depth.stencilFront =
        depth.stencilBack = {QvGpuCompare_Always, QvGpuStencilOp_Keep, QvGpuStencilOp_Keep, QvGpuStencilOp_Keep};
    depth.stencilReadMask = depth.stencilWriteMask = 0xFFFFFFFF;
    const QvGpuColorTarget target{g.hdrFormat, transparent ? &kSourceOverBlend : nullptr, QvGpuColorWrite_All};
    return createMeshPipeline({.label = label,
                               .layout = pipelineLayout,
                               .vertexModule = vertexModule,
                               .fragmentModule = fragmentModule,
                               .vertexLayout = &vertexLayout,
                               .depthStencil = &depth,
                               .target = target});
}

bool ImmediateLinesPass::ensureVertexCapacity(std::uint64_t bytes) {
    return growBuffer(vertexBuffer, vertexCapacity, bytes, kMinimumVertexBytes, QvGpuBufferUsage_Vertex,
                      "ImmediateLinesVtxBuf");
}

bool ImmediateLinesPass::ensureIndexCapacity(std::uint64_t bytes) {
    return growBuffer(indexBuffer, indexCapacity, bytes, kMinimumIndexBytes, QvGpuBufferUsage_Index,
                      "ImmediateLinesIdxBuf");
}

// The returned handle is the member itself and stays owned by the pass. Without a uniform buffer
// the call returns null and leaves an existing group untouched.
QvGpuBindGroup ImmediateLinesPass::rebuildBindGroup() {
    const State& g = state();
    if (uniformBuffer == nullptr)
        return nullptr;
    releaseHandle(bindGroup);
    const QvGpuBindGroupEntry entry{0, uniformBuffer, 0, kLinesUniformBytes, nullptr, nullptr};
    const QvGpuBindGroupDescriptor descriptor{"ImmediateLinesBindGroup", bindGroupLayout, 1, &entry};
    bindGroup = QvGpuDeviceCreateBindGroup(g.device, &descriptor);
    return bindGroup;
}

void ImmediateLinesPass::writeUbo(const Math::Matrix4<float>& projectionView, float depthOffset) const {
    const State& g = state();
    if (uniformBuffer == nullptr || g.queue == nullptr)
        return;
    // Zero-filled first, so the padding is defined: floats 0 to 15 are the matrix, float 16 (byte
    // 64) is the offset, and 17 to 19 stay 0.
    std::array<float, 20> block{};
    std::memcpy(block.data(), &projectionView, 64);
    block[16] = depthOffset;
    QvGpuQueueWriteBuffer(g.queue, uniformBuffer, 0, block.data(), kLinesUniformBytes);
}

float lineSortKey(const Line& line, const Math::Vector3f& camera) {
    if (line.points.empty())
        return 0.0f;
    Math::Vector3f mean{0.0f, 0.0f, 0.0f};
    for (const Math::Vector3f& p : line.points)
        mean += p;
    mean /= float(line.points.size());
    const Math::Vector3f d = mean - camera;
    // Points (0,0,0) and (4,0,0) seen from (2,3,0) have the mean (2,0,0), so d is (0,-3,0) and the
    // key is 9. Squaring keeps the order of distances, so no square root is needed for sorting.
    return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
}

bool lineWidthsFinite(const Line& line) {
    return std::all_of(line.widths.begin(), line.widths.end(), [](float w) { return std::isfinite(w); });
}

// Appends to the shared vertex and index arrays and returns how many indices this call added. draw
// must therefore call it for the opaque lines first: their count doubles as the first index of the
// transparent range.
std::uint32_t ImmediateLinesPass::build(const QvRenderLineLists& lists, bool transparent,
                                        const Math::Vector3f& camera) {
    const Backend::ViewportData& data = Backend::getViewportData();
    const Math::Vector2f size{data.viewport[0], data.viewport[1]};
    const std::size_t before = indices_.size();
    for (QvRenderLayer layer : kLayerDrawOrder) {
        const auto found = lists.find(layer);
        if (found == lists.end())
            continue;
        // The bucket holds pointers into the viewport's lists, not copies, so those lists must not
        // change while it is in use. The same goes for drawnLines_, which keeps such pointers
        // after the draw.
        bucket_.clear();
        for (const Line& line : found->second)
            if (transparentColour(line.color) == transparent && lineWidthsFinite(line))
                bucket_.push_back({&line, transparent ? lineSortKey(line, camera) : 0.0f});
        // Far lines come first so that nearer ones blend over them, and the stable sort keeps
        // submission order for equal keys. Sorting per layer keeps a distant line of a later layer
        // from slipping under an earlier layer. Opaque lines need no sort, as depth writes settle
        // their overlap.
        if (transparent)
            std::stable_sort(bucket_.begin(), bucket_.end(),
                             [](const SortableLine& a, const SortableLine& b) { return a.key > b.key; });
        for (const SortableLine& entry : bucket_) {
            drawnLines_.push_back(entry.line);
            Util3D::CreateLineVertexData(data.viewProjection, data.inverseViewProjection, size, *entry.line, vertices_,
                                         indices_);
        }
    }
    return std::uint32_t(indices_.size() - before);
}

void ImmediateLinesPass::draw(QvGpuRenderPass pass, QvEntity viewport) {
    const State& g = state();
    drawnLines_.clear();
    opaqueCount_ = transparentCount_ = 0;
    if (opaquePipeline == nullptr || transparentPipeline == nullptr || bindGroup == nullptr)
        return;
    // The entity is checked before its components are looked up, and the camera entity below
    // likewise, as a viewport may outlive the camera it names.
    if (!QvGlobals->valid(viewport))
        return;
    const auto* lists = QvGlobals->try_get<QvRenderLineLists>(viewport);
    const auto* view = QvGlobals->try_get<QvViewportComponent>(viewport);
    if (lists == nullptr || view == nullptr || !QvGlobals->all_of<QvViewportRenderComponent>(viewport))
        return;
    if (!QvGlobals->valid(view->camera))
        return;
    const auto* camera = QvGlobals->try_get<QvCameraComponent>(view->camera);
    if (camera == nullptr)
        return;
    vertices_.clear();
    indices_.clear();
    // The translation part of the camera transform gives its position; only the sort keys of
    // transparent lines use it.
    const Math::Vector3f eye{float(camera->transform[3][0]), float(camera->transform[3][1]),
                             float(camera->transform[3][2])};
    opaqueCount_ = build(*lists, false, eye);
    transparentCount_ = build(*lists, true, eye);
    if (vertices_.empty() || indices_.empty()) {
        opaqueCount_ = transparentCount_ = 0;
        return;
    }
    const std::uint64_t vertexBytes = vertices_.size() * sizeof(Vertex);
    const std::uint64_t indexBytes = indices_.size() * sizeof(std::uint32_t);
    // The results are ignored on purpose: a kept buffer and a new one are treated alike, and a
    // failed creation shows as a null handle below.
    ensureVertexCapacity(vertexBytes);
    ensureIndexCapacity(indexBytes);
    if (vertexBuffer == nullptr || indexBuffer == nullptr)
        return;
    QvGpuQueueWriteBuffer(g.queue, vertexBuffer, 0, vertices_.data(), vertexBytes);
    QvGpuQueueWriteBuffer(g.queue, indexBuffer, 0, indices_.data(), indexBytes);
    const Backend::ViewportData& data = Backend::getViewportData();
    writeUbo(data.viewProjection, data.depthOffset);
    QvGpuRenderPassSetBindGroup(pass, 0, bindGroup, 0, nullptr);
    // Binds only the bytes written this frame. The buffer can be larger and still hold leftovers
    // from a bigger earlier frame past that point.
    QvGpuRenderPassSetVertexBuffer(pass, 0, vertexBuffer, 0, vertexBytes);
    QvGpuRenderPassSetIndexBuffer(pass, indexBuffer, QvGpuIndexFormat_Uint32, 0, indexBytes);
    if (opaqueCount_ > 0) {
        QvGpuRenderPassSetPipeline(pass, opaquePipeline);
        QvGpuRenderPassDrawIndexed(pass, opaqueCount_, 1, 0, 0, 0);
    }
    // Starts where the opaque range ends: with 600 opaque and 90 transparent indices, this draws
    // 90 from index 600. The base vertex is 0 in both draws, so indices count from the start of
    // the shared vertex array.
    if (transparentCount_ > 0) {
        QvGpuRenderPassSetPipeline(pass, transparentPipeline);
        QvGpuRenderPassDrawIndexed(pass, transparentCount_, 1, opaqueCount_, 0, 0);
    }
}

} // namespace Quorvel::Renderer3D::WebGPU
