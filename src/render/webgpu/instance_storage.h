// What the overlay passes drawing through the shared InstancedMeshProgram have in common: their instance storage
// buffer with its bind group (grown to the exact need above a floor of 64 instances, never shrunk, the group rebuilt
// before the next draw after every re-creation), their pipelines on the program's layout with the position-only
// layout of the 48-byte scene vertex, the look-up of a viewport's items of one technique, and the indexed draw of
// one mesh slot from the shared scene buffers. Rendering thread only.
#pragma once

#include "libs/gpu/gpu.h"
#include "records/draw_list_records.h"
#include "records/frame_records.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Quorvel::Renderer3D::WebGPU {

class InstancedMeshProgram;

inline constexpr std::uint64_t kInstanceRecordBytes = 96;
inline constexpr std::uint64_t kMinimumInstanceRecords = 64;

class InstanceStorage {
public:
    InstanceStorage(const char* bufferLabel, const char* bindGroupLabel)
        : bufferLabel_(bufferLabel), bindGroupLabel_(bindGroupLabel) {}
    ~InstanceStorage();
    InstanceStorage(const InstanceStorage&) = delete;
    InstanceStorage& operator=(const InstanceStorage&) = delete;

    // Makes a buffer of max(count, 64) records when there is none or it holds fewer than count; true when it made
    // one (the bind group is then dirty).
    bool ensureCapacity(std::uint64_t count);
    // Over the program's uniform block (binding 0) and the whole buffer (binding 1); nothing without either.
    void rebuildBindGroup(const InstancedMeshProgram& program);
    // Grows, rebuilds the group when dirty and uploads the records; false when there is no group to draw with.
    bool upload(const InstancedMeshProgram& program, const std::vector<Backend::Instance>& instances);
    // The group as group 0 and the shared scene vertex and index buffers; false when one is missing.
    bool bind(QvGpuRenderPass pass) const;

    QvGpuBuffer buffer() const { return buffer_; }
    QvGpuBindGroup bindGroup() const { return bindGroup_; }
    std::uint64_t capacity() const { return capacity_; }
    bool bindGroupDirty() const { return dirty_; }

private:
    const char* bufferLabel_;
    const char* bindGroupLabel_;
    QvGpuBuffer buffer_ = nullptr;
    std::uint64_t capacity_ = 0;
    QvGpuBindGroup bindGroup_ = nullptr;
    bool dirty_ = true;
};

struct InstancedPipelineSettings {
    QvGpuTopology topology = QvGpuTopology_TriangleList;
    QvGpuCullMode cullMode = QvGpuCullMode_Back;
    bool depthWrite = true;
    QvGpuCompare depthCompare = QvGpuCompare_Less;
    std::int32_t depthBias = 0;
    float depthBiasSlopeScale = 0.0f;
    QvGpuStencilFace stencil{QvGpuCompare_Always, QvGpuStencilOp_Keep, QvGpuStencilOp_Keep, QvGpuStencilOp_Keep};
    const QvGpuBlendState* blend = nullptr;
    std::uint32_t writeMask = QvGpuColorWrite_All;
};

// Colour = source x source alpha + destination x (1 - source alpha); alpha = source + destination x (1 - source
// alpha).
extern const QvGpuBlendState kSourceOverBlend;

// Null when the program is incomplete or the device refuses it.
QvGpuRenderPipeline createInstancedPipeline(const InstancedMeshProgram& program, const char* label,
                                            const InstancedPipelineSettings& settings);

using LayerItems = std::unordered_map<QvRenderLayer, std::vector<RenderItem>>;
// The viewport's items of the technique by layer; null when the viewport is gone, has no lists or no entry for it.
const LayerItems* viewportTechniqueItems(QvEntity viewport, QvRenderTechnique technique);

// The order every overlay pass draws the layers in.
inline constexpr QvRenderLayer kLayerDrawOrder[] = {QvRenderLayer::kBehind, QvRenderLayer::kInside,
                                                    QvRenderLayer::kFront};

// One indexed draw of the slot's mesh; false, drawing nothing, when the slot has no mesh or no indices.
bool drawMeshInstances(QvGpuRenderPass pass, std::int32_t meshIndex, std::uint32_t instanceCount,
                       std::uint32_t firstInstance);

// Sorts the items by mesh, builds their commands and instances and appends them to the frame's: the instances to
// `instances`, the commands to `commands` with their first instance counted in the frame's array.
void appendInstancedItems(std::vector<RenderItem>& items, std::vector<Backend::DrawCommand>& commands,
                          std::vector<Backend::Instance>& instances);

} // namespace Quorvel::Renderer3D::WebGPU
