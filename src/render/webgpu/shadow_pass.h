// The screen-space inputs of the lighting and the soft ray-traced shadows. A G-buffer of world normals and world
// positions (and its own depth), redrawn from the scene pass's draw lists, feeds the ambient occlusion and the four
// soft-shadow kernels: one ray per pixel, the mean of each 32 x 32 tile, the share of the frame's ray budget per
// pixel, and further rays for the pixels near tiles with penumbra structure. Their result, the viewport-sized
// visibility image, is what the scene shader samples in the soft-shadow mode. Drawn before the HDR scene pass.
// Rendering thread only.
#pragma once

#include "render/webgpu/webgpu_helpers.h"

#include <array>
#include <cstdint>

namespace Quorvel::Renderer3D::WebGPU {

class ScenePass;

class ShadowPass {
public:
    // Inert without its shaders; draws with the scene pass's camera and instance buffers.
    explicit ShadowPass(ScenePass& scene);
    ~ShadowPass();
    ShadowPass(const ShadowPass&) = delete;
    ShadowPass& operator=(const ShadowPass&) = delete;

    bool buildGbufferPipeline();
    // The kernels' layouts and pipelines, their uniform and ray-count buffers, and the sampler and blue-noise image
    // when the state does not hold them yet; false when the shader or any kernel is missing.
    bool buildShadowPipeline();
    // Makes the viewport-sized images for that size; nothing for a zero side or a size already made.
    void ensureTextures(std::uint32_t width, std::uint32_t height);
    void rebuildGbufferBindGroup();
    void rebuildShadowBindGroup();
    void writeShadowUbo();
    void writeRayCountBuffer();
    void drawGbuffer(QvGpuCommandEncoder encoder);
    void drawShadow(QvGpuCommandEncoder encoder);

    enum Kernel { kSingleRay, kTileMean, kSampleCount, kAdditionalRays, kKernelCount };

    ScenePass& scene;
    QvGpuShaderModule gbufferVertex = nullptr;
    Pass gbuffer;
    std::array<QvGpuShaderModule, kKernelCount> shadowModules{};
    QvGpuBindGroupLayout shadowLayout = nullptr;
    QvGpuPipelineLayout shadowPipelineLayout = nullptr;
    std::array<QvGpuComputePipeline, kKernelCount> kernels{};
    QvGpuBuffer shadowUbo = nullptr;
    QvGpuBuffer rayCountBuffer = nullptr;
};

// The viewport's ambient-occlusion switch of this frame.
bool ssaoEnabled();
// Whether this frame's soft shadows are drawn: shadows on in the soft mode, with shadow data that fits the device.
bool softShadowsActive();
// The frame's ray budget from the viewport's setting in millions: 1000 rays at or below 0.001 million (or for no
// number), and never more than a 32-bit count holds.
std::uint32_t rayBudget(double maxRayCountMillions);

} // namespace Quorvel::Renderer3D::WebGPU
