// The viewport's wireframe items (trajectories, debug lines, wireframe markers) as line lists in the HDR scene pass.
// There is no line width on the GPU, so a line n pixels thick is drawn as n x n copies shifted by whole pixels; the
// layers kBehind, kInside and kFront are drawn in that order from one instance buffer. Only line commands are
// drawn; a command whose slot has no mesh keeps its instances but draws nothing. Rendering thread only.
#pragma once

#include "libs/gpu/gpu.h"
#include "records/frame_records.h"
#include "render/webgpu/instance_storage.h"

#include <cstdint>
#include <vector>

namespace Quorvel::Renderer3D::WebGPU {

class InstancedMeshProgram;

class WirePass {
public:
    // Without a complete program the pipeline stays null and the pass draws nothing.
    explicit WirePass(const InstancedMeshProgram& program);
    ~WirePass();
    WirePass(const WirePass&) = delete;
    WirePass& operator=(const WirePass&) = delete;

    bool ensureInstanceCapacity(std::uint64_t count) { return storage.ensureCapacity(count); }
    void rebuildBindGroup() { storage.rebuildBindGroup(program); }
    void draw(QvGpuRenderPass pass);

    // What the last draw built: every layer's commands over one instance array.
    const std::vector<Backend::DrawCommand>& commands() const { return commands_; }
    const std::vector<Backend::Instance>& instances() const { return instances_; }

    const InstancedMeshProgram& program;
    QvGpuRenderPipeline pipeline = nullptr;
    InstanceStorage storage{"WireInstanceSBO", "WireBindGroup"};

private:
    std::vector<Backend::DrawCommand> commands_;
    std::vector<Backend::Instance> instances_;
    std::vector<RenderItem> layerItems_;
};

} // namespace Quorvel::Renderer3D::WebGPU
