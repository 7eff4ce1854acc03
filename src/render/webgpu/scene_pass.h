// The lit scene geometry of one viewport in the HDR scene pass: the items of technique kShaded, layer kInside,
// instanced by mesh slot and shaded by Phong, PBR or matcap, and the shadow mattes (invisible receivers that show
// only the shadow falling on them). Also the upload of the shared scene vertex and index buffers.
//
// Per frame: prepareInstances (draw lists and one instance upload), then, inside the HDR pass after the sky,
// drawMatteDepth and draw. The bind group is built lazily, only once every resource it binds exists; until then the
// pass draws nothing. A command whose slot has no mesh is skipped. Rendering thread only.
#pragma once

#include "records/frame_records.h"
#include "render/webgpu/webgpu_helpers.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Quorvel::Renderer3D::WebGPU {

class ScenePass {
public:
    enum Pipeline : std::size_t {
        kScene,
        kShadowMatte,
        kShadowMatteDepth,
        kShadowMatteOpen,
        kShadowMatteFlat,
        kShadowMatteFlatDepth,
        kPipelineCount
    };

    // Inert when a shader is missing; without "ScenePipeline" the matte pipelines and the camera buffer stay null.
    ScenePass();
    ~ScenePass();
    ScenePass(const ScenePass&) = delete;
    ScenePass& operator=(const ScenePass&) = delete;

    // Grows the instance buffer to max(count, 64) instances when it holds fewer; true when it made a new buffer.
    bool ensureInstanceCapacity(std::uint64_t count);
    void rebuildBindGroup();
    void prepareInstances();
    void drawMatteDepth(QvGpuRenderPass pass);
    void draw(QvGpuRenderPass pass);

    const std::vector<Backend::DrawCommand>& shadedDrawCommands() const;
    // The commands' indexed draws into a pass whose pipeline, bind group and scene buffers are set; lines and slots
    // without a mesh are skipped. Also used by the G-buffer pass.
    void drawList(QvGpuRenderPass pass, const std::vector<Backend::DrawCommand>& commands) const;
    const std::vector<Backend::DrawCommand>& matteDrawCommands() const;

    std::array<QvGpuShaderModule, 6> modules{};
    QvGpuBindGroupLayout bindGroupLayout = nullptr;
    QvGpuPipelineLayout pipelineLayout = nullptr;
    std::array<QvGpuRenderPipeline, kPipelineCount> pipelines{};
    QvGpuBindGroup bindGroup = nullptr;
    QvGpuBuffer cameraBuffer = nullptr;
    QvGpuBuffer instanceBuffer = nullptr;
    std::uint64_t instanceCapacity = 0;

private:
    // Binds the group and the shared buffers; false when one is missing.
    bool bindShared(QvGpuRenderPass pass) const;
    void writeCamera() const;
};

// Uploads the shared scene vertex and index arrays when the scene geometry is marked dirty and both hold data.
void syncSceneVertexIndexBuffers();

} // namespace Quorvel::Renderer3D::WebGPU
