// Records one frame as the frame renderer will (the G-buffer, the soft shadows and the ambient occlusion, the HDR pass
// with the draws the test gives, then the post pass into the scene image of a size x size viewport) and reads the scene
// image back as RGBA rows, each padded to the copy alignment of 256 bytes.
#pragma once

#include "render/webgpu/post_pass.h"
#include "render/webgpu/scene_pass.h"
#include "render/webgpu/shadow_buffers.h"
#include "render/webgpu/shadow_pass.h"
#include "render/webgpu/ssao_pass.h"
#include "render/webgpu/webgpu_device.h"
#include "render/webgpu/webgpu_state.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace QvTest {

// Turns a test's draw callback into bytes that can be checked on the CPU. The callback runs inside
// an open HDR pass, the post pass writes the result into the scene image, and a staging buffer
// carries it back once the queue has finished. The row pitch computed here is used both for the
// copy and by readers of the pixels, so the two must agree.
inline std::uint32_t readbackPitch(std::uint32_t size) {
    // Rounds up to the next multiple of 256: 64 pixels need exactly 256 bytes and stay at 256,
    // while 65 need 260 and get 512.
    return (size * 4 + 255) / 256 * 256;
}

// Returns void because the ASSERT macros need it. A failed assertion leaves only this function,
// with `pixels` untouched, so the caller may still hold the previous frame.
inline void renderSceneImage(std::uint32_t size, QvGpuColor clear, const std::function<void(QvGpuRenderPass)>& draws,
                             std::vector<std::uint8_t>& pixels) {
    using namespace Quorvel::Renderer3D;
    WebGPU::State& g = WebGPU::state();
    WebGPU::ensureViewportTextures();
    // The image is created once and then kept in the shared state, so `size` has to match an image
    // that already exists. CopySrc is what permits the readback.
    if (g.sceneImage.texture == nullptr) {
        const QvGpuTextureDescriptor descriptor{"SceneTexture",
                                                QvGpuTextureUsage_RenderAttachment | QvGpuTextureUsage_TextureBinding |
                                                    QvGpuTextureUsage_CopySrc,
                                                size,
                                                size,
                                                1,
                                                1,
                                                1,
                                                g.surfaceFormat};
        g.sceneImage.texture = QvGpuDeviceCreateTexture(g.device, &descriptor);
        g.sceneImage.view = QvGpuTextureCreateView(g.sceneImage.texture, nullptr);
        g.sceneImage.width = g.sceneImage.height = size;
    }
    WebGPU::syncSceneVertexIndexBuffers();
    WebGPU::prepareShadowBvhSbos();
    WebGPU::passes().scene->prepareInstances();
    QvGpuCommandEncoder encoder = QvGpuDeviceCreateCommandEncoder(g.device, "TestFrame");
    // Shadow and ambient occlusion passes may be absent. When present, the G-buffer is drawn
    // first, and all of them are recorded before the HDR pass opens.
    if (WebGPU::passes().shadow != nullptr) {
        WebGPU::passes().shadow->drawGbuffer(encoder);
        WebGPU::passes().shadow->drawShadow(encoder);
    }
    if (WebGPU::passes().ssao != nullptr)
        WebGPU::passes().ssao->draw(encoder);
    const QvGpuColorAttachment colour{g.hdrColor.view, nullptr, QvGpuLoadOp_Clear, QvGpuStoreOp_Store, clear};
    const QvGpuDepthStencilAttachment depth{
        g.depth.view, QvGpuLoadOp_Clear, QvGpuStoreOp_Store, 1.0f, QvGpuLoadOp_Clear, QvGpuStoreOp_Store, 0};
    const QvGpuRenderPassDescriptor hdr{"HdrScenePass", 1, &colour, &depth};
    QvGpuRenderPass pass = QvGpuCommandEncoderBeginRenderPass(encoder, &hdr);
    draws(pass);
    // The pass must end before the post pass is recorded, since an encoder allows only one open
    // pass at a time.
    QvGpuRenderPassEnd(pass);
    QvGpuRenderPassRelease(pass);
    WebGPU::passes().post->draw(encoder);
    const std::uint32_t pitch = readbackPitch(size);
    const std::uint64_t bytes = std::uint64_t(pitch) * size;
    // WebGPU lets a MapRead buffer be combined only with CopyDst, so the image is copied into a
    // separate buffer instead of being mapped itself.
    const QvGpuBufferDescriptor stagingDescriptor{"TestReadback", QvGpuBufferUsage_MapRead | QvGpuBufferUsage_CopyDst,
                                                  bytes};
    QvGpuBuffer staging = QvGpuDeviceCreateBuffer(g.device, &stagingDescriptor);
    const QvGpuTexelCopyTexture source{g.sceneImage.texture, 0, {0, 0, 0}, QvGpuAspect_All};
    const QvGpuTexelCopyBuffer destination{staging, {0, pitch, size}};
    const QvGpuExtent3D extent{size, size, 1};
    QvGpuCommandEncoderCopyTextureToBuffer(encoder, &source, &destination, &extent);
    QvGpuCommandBuffer commands = QvGpuCommandEncoderFinish(encoder, "TestFrame");
    ASSERT_NE(commands, nullptr);
    QvGpuQueueSubmit(g.queue, 1, &commands);
    QvGpuCommandBufferRelease(commands);
    QvGpuCommandEncoderRelease(encoder);
    // Set by the callback only on success, through the pointer passed as user data, so it must
    // stay alive while the polling below runs.
    bool mapped = false;
    QvGpuBufferMapAsync(
        staging, 0, bytes,
        [](QvGpuMapStatus status, const char*, void* done) {
            *static_cast<bool*>(done) = status == QvGpuMapStatus_Success;
        },
        &mapped);
    // Polling is bounded at 100 rounds, so a failed mapping ends in the assertion below instead of
    // an endless wait.
    for (int i = 0; i < 100 && !mapped; ++i)
        QvGpuDevicePoll(g.device, 1);
    ASSERT_TRUE(mapped);
    const auto* data = static_cast<const std::uint8_t*>(QvGpuBufferGetConstMappedRange(staging, 0, bytes));
    // Copied before the unmap, which invalidates `data`. Row padding is kept: a size of 64 gives
    // 256 * 64 = 16384 bytes.
    pixels.assign(data, data + bytes);
    QvGpuBufferUnmap(staging);
    QvGpuBufferRelease(staging);
}

} // namespace QvTest
