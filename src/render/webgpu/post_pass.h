// Exposure and tone mapping (AgX, Reinhard, Linear; Hable maps as AgX) from the single-sample HDR image into the
// display-ready scene image, alpha unchanged. The bind group follows the HDR image: rebuild it after every
// re-creation of that image. Rendering thread only.
#pragma once

#include "render/webgpu/webgpu_helpers.h"

namespace Quorvel::Renderer3D::WebGPU {

class PostPass {
public:
    // Inert when its shader is missing.
    PostPass();
    ~PostPass();
    PostPass(const PostPass&) = delete;
    PostPass& operator=(const PostPass&) = delete;

    // True when the bind group was built (the HDR view, the HDR sampler and the uniform buffer exist).
    bool rebuildBindGroup();
    // Records the pass "PostPass" into the scene image (cleared to opaque black first); nothing without that image.
    void draw(QvGpuCommandEncoder encoder);

    Pass pass;
    QvGpuShaderModule vertexModule = nullptr;
};

} // namespace Quorvel::Renderer3D::WebGPU
