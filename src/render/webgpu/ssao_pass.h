// Screen-space ambient occlusion into the state's R16Float image of viewport size, from the G-buffer's normals and
// world positions; the scene shader multiplies it into PBR's ambient term and the matcap result. The image is
// cleared to 1 (no occlusion) every frame, so with occlusion off, or without a G-buffer, nothing darkens. Rendering
// thread only.
#pragma once

#include "render/webgpu/webgpu_helpers.h"

#include <cstdint>

namespace Quorvel::Renderer3D::WebGPU {

class SsaoPass {
public:
    // Inert without its shader; the image is made by ensureTexture.
    SsaoPass();
    ~SsaoPass();
    SsaoPass(const SsaoPass&) = delete;
    SsaoPass& operator=(const SsaoPass&) = delete;

    void ensureTexture(std::uint32_t width, std::uint32_t height);
    void rebuildBindGroup();
    void invalidateBindGroup();
    void writeUbo();
    void draw(QvGpuCommandEncoder encoder);

    QvGpuShaderModule vertexModule = nullptr;
    Pass pass;
};

} // namespace Quorvel::Renderer3D::WebGPU
