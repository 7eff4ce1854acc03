/*
 * Loads the vertex and fragment stages of one shader, builds the layouts and the uniform buffer
 * for them, and refills that buffer from a viewport's data. The constructor stops early when a
 * stage is missing, so complete() has to be asked before the handles are used. They are released
 * in the reverse order of their creation.
 */
#include "render/webgpu/instanced_mesh_program.h"

#include "render/webgpu/webgpu_helpers.h"
#include "render/webgpu/webgpu_state.h"

#include <array>
#include <cstring>

namespace Quorvel::Renderer3D::WebGPU {

namespace {

constexpr std::uint64_t kUniformBytes = 96;

} // namespace

InstancedMeshProgram::InstancedMeshProgram() {
    vertexModule = loadShader("wgpu_wire", "vs_main", "InstancedMeshWGSL");
    fragmentModule = loadShader("wgpu_wire", "fs_main", "InstancedMeshWGSL");
    if (vertexModule == nullptr || fragmentModule == nullptr)
        return;
    const std::array<QvGpuBindGroupLayoutEntry, 2> entries{uniformEntry(0, QvGpuShaderStage_Vertex),
                                                           storageEntry(1, QvGpuShaderStage_Vertex)};
    bindGroupLayout = createBindGroupLayout("InstancedMeshBGL", 2, entries.data());
    pipelineLayout = createPipelineLayout("InstancedMeshPipelineLayout", bindGroupLayout);
    uniformBuffer = createBufferWithData(QvGpuBufferUsage_Uniform, nullptr, kUniformBytes, "InstancedMeshUbo");
}

InstancedMeshProgram::~InstancedMeshProgram() {
    releaseHandle(uniformBuffer);
    releaseHandle(pipelineLayout);
    releaseHandle(bindGroupLayout);
    releaseHandle(fragmentModule);
    releaseHandle(vertexModule);
}

void InstancedMeshProgram::writeUbo(const Backend::ViewportData& viewport) const {
    const State& g = state();
    if (uniformBuffer == nullptr || g.queue == nullptr)
        return;
    // The 24 floats make the 96 bytes: the matrix fills 0 to 15, the pixel size 16 and 17, and the
    // depth offset 20, which is byte 80. The other slots stay zero.
    std::array<float, 24> block{};
    std::memcpy(block.data(), &viewport.viewProjection, 64);
    block[16] = viewport.viewport[0];
    block[17] = viewport.viewport[1];
    block[20] = viewport.depthOffset;
    QvGpuQueueWriteBuffer(g.queue, uniformBuffer, 0, block.data(), kUniformBytes);
}

} // namespace Quorvel::Renderer3D::WebGPU
