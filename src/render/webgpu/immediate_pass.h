// What scripts and overlays submit to a viewport for one frame, drawn after the shaded scene in the HDR scene pass.
// ImmediatePass draws the filled shapes (technique kImmediateFilled) as instanced meshes of the shared pool: first
// the opaque items (alpha 1) with depth writes, then the transparent ones without, each group in layer order kBehind,
// kInside, kFront, from one instance array in which the transparent instances follow the opaque ones.
// ImmediateLinesPass draws the viewport's polylines, expanded on the CPU into triangles of constant screen width:
// all opaque lines in one draw, then all transparent ones, sorted far to near within each layer. A line without
// points, with a width that is not finite, or a layer without lines adds nothing; an empty frame records nothing and
// touches no buffer. Rendering thread only.
#pragma once

#include "libs/gpu/gpu.h"
#include "records/draw_list_records.h"
#include "records/frame_records.h"
#include "render/webgpu/instance_storage.h"

#include <quorvel/math/matrix.h>

#include <cstdint>
#include <vector>

namespace Quorvel::Renderer3D::WebGPU {

class InstancedMeshProgram;

class ImmediatePass {
public:
    // Without a complete program both pipelines stay null and the pass draws nothing.
    explicit ImmediatePass(const InstancedMeshProgram& program);
    ~ImmediatePass();
    ImmediatePass(const ImmediatePass&) = delete;
    ImmediatePass& operator=(const ImmediatePass&) = delete;

    QvGpuRenderPipeline buildPipeline(bool transparent, const char* label) const;
    bool ensureInstanceCapacity(std::uint64_t count) { return storage.ensureCapacity(count); }
    void rebuildBindGroup() { storage.rebuildBindGroup(program); }
    void draw(QvGpuRenderPass pass, QvEntity viewport);

    // What the last draw built: the opaque and transparent commands over one instance array.
    const std::vector<Backend::DrawCommand>& opaqueCommands() const { return opaque_; }
    const std::vector<Backend::DrawCommand>& transparentCommands() const { return transparent_; }
    const std::vector<Backend::Instance>& instances() const { return instances_; }

    const InstancedMeshProgram& program;
    QvGpuRenderPipeline opaquePipeline = nullptr;
    QvGpuRenderPipeline transparentPipeline = nullptr;
    InstanceStorage storage{"ImmediateInstanceSBO", "ImmediateBindGroup"};

private:
    std::vector<Backend::DrawCommand> opaque_;
    std::vector<Backend::DrawCommand> transparent_;
    std::vector<Backend::Instance> instances_;
    std::vector<RenderItem> layerItems_;
};

class ImmediateLinesPass {
public:
    // Inert (every handle null) when its shader is missing.
    ImmediateLinesPass();
    ~ImmediateLinesPass();
    ImmediateLinesPass(const ImmediateLinesPass&) = delete;
    ImmediateLinesPass& operator=(const ImmediateLinesPass&) = delete;

    QvGpuRenderPipeline buildPipeline(bool transparent, const char* label) const;
    // Make a buffer of max(4096, bytes) or max(2048, bytes) bytes when there is none or it is too small; true when
    // they made one.
    bool ensureVertexCapacity(std::uint64_t bytes);
    bool ensureIndexCapacity(std::uint64_t bytes);
    QvGpuBindGroup rebuildBindGroup();
    void writeUbo(const Math::Matrix4<float>& projectionView, float depthOffset) const;
    void draw(QvGpuRenderPass pass, QvEntity viewport);

    // The lines of the last draw in the order they were expanded, and the index counts of both draws.
    const std::vector<const Line*>& drawnLines() const { return drawnLines_; }
    std::uint32_t opaqueIndexCount() const { return opaqueCount_; }
    std::uint32_t transparentIndexCount() const { return transparentCount_; }

    QvGpuShaderModule vertexModule = nullptr;
    QvGpuShaderModule fragmentModule = nullptr;
    QvGpuBindGroupLayout bindGroupLayout = nullptr;
    QvGpuPipelineLayout pipelineLayout = nullptr;
    QvGpuRenderPipeline opaquePipeline = nullptr;
    QvGpuRenderPipeline transparentPipeline = nullptr;
    QvGpuBindGroup bindGroup = nullptr;
    QvGpuBuffer uniformBuffer = nullptr;
    QvGpuBuffer vertexBuffer = nullptr;
    QvGpuBuffer indexBuffer = nullptr;
    std::uint64_t vertexCapacity = 0;
    std::uint64_t indexCapacity = 0;

private:
    struct SortableLine {
        const Line* line;
        float key;
    };
    std::uint32_t build(const QvRenderLineLists& lists, bool transparent, const Math::Vector3f& camera);

    std::vector<Vertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<SortableLine> bucket_;
    std::vector<const Line*> drawnLines_;
    std::uint32_t opaqueCount_ = 0;
    std::uint32_t transparentCount_ = 0;
};

// The camera distance key of a transparent line: the squared distance from the camera to the mean of its points, 0
// for a line without points.
float lineSortKey(const Line& line, const Math::Vector3f& camera);
// A line the builder is given: its widths (when it has any) are all finite.
bool lineWidthsFinite(const Line& line);

} // namespace Quorvel::Renderer3D::WebGPU
