// The render pipeline of a pass that draws meshes of the shared vertex layout: one vertex buffer, counter-clockwise
// front faces, one colour target, at the frame's sample count. Rendering thread only.
#pragma once

#include "libs/gpu/gpu.h"

namespace Quorvel::Renderer3D::WebGPU {

struct MeshPipeline {
    const char* label;
    QvGpuPipelineLayout layout;
    QvGpuShaderModule vertexModule;
    const char* vertexEntry = "vs_main";
    QvGpuShaderModule fragmentModule;
    const char* fragmentEntry = "fs_main";
    const QvGpuVertexBufferLayout* vertexLayout;
    QvGpuTopology topology = QvGpuTopology_TriangleList;
    QvGpuCullMode cullMode = QvGpuCullMode_None;
    const QvGpuDepthStencilState* depthStencil;
    QvGpuColorTarget target;
};

// Null without a device, or when the pipeline cannot be made.
QvGpuRenderPipeline createMeshPipeline(const MeshPipeline& pipeline);

} // namespace Quorvel::Renderer3D::WebGPU
