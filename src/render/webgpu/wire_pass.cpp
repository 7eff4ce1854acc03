/*
 * Turns the current viewport's wireframe items into one instance array and one command list,
 * uploads the array, then records a draw for each line command. The constructor makes the pipeline
 * and the destructor releases it; in between, draw rebuilds both lists on every call and returns
 * early when a resource, an item or the upload is lacking.
 */
#include "render/webgpu/wire_pass.h"

#include "render/render_backend.h"
#include "render/webgpu/instanced_mesh_program.h"
#include "render/webgpu/webgpu_helpers.h"
#include "render/webgpu/webgpu_state.h"

namespace Quorvel::Renderer3D::WebGPU {

WirePass::WirePass(const InstancedMeshProgram& meshProgram) : program(meshProgram) {
    InstancedPipelineSettings settings;
    settings.topology = QvGpuTopology_LineList;
    settings.cullMode = QvGpuCullMode_None;
    pipeline = createInstancedPipeline(program, "WirePipeline", settings);
}

WirePass::~WirePass() {
    releaseHandle(pipeline);
}

void WirePass::draw(QvGpuRenderPass pass) {
    const State& g = state();
    // Emptied ahead of the early returns, so commands() and instances() never show the lists of an
    // earlier call.
    commands_.clear();
    instances_.clear();
    if (pipeline == nullptr || g.sceneVertexBuffer == nullptr || g.sceneIndexBuffer == nullptr)
        return;
    const LayerItems* layers = viewportTechniqueItems(Backend::getViewportData().entity, QvRenderTechnique::kWireframe);
    if (layers == nullptr)
        return;
    for (QvRenderLayer layer : kLayerDrawOrder) {
        const auto found = layers->find(layer);
        if (found == layers->end() || found->second.empty())
            continue;
        layerItems_.assign(found->second.begin(), found->second.end());
        appendInstancedItems(layerItems_, commands_, instances_);
    }
    if (commands_.empty() || instances_.empty())
        return;
    if (!storage.upload(program, instances_))
        return;
    program.writeUbo(Backend::getViewportData());
    if (!storage.bind(pass))
        return;
    QvGpuRenderPassSetPipeline(pass, pipeline);
    // firstInstance counts from the start of the whole array, so the instances of a skipped
    // command must stay in place or later commands would draw the wrong ones.
    for (const Backend::DrawCommand& command : commands_)
        if (command.lineFlag != 0)
            drawMeshInstances(pass, command.meshIndex, std::uint32_t(command.instanceCount),
                              std::uint32_t(command.firstInstance));
}

} // namespace Quorvel::Renderer3D::WebGPU
