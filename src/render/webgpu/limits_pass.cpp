/*
 * Draws a list of line meshes from the scene's shared vertex and index buffers, with one matrix
 * per item in a storage buffer and the camera in a small uniform buffer. The constructor makes the
 * fixed objects; draw then gathers the matrices, grows the storage buffer, rebuilds the bind group
 * if that left it stale, uploads and records the draws. That order matters, because the bind group
 * names a particular buffer and the uploads need one large enough. A failed step leaves a null
 * handle that later steps test.
 */
#include "render/webgpu/limits_pass.h"

#include "render/draw_commands.h"
#include "render/render_backend.h"
#include "render/webgpu/instance_storage.h"
#include "render/webgpu/mesh_pipeline.h"
#include "render/webgpu/webgpu_helpers.h"
#include "render/webgpu/webgpu_state.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace Quorvel::Renderer3D::WebGPU {

namespace {

// 64 bytes of view-projection matrix and one row of four floats, the 20 floats that writeUbo
// fills.
constexpr std::uint64_t kUniformBytes = 80;
constexpr std::uint64_t kModelBytes = 64;
constexpr std::uint64_t kMinimumModels = 64;

} // namespace

LimitsPass::LimitsPass() {
    const State& g = state();
    vertexModule = loadShader("wgpu_limits", "vs_main", "LimitsWGSL");
    fragmentModule = loadShader("wgpu_limits", "fs_main", "LimitsWGSL");
    if (vertexModule == nullptr || fragmentModule == nullptr)
        return;
    const std::array<QvGpuBindGroupLayoutEntry, 2> entries{uniformEntry(0, QvGpuShaderStage_Vertex),
                                                           storageEntry(1, QvGpuShaderStage_Vertex)};
    bindGroupLayout = createBindGroupLayout("LimitsBGL", 2, entries.data());
    pipelineLayout = createPipelineLayout("LimitsPipelineLayout", bindGroupLayout);
    uniformBuffer = createBufferWithData(QvGpuBufferUsage_Uniform, nullptr, kUniformBytes, "LimitsUbo");
    if (pipelineLayout == nullptr)
        return;
    // Two three-float attributes at bytes 0 and 12 are read from a 48-byte vertex, so the stride
    // steps over the 24 bytes this pass does not use.
    const std::array<QvGpuVertexAttribute, 2> attributes{QvGpuVertexAttribute{QvGpuVertexFormat_Float32x3, 0, 0},
                                                         QvGpuVertexAttribute{QvGpuVertexFormat_Float32x3, 12, 1}};
    const QvGpuVertexBufferLayout vertexLayout{48, QvGpuStepMode_Vertex, 2, attributes.data()};
    QvGpuDepthStencilState depth{};
    depth.format = g.depthFormat;
    depth.depthWrite = 1;
    depth.depthCompare = QvGpuCompare_Less;
    depth.stencilFront =
        depth.stencilBack = {QvGpuCompare_Always, QvGpuStencilOp_Keep, QvGpuStencilOp_Keep, QvGpuStencilOp_Keep};
    depth.stencilReadMask = depth.stencilWriteMask = 0xFFFFFFFF;
    const QvGpuColorTarget target{g.hdrFormat, nullptr, QvGpuColorWrite_All};
    pipeline = createMeshPipeline({.label = "LimitsPipeline",
                                   .layout = pipelineLayout,
                                   .vertexModule = vertexModule,
                                   .fragmentModule = fragmentModule,
                                   .vertexLayout = &vertexLayout,
                                   .topology = QvGpuTopology_LineList,
                                   .depthStencil = &depth,
                                   .target = target});
}

LimitsPass::~LimitsPass() {
    releaseHandle(bindGroup);
    releaseHandle(pipeline);
    releaseHandle(pipelineLayout);
    releaseHandle(bindGroupLayout);
    releaseHandle(uniformBuffer);
    releaseHandle(fragmentModule);
    releaseHandle(vertexModule);
    releaseHandle(instanceBuffer);
}

// Growth is to the exact count, not by doubling: 10 items get 64 matrices, 65 items get 65. The
// old contents are not carried over, so the caller must write the matrices after this call, as
// draw does.
bool LimitsPass::ensureInstanceCapacity(std::uint64_t count) {
    if (instanceBuffer != nullptr && instanceCapacity >= count)
        return false;
    releaseHandle(instanceBuffer);
    // Cleared before the attempt so that a failed creation reports no room and the next call tries
    // again.
    instanceCapacity = 0;
    const std::uint64_t capacity = std::max(count, kMinimumModels);
    instanceBuffer =
        createBufferWithData(QvGpuBufferUsage_Storage, nullptr, capacity * kModelBytes, "LimitsInstanceSBO");
    if (instanceBuffer != nullptr)
        instanceCapacity = capacity;
    // The existing bind group still refers to the buffer just released.
    bindGroupDirty = true;
    return true;
}

// With either buffer missing the dirty flag stays set, so a later draw tries again.
void LimitsPass::rebuildBindGroup() {
    const State& g = state();
    if (uniformBuffer == nullptr || instanceBuffer == nullptr)
        return;
    releaseHandle(bindGroup);
    const std::array<QvGpuBindGroupEntry, 2> entries{
        QvGpuBindGroupEntry{0, uniformBuffer, 0, kUniformBytes, nullptr, nullptr},
        QvGpuBindGroupEntry{1, instanceBuffer, 0, instanceCapacity * kModelBytes, nullptr, nullptr}};
    const QvGpuBindGroupDescriptor descriptor{"LimitsBindGroup", bindGroupLayout, 2, entries.data()};
    bindGroup = QvGpuDeviceCreateBindGroup(g.device, &descriptor);
    bindGroupDirty = false;
}

void LimitsPass::writeUbo() const {
    const State& g = state();
    if (uniformBuffer == nullptr || g.queue == nullptr)
        return;
    const Backend::ViewportData& viewport = Backend::getViewportData();
    // Starting from zeros leaves floats 17 to 19, after the depth offset, at zero in the upload.
    std::array<float, 20> block{};
    std::memcpy(block.data(), &viewport.viewProjection, 64);
    block[16] = viewport.depthOffset;
    QvGpuQueueWriteBuffer(g.queue, uniformBuffer, 0, block.data(), kUniformBytes);
}

void LimitsPass::draw(QvGpuRenderPass pass) {
    const State& g = state();
    // Cleared ahead of the early returns, so a draw that records nothing does not leave the
    // previous draw's instances on show.
    drawn_.clear();
    if (pipeline == nullptr || g.sceneVertexBuffer == nullptr || g.sceneIndexBuffer == nullptr)
        return;
    const std::vector<RenderItem>& items = Backend::getLimitRenderItems();
    if (items.empty())
        return;
    models_.clear();
    models_.reserve(items.size());
    // One matrix is pushed for each item, with or without a mesh, which keeps a matrix's position
    // equal to its item's index.
    for (const RenderItem& item : items)
        models_.push_back(Math::Matrix4<float>{item.transform});
    ensureInstanceCapacity(models_.size());
    if (bindGroupDirty)
        rebuildBindGroup();
    if (instanceBuffer != nullptr)
        QvGpuQueueWriteBuffer(g.queue, instanceBuffer, 0, models_.data(), models_.size() * kModelBytes);
    writeUbo();
    if (bindGroup == nullptr)
        return;
    QvGpuRenderPassSetPipeline(pass, pipeline);
    QvGpuRenderPassSetBindGroup(pass, 0, bindGroup, 0, nullptr);
    QvGpuRenderPassSetVertexBuffer(pass, 0, g.sceneVertexBuffer, 0, QvGpuBufferGetSize(g.sceneVertexBuffer));
    QvGpuRenderPassSetIndexBuffer(pass, g.sceneIndexBuffer, QvGpuIndexFormat_Uint32, 0,
                                  QvGpuBufferGetSize(g.sceneIndexBuffer));
    // The item's index is passed as the first instance: item 3 reads the matrix at byte 3 * 64 =
    // 192. Indices are recorded just for draws that report success, so the list can have gaps.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (drawMeshInstances(pass, items[i].meshIndex, 1, std::uint32_t(i)))
            drawn_.push_back(std::uint32_t(i));
}

} // namespace Quorvel::Renderer3D::WebGPU
