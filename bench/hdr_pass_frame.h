// One frame of the GPU backend's HDR pass for the benchmarks: `draw` records inside it, then the frame is submitted
// and waited for, so that a timing around it covers the GPU's work too.
#pragma once

#include "render/webgpu/webgpu_state.h"

namespace QvBench {

template <class Draw> void hdrPassFrame(Draw&& draw) {
    namespace WebGPU = Quorvel::Renderer3D::WebGPU;
    WebGPU::State& g = WebGPU::state();
    QvGpuCommandEncoder encoder = QvGpuDeviceCreateCommandEncoder(g.device, "BenchFrame");
    const QvGpuColorAttachment colour{g.hdrColor.view, nullptr, QvGpuLoadOp_Clear, QvGpuStoreOp_Store, {0, 0, 0, 1}};
    const QvGpuDepthStencilAttachment depth{
        g.depth.view, QvGpuLoadOp_Clear, QvGpuStoreOp_Store, 1.0f, QvGpuLoadOp_Clear, QvGpuStoreOp_Store, 0};
    const QvGpuRenderPassDescriptor descriptor{"HdrScenePass", 1, &colour, &depth};
    QvGpuRenderPass pass = QvGpuCommandEncoderBeginRenderPass(encoder, &descriptor);
    draw(pass);
    QvGpuRenderPassEnd(pass);
    QvGpuRenderPassRelease(pass);
    QvGpuCommandBuffer commands = QvGpuCommandEncoderFinish(encoder, "BenchFrame");
    QvGpuQueueSubmit(g.queue, 1, &commands);
    QvGpuCommandBufferRelease(commands);
    QvGpuCommandEncoderRelease(encoder);
    QvGpuDevicePoll(g.device, 1);
}

} // namespace QvBench
