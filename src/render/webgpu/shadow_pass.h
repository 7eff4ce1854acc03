// The screen-space inputs of the lighting: a G-buffer of world normals and world positions (and its own depth)
// redrawn from the scene pass's draw lists, for the ambient occlusion. Drawn before the HDR scene pass when
// ambient occlusion is on. Rendering thread only.
#pragma once

#include "render/webgpu/webgpu_helpers.h"

#include <cstdint>

namespace Quorvel::Renderer3D::WebGPU {

class ScenePass;

class ShadowPass {
public:
    // Inert without its shader; draws with the scene pass's camera and instance buffers.
    explicit ShadowPass(ScenePass& scene);
    ~ShadowPass();
    ShadowPass(const ShadowPass&) = delete;
    ShadowPass& operator=(const ShadowPass&) = delete;

    bool buildGbufferPipeline();
    // Makes the viewport-sized images for that size; nothing for a zero side or a size already made.
    void ensureTextures(std::uint32_t width, std::uint32_t height);
    void rebuildGbufferBindGroup();
    void drawGbuffer(QvGpuCommandEncoder encoder);

    ScenePass& scene;
    QvGpuShaderModule gbufferVertex = nullptr;
    Pass gbuffer;
};

// The viewport's ambient-occlusion switch of this frame.
bool ssaoEnabled();

} // namespace Quorvel::Renderer3D::WebGPU
