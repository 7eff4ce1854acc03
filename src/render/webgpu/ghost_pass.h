// Ghosts: semi-transparent copies of bodies at other frames (technique kGhostFrames), drawn last in the HDR scene
// pass. A stencil scheme blends each pixel of a ghost at most once and hides it where its live body covers it: the
// ghost marks its pixels (stencil 1), the live body clears the mark where it lies at or in front of the ghost (pulled
// towards the camera by a bias), and the ghost then blends with a constant opacity only on marked pixels, clearing
// them as it goes. Blend mode 1 draws each ghost frame as a layer of its own with that frame's alpha; any other mode
// scales the colours by the alpha and draws all ghosts at the option's opacity, clamped to [0, 1]. Rendering thread
// only.
#pragma once

#include "libs/gpu/gpu.h"
#include "records/frame_records.h"
#include "render/webgpu/instance_storage.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace Quorvel::Renderer3D::WebGPU {

class InstancedMeshProgram;

class GhostPass {
public:
    // Each ghost command draws one instance.
    struct Command {
        std::uint32_t meshIndex = 0;
        std::uint32_t instance = 0;
    };
    // The ghost items of one ghost frame (key), blended with the alpha of the frame's first item.
    struct Layer {
        std::int32_t key = 0;
        float alpha = 1.0f;
        std::vector<Command> commands;
    };

    // Without a complete program the three pipelines stay null and the pass draws nothing.
    explicit GhostPass(const InstancedMeshProgram& program);
    ~GhostPass();
    GhostPass(const GhostPass&) = delete;
    GhostPass& operator=(const GhostPass&) = delete;

    bool ensureInstanceCapacity(std::uint64_t count) { return storage.ensureCapacity(count); }
    void rebuildBindGroup() { storage.rebuildBindGroup(program); }
    void draw(QvGpuRenderPass pass);

    // What the last draw built.
    const std::vector<Backend::Instance>& instances() const { return instances_; }
    const std::vector<Command>& commands() const { return commands_; }
    const std::vector<Layer>& layers() const { return layers_; }
    const std::vector<Command>& originalCommands() const { return originals_; }
    // The blend constants of the last draw's ghost draws, in order.
    const std::vector<float>& blendConstants() const { return blendConstants_; }

    const InstancedMeshProgram& program;
    QvGpuRenderPipeline pipeline = nullptr;
    QvGpuRenderPipeline maskPipeline = nullptr;
    QvGpuRenderPipeline originalsPipeline = nullptr;
    InstanceStorage storage{"GhostInstanceSBO", "GhostBindGroup"};

private:
    void drawCommands(QvGpuRenderPass pass, QvGpuRenderPipeline with, const std::vector<Command>& list,
                      bool reversed) const;
    void setBlendConstant(QvGpuRenderPass pass, float value);

    std::vector<Backend::Instance> instances_;
    std::vector<Command> commands_;
    std::vector<Layer> layers_;
    std::vector<Command> originals_;
    std::unordered_set<QvEntity> ghosted_;
    std::vector<float> blendConstants_;
};

// The option's ghost opacity as the pass uses it: clamped to [0, 1], 0 when not a number.
float ghostOpacity(double option);

} // namespace Quorvel::Renderer3D::WebGPU
