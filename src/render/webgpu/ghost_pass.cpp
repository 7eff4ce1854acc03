/*
 * Turns the frame's ghost and shaded items into one instance array plus lists of draw commands
 * that index into it, then records those lists with three pipelines sharing one mesh program. The
 * constructor fixes the depth, stencil and blend state of each pipeline; the draw supplies the
 * stencil reference and the blend constant they depend on. The lists stay as members after a draw,
 * so the accessors can report what was built. Within a draw, instances are uploaded and bound
 * before the first command is recorded.
 */
#include "render/webgpu/ghost_pass.h"

#include "foundation/registry/globals.h"
#include "render/draw_commands.h"
#include "render/render_backend.h"
#include "render/webgpu/instanced_mesh_program.h"
#include "render/webgpu/webgpu_helpers.h"
#include "render/webgpu/webgpu_state.h"
#include "scene/host/option_cache.h"

#include <algorithm>
#include <cmath>

namespace Quorvel::Renderer3D::WebGPU {

namespace {

// Ghost and live body share a surface where the ghost coincides with it; the live body is pulled towards the
// camera so that it wins that tie.
constexpr std::int32_t kOriginalsDepthBias = -16;
constexpr float kOriginalsSlopeScale = -1.0f;

// std::clamp lets a NaN through, so anything not finite counts as transparent: 1.7 gives 1, NaN
// and infinity give 0.
float clampedAlpha(float alpha) {
    return std::isfinite(alpha) ? std::clamp(alpha, 0.0f, 1.0f) : 0.0f;
}

// The colour keeps its default: ghosts overwrite it afterwards, and live bodies are drawn with
// colour writes off.
Backend::Instance instanceOf(const RenderItem& item) {
    Backend::Instance instance;
    instance.model = Math::Matrix4<float>(item.transform);
    return instance;
}

} // namespace

// Clamped as a double before narrowing, so an option of 1e300 becomes 1 instead of overflowing the
// float.
float ghostOpacity(double option) {
    return std::isfinite(option) ? float(std::clamp(option, 0.0, 1.0)) : 0.0f;
}

GhostPass::GhostPass(const InstancedMeshProgram& meshProgram) : program(meshProgram) {
    // Weighs the ghost by the constant and the target by its complement: at 0.25 a pixel ends as a
    // quarter ghost and three quarters of what was there.
    const QvGpuBlendState constant{{QvGpuBlendOp_Add, QvGpuBlendFactor_Constant, QvGpuBlendFactor_OneMinusConstant},
                                   {QvGpuBlendOp_Add, QvGpuBlendFactor_Constant, QvGpuBlendFactor_OneMinusConstant}};
    InstancedPipelineSettings ghost;
    ghost.depthWrite = false;
    ghost.depthCompare = QvGpuCompare_Always;
    // Passing clears the mark, so a second triangle of the ghosts on the same pixel fails the
    // Equal test and does not blend again.
    ghost.stencil = {QvGpuCompare_Equal, QvGpuStencilOp_Keep, QvGpuStencilOp_Keep, QvGpuStencilOp_Zero};
    ghost.blend = &constant;
    pipeline = createInstancedPipeline(program, "GhostPipeline", ghost);

    InstancedPipelineSettings mask;
    mask.depthWrite = false;
    mask.depthCompare = QvGpuCompare_Always;
    // Writes the reference value whatever the depth, so ghosts are marked even behind other
    // geometry.
    mask.stencil = {QvGpuCompare_Always, QvGpuStencilOp_Replace, QvGpuStencilOp_Replace, QvGpuStencilOp_Replace};
    mask.writeMask = 0;
    maskPipeline = createInstancedPipeline(program, "GhostMaskPipeline", mask);

    InstancedPipelineSettings originals;
    originals.depthWrite = false;
    // Neither mask nor ghost writes depth, so the live body is tested against the depth already in
    // the pass and clears marks where it passes.
    originals.depthCompare = QvGpuCompare_LessEqual;
    originals.depthBias = kOriginalsDepthBias;
    originals.depthBiasSlopeScale = kOriginalsSlopeScale;
    originals.stencil = {QvGpuCompare_Always, QvGpuStencilOp_Keep, QvGpuStencilOp_Keep, QvGpuStencilOp_Zero};
    originals.writeMask = 0;
    originalsPipeline = createInstancedPipeline(program, "GhostOriginalsPipeline", originals);
}

GhostPass::~GhostPass() {
    releaseHandle(originalsPipeline);
    releaseHandle(maskPipeline);
    releaseHandle(pipeline);
}

void GhostPass::drawCommands(QvGpuRenderPass pass, QvGpuRenderPipeline with, const std::vector<Command>& list,
                             bool reversed) const {
    QvGpuRenderPassSetPipeline(pass, with);
    const auto one = [pass](const Command& command) {
        drawMeshInstances(pass, std::int32_t(command.meshIndex), 1, command.instance);
    };
    if (reversed)
        std::for_each(list.rbegin(), list.rend(), one);
    else
        std::for_each(list.begin(), list.end(), one);
}

// One value for all four channels, also logged for blendConstants().
void GhostPass::setBlendConstant(QvGpuRenderPass pass, float value) {
    const QvGpuColor colour{value, value, value, value};
    QvGpuRenderPassSetBlendConstant(pass, &colour);
    blendConstants_.push_back(value);
}

// The lists are emptied before the early returns, so the accessors show nothing stale after a draw
// that stopped there.
void GhostPass::draw(QvGpuRenderPass pass) {
    const State& g = state();
    instances_.clear();
    commands_.clear();
    layers_.clear();
    originals_.clear();
    ghosted_.clear();
    blendConstants_.clear();
    if (pipeline == nullptr || maskPipeline == nullptr || originalsPipeline == nullptr ||
        g.sceneVertexBuffer == nullptr || g.sceneIndexBuffer == nullptr)
        return;
    const auto* options = QvGlobals->ctx().find<QvOptionCache>();
    const QvOptionCache defaults;
    const QvOptionCache& o = options != nullptr ? *options : defaults;
    const bool perFrameLayers = o.ghostBlendMode == 1;
    const float opacity = ghostOpacity(o.ghostOpacity);

    for (const RenderItem& item : Backend::getGhostFrameRenderItems()) {
        const float a = clampedAlpha(item.color.a);
        Backend::Instance instance = instanceOf(item);
        // With alpha 0.4 and opacity 0.5, mode 1 blends the full colour at 0.2 and keeps 80 % of
        // the background; other modes cut the colour to 0.4, blend at 0.5 and keep half.
        const float scale = perFrameLayers ? 1.0f : a;
        instance.color = {item.color.r * scale, item.color.g * scale, item.color.b * scale, 1.0f};
        // The index is taken before the push, so it names the instance added next.
        const Command command{std::uint32_t(item.meshIndex), std::uint32_t(instances_.size())};
        instances_.push_back(instance);
        commands_.push_back(command);
        ghosted_.insert(item.entity);
        if (!perFrameLayers)
            continue;
        auto layer =
            std::find_if(layers_.begin(), layers_.end(), [&item](const Layer& l) { return l.key == item.ghostGroup; });
        if (layer == layers_.end()) {
            layers_.push_back(Layer{item.ghostGroup, a, {}});
            // The push may move the vector's storage, so the iterator is taken anew.
            layer = layers_.end() - 1;
        }
        layer->commands.push_back(command);
    }
    if (commands_.empty())
        return;
    // Live bodies go behind the ghosts in the same array; those without a ghost this frame have no
    // marks to clear.
    for (const RenderItem& item : Backend::getShadedRenderItems()) {
        if (item.matte || item.isLine != 0 || ghosted_.count(item.entity) == 0)
            continue;
        originals_.push_back(Command{std::uint32_t(item.meshIndex), std::uint32_t(instances_.size())});
        instances_.push_back(instanceOf(item));
    }
    if (!storage.upload(program, instances_))
        return;
    program.writeUbo(Backend::getViewportData());
    if (!storage.bind(pass))
        return;
    // In mode 1 each layer replaces this before drawing, yet it stays first in the log: opacity
    // 0.8 with layers 0.5 and 0.25 logs 0.8, 0.4, 0.2.
    setBlendConstant(pass, opacity);
    // Serves both the mask's Replace and the ghost's Equal.
    QvGpuRenderPassSetStencilReference(pass, 1);
    if (perFrameLayers) {
        // A layer's blend clears the marks its mask left, so the next layer starts from none and
        // may blend over the same pixels.
        for (const Layer& layer : layers_) {
            setBlendConstant(pass, layer.alpha * opacity);
            drawCommands(pass, maskPipeline, layer.commands, false);
            drawCommands(pass, originalsPipeline, originals_, false);
            drawCommands(pass, pipeline, layer.commands, false);
        }
        return;
    }
    drawCommands(pass, maskPipeline, commands_, false);
    drawCommands(pass, originalsPipeline, originals_, false);
    // Here all ghosts share one set of marks and the first drawn takes a pixel; walking backwards
    // lets the last item of the list win.
    drawCommands(pass, pipeline, commands_, true);
}

} // namespace Quorvel::Renderer3D::WebGPU
