// The shader, layouts and uniform buffer shared by the passes that draw instanced meshes in flat colours (wire,
// ghost, immediate filled): the passes build their pipelines on its layout and bind its uniform buffer at binding 0
// and their instance records (model, colour, pixel offsets; 96 bytes each) at binding 1. Rendering thread only.
#pragma once

#include "libs/gpu/gpu.h"
#include "records/frame_records.h"

namespace Quorvel::Renderer3D::WebGPU {

class InstancedMeshProgram {
public:
    // Failures leave handles null; complete() tells.
    InstancedMeshProgram();
    ~InstancedMeshProgram();
    InstancedMeshProgram(const InstancedMeshProgram&) = delete;
    InstancedMeshProgram& operator=(const InstancedMeshProgram&) = delete;

    bool complete() const {
        return vertexModule && fragmentModule && bindGroupLayout && pipelineLayout && uniformBuffer;
    }
    // The view-projection, the viewport's size in pixels and its depth offset, written whole.
    void writeUbo(const Backend::ViewportData& viewport) const;

    QvGpuShaderModule vertexModule = nullptr;
    QvGpuShaderModule fragmentModule = nullptr;
    QvGpuBindGroupLayout bindGroupLayout = nullptr;
    QvGpuPipelineLayout pipelineLayout = nullptr;
    QvGpuBuffer uniformBuffer = nullptr;
};

} // namespace Quorvel::Renderer3D::WebGPU
