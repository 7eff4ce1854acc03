// The joint-limit shapes of markers (swing, twist and linear limits) as coloured line meshes in the HDR scene pass,
// after the grid and before the immediate passes. Each item of technique kLimits is one limit mesh of the shared pool
// placed by its own matrix, read by the shader at the item's index. The lines are depth-tested and write depth like
// solid geometry, without a depth offset, so a limit shape is hidden wherever its marker's body is in front of it.
// An item without a mesh draws nothing but keeps its index. Rendering thread only.
#pragma once

#include "libs/gpu/gpu.h"

#include <quorvel/math/matrix.h>

#include <cstdint>
#include <vector>

namespace Quorvel::Renderer3D::WebGPU {

class LimitsPass {
public:
    // Inert (null pipeline) when the shader or the pipeline cannot be made.
    LimitsPass();
    ~LimitsPass();
    LimitsPass(const LimitsPass&) = delete;
    LimitsPass& operator=(const LimitsPass&) = delete;

    // A buffer of max(count, 64) matrices when there is none or it holds fewer; true when it made one.
    bool ensureInstanceCapacity(std::uint64_t count);
    void rebuildBindGroup();
    void writeUbo() const;
    void draw(QvGpuRenderPass pass);

    // The first instances of the last draw's draws, in order.
    const std::vector<std::uint32_t>& drawnInstances() const { return drawn_; }

    QvGpuShaderModule vertexModule = nullptr;
    QvGpuShaderModule fragmentModule = nullptr;
    QvGpuBindGroupLayout bindGroupLayout = nullptr;
    QvGpuPipelineLayout pipelineLayout = nullptr;
    QvGpuRenderPipeline pipeline = nullptr;
    QvGpuBindGroup bindGroup = nullptr;
    QvGpuBuffer uniformBuffer = nullptr;
    QvGpuBuffer instanceBuffer = nullptr;
    std::uint64_t instanceCapacity = 0;
    bool bindGroupDirty = true;

private:
    std::vector<Math::Matrix4<float>> models_;
    std::vector<std::uint32_t> drawn_;
};

} // namespace Quorvel::Renderer3D::WebGPU
