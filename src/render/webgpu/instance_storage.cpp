/*
 * Keeps the GPU buffer of instance records for overlay drawing, together with the free functions
 * used around it. Items found by viewportTechniqueItems go through appendInstancedItems into draw
 * commands and instances, upload sends the instances to the GPU, and bind sets the state that
 * drawMeshInstances draws with. upload has to come before bind, because it creates the buffer and
 * the bind group. A new buffer marks the group dirty, and upload rebuilds it before writing.
 */
#include "render/webgpu/instance_storage.h"

#include "foundation/registry/globals.h"
#include "records/render_records.h"
#include "render/draw_commands.h"
#include "render/webgpu/instanced_mesh_program.h"
#include "render/webgpu/mesh_pipeline.h"
#include "render/webgpu/webgpu_helpers.h"
#include "render/webgpu/webgpu_state.h"

#include <algorithm>
#include <array>

namespace Quorvel::Renderer3D::WebGPU {

// For example, a source colour of 0.8 at alpha 0.5 over 0.4 gives 0.8 x 0.5 + 0.4 x 0.5 = 0.6, and
// over a destination alpha of 0.5 the alpha becomes 0.5 + 0.5 x 0.5 = 0.75.
const QvGpuBlendState kSourceOverBlend{{QvGpuBlendOp_Add, QvGpuBlendFactor_SrcAlpha, QvGpuBlendFactor_OneMinusSrcAlpha},
                                       {QvGpuBlendOp_Add, QvGpuBlendFactor_One, QvGpuBlendFactor_OneMinusSrcAlpha}};

InstanceStorage::~InstanceStorage() {
    releaseHandle(bindGroup_);
    releaseHandle(buffer_);
}

// Old records are dropped, not copied, so the caller has to write them again, as upload does. With
// 64 records held, a count of 65 makes a buffer of 65 x 96 = 6240 bytes, while a first count of 0
// still makes one of 64 x 96 = 6144.
bool InstanceStorage::ensureCapacity(std::uint64_t count) {
    if (buffer_ != nullptr && capacity_ >= count)
        return false;
    releaseHandle(buffer_);
    // Zeroed before the creation, so a failed one leaves a null buffer with capacity 0 and the
    // next call tries again.
    capacity_ = 0;
    const std::uint64_t records = std::max(count, kMinimumInstanceRecords);
    buffer_ = createBufferWithData(QvGpuBufferUsage_Storage, nullptr, records * kInstanceRecordBytes, bufferLabel_);
    if (buffer_ != nullptr)
        capacity_ = records;
    dirty_ = true;
    return true;
}

void InstanceStorage::rebuildBindGroup(const InstancedMeshProgram& program) {
    const State& g = state();
    if (program.uniformBuffer == nullptr || program.bindGroupLayout == nullptr || buffer_ == nullptr)
        return;
    releaseHandle(bindGroup_);
    // Binding 0 takes its length from the instance record size, which equals the 96 bytes of the
    // uniform block, so a change to either size has to account for this line. Binding 1 spans the
    // full capacity, so a count that grows within it needs no new group.
    const std::array<QvGpuBindGroupEntry, 2> entries{
        QvGpuBindGroupEntry{0, program.uniformBuffer, 0, kInstanceRecordBytes, nullptr, nullptr},
        QvGpuBindGroupEntry{1, buffer_, 0, capacity_ * kInstanceRecordBytes, nullptr, nullptr}};
    const QvGpuBindGroupDescriptor descriptor{bindGroupLabel_, program.bindGroupLayout, 2, entries.data()};
    bindGroup_ = QvGpuDeviceCreateBindGroup(g.device, &descriptor);
    dirty_ = false;
}

bool InstanceStorage::upload(const InstancedMeshProgram& program, const std::vector<Backend::Instance>& instances) {
    const State& g = state();
    ensureCapacity(instances.size());
    if (buffer_ == nullptr)
        return false;
    // The null test covers a creation that failed earlier, since rebuildBindGroup clears the dirty
    // mark whatever the device returned.
    if (dirty_ || bindGroup_ == nullptr)
        rebuildBindGroup(program);
    if (bindGroup_ == nullptr)
        return false;
    // An empty list skips the write but still succeeds, leaving a group that can be bound.
    if (!instances.empty())
        QvGpuQueueWriteBuffer(g.queue, buffer_, 0, instances.data(), instances.size() * kInstanceRecordBytes);
    return true;
}

bool InstanceStorage::bind(QvGpuRenderPass pass) const {
    const State& g = state();
    if (bindGroup_ == nullptr || g.sceneVertexBuffer == nullptr || g.sceneIndexBuffer == nullptr)
        return false;
    QvGpuRenderPassSetBindGroup(pass, 0, bindGroup_, 0, nullptr);
    QvGpuRenderPassSetVertexBuffer(pass, 0, g.sceneVertexBuffer, 0, QvGpuBufferGetSize(g.sceneVertexBuffer));
    QvGpuRenderPassSetIndexBuffer(pass, g.sceneIndexBuffer, QvGpuIndexFormat_Uint32, 0,
                                  QvGpuBufferGetSize(g.sceneIndexBuffer));
    return true;
}

QvGpuRenderPipeline createInstancedPipeline(const InstancedMeshProgram& program, const char* label,
                                            const InstancedPipelineSettings& settings) {
    const State& g = state();
    if (!program.complete() || g.device == nullptr)
        return nullptr;
    const QvGpuVertexAttribute position{QvGpuVertexFormat_Float32x3, 0, 0};
    // The stride of 48 steps over the whole scene vertex while only the three floats at offset 0
    // are read, so the shared scene vertex buffer serves as it is.
    const QvGpuVertexBufferLayout vertexLayout{48, QvGpuStepMode_Vertex, 1, &position};
    QvGpuDepthStencilState depth{};
    depth.format = g.depthFormat;
    depth.depthWrite = settings.depthWrite ? 1 : 0;
    depth.depthCompare = settings.depthCompare;
    depth.stencilFront = depth.stencilBack = settings.stencil;
    depth.stencilReadMask = depth.stencilWriteMask = 0xFFFFFFFF;
    depth.depthBias = settings.depthBias;
    depth.depthBiasSlopeScale = settings.depthBiasSlopeScale;
    const QvGpuColorTarget target{g.hdrFormat, settings.blend, settings.writeMask};
    return createMeshPipeline({.label = label,
                               .layout = program.pipelineLayout,
                               .vertexModule = program.vertexModule,
                               .fragmentModule = program.fragmentModule,
                               .vertexLayout = &vertexLayout,
                               .topology = settings.topology,
                               .cullMode = settings.cullMode,
                               .depthStencil = &depth,
                               .target = target});
}

const LayerItems* viewportTechniqueItems(QvEntity viewport, QvRenderTechnique technique) {
    if (!QvGlobals->valid(viewport))
        return nullptr;
    const auto* lists = QvGlobals->try_get<QvRenderItemLists>(viewport);
    if (lists == nullptr)
        return nullptr;
    // The result points into the registry's own component, so it holds only until the viewport's
    // lists are changed or removed.
    const auto found = lists->find(technique);
    return found != lists->end() ? &found->second : nullptr;
}

bool drawMeshInstances(QvGpuRenderPass pass, std::int32_t meshIndex, std::uint32_t instanceCount,
                       std::uint32_t firstInstance) {
    const auto* table = QvGlobals->ctx().find<QvRenderMeshTable>();
    if (table == nullptr || meshIndex < 0 || std::size_t(meshIndex) >= table->entries.size() || instanceCount == 0)
        return false;
    const QvRenderMeshEntry& mesh = table->entries[std::size_t(meshIndex)];
    if (mesh.indexCount == 0)
        return false;
    // indexOffset picks the mesh's first index, and vertexOffset is added to the index values, so
    // meshes packed into the shared buffers can keep indices counted from their own first vertex.
    QvGpuRenderPassDrawIndexed(pass, mesh.indexCount, instanceCount, mesh.indexOffset, std::int32_t(mesh.vertexOffset),
                               firstInstance);
    return true;
}

void appendInstancedItems(std::vector<RenderItem>& items, std::vector<Backend::DrawCommand>& commands,
                          std::vector<Backend::Instance>& instances) {
    if (items.empty())
        return;
    // Kept between calls for their storage; rendering thread only.
    static std::vector<Backend::DrawCommand> layerCommands;
    static std::vector<Backend::Instance> layerInstances;
    layerCommands.clear();
    layerInstances.clear();
    // Reorders the caller's vector in place, so that items of one mesh stand together when the
    // commands are built.
    Backend::sortRenderItemsByMeshIndex(items);
    Backend::createDrawCommands(items, layerCommands, layerInstances);
    // Taken before the insert, while it is still the position of the layer's first instance: with
    // 10 instances already in the frame, a layer command starting at 3 becomes 13.
    const auto base = static_cast<std::int32_t>(instances.size());
    instances.insert(instances.end(), layerInstances.begin(), layerInstances.end());
    for (Backend::DrawCommand command : layerCommands) {
        command.firstInstance += base;
        commands.push_back(command);
    }
}

} // namespace Quorvel::Renderer3D::WebGPU
