/*
 * Turns a short pass description into a full render pipeline descriptor, adding the settings that
 * mesh passes share and taking the sample count from the renderer's state.
 */
#include "render/webgpu/mesh_pipeline.h"

#include "render/webgpu/webgpu_state.h"

namespace Quorvel::Renderer3D::WebGPU {

QvGpuRenderPipeline createMeshPipeline(const MeshPipeline& p) {
    const State& g = state();
    if (g.device == nullptr)
        return nullptr;
    QvGpuRenderPipelineDescriptor descriptor{};
    descriptor.label = p.label;
    descriptor.layout = p.layout;
    descriptor.vertexModule = p.vertexModule;
    descriptor.vertexEntry = p.vertexEntry;
    descriptor.vertexBufferCount = 1;
    // The vertex layout and depth state are passed on as pointers, so the caller's objects must
    // live until this call returns; locals in the caller are enough.
    descriptor.vertexBuffers = p.vertexLayout;
    descriptor.topology = p.topology;
    descriptor.frontFace = QvGpuFrontFace_CCW;
    descriptor.cullMode = p.cullMode;
    descriptor.depthStencil = p.depthStencil;
    descriptor.sampleCount = g.sampleCount;
    descriptor.fragmentModule = p.fragmentModule;
    descriptor.fragmentEntry = p.fragmentEntry;
    descriptor.targetCount = 1;
    descriptor.targets = &p.target;
    return QvGpuDeviceCreateRenderPipeline(g.device, &descriptor);
}

} // namespace Quorvel::Renderer3D::WebGPU
