// The background of the HDR scene pass: the environment cube map, or the procedural gradient of sky, horizon and
// ground. One triangle over the viewport, the first draw of the pass; nothing is drawn while the option
// drawBackground is off, so the pass's clear colour shows. Rendering thread only.
#pragma once

#include "render/webgpu/webgpu_helpers.h"

namespace Quorvel::Renderer3D::WebGPU {

class SkyPass {
public:
    // Inert when its shader is missing; the bind group is made here once, from the environment cube and its sampler.
    SkyPass();
    ~SkyPass();
    SkyPass(const SkyPass&) = delete;
    SkyPass& operator=(const SkyPass&) = delete;

    // Fills its uniform block from the frame records and draws into the open HDR scene pass.
    void draw(QvGpuRenderPass pass);

    Pass pass;
    QvGpuShaderModule vertexModule = nullptr;
};

} // namespace Quorvel::Renderer3D::WebGPU
