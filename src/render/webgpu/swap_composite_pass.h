// The scene image copied unchanged into a rectangle of the swap target: the caller opens the pass on the target and
// sets its viewport to the rectangle. The bind group follows the scene image: rebuild it after every re-creation of
// that image. Rendering thread only.
#pragma once

#include "render/webgpu/webgpu_helpers.h"

namespace Quorvel::Renderer3D::WebGPU {

class SwapCompositePass {
public:
    // Inert when its shader is missing.
    SwapCompositePass();
    ~SwapCompositePass();
    SwapCompositePass(const SwapCompositePass&) = delete;
    SwapCompositePass& operator=(const SwapCompositePass&) = delete;

    // True when the bind group was built (the scene image and the HDR sampler exist).
    bool rebuildBindGroup();
    void draw(QvGpuRenderPass pass);

    Pass pass;
    QvGpuShaderModule vertexModule = nullptr;
};

} // namespace Quorvel::Renderer3D::WebGPU
