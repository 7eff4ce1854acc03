/*
 * Sorts the viewport's render items into shaded geometry and three kinds of shadow matte, packs
 * their instances into one storage buffer and records the indexed draws. prepareInstances fills
 * the process-wide draw lists that the draw methods and the camera block read later in the frame.
 * drawMatteDepth lays down the depth of the occluding mattes, then draw adds the shaded items and
 * lastly the mattes' shadows, so both must run in passes that share one depth buffer. Dirty flags
 * in the shared state tell when a buffer behind the bind group was replaced. The scene's vertex
 * and index buffers are uploaded separately by syncSceneVertexIndexBuffers.
 */
#include "render/webgpu/scene_pass.h"

#include "foundation/registry/globals.h"
#include "records/render_records.h"
#include "render/draw_commands.h"
#include "render/frame_preparation.h"
#include "render/render_backend.h"
#include "render/webgpu/fluid_surface.h"
#include "render/webgpu/mesh_pipeline.h"
#include "render/webgpu/webgpu_state.h"
#include "scene/host/option_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Quorvel::Renderer3D::WebGPU {

namespace {

constexpr std::uint64_t kCameraBytes = 368;
// Stride of one record in the instance buffer. The upload multiplies the instance count by it, so
// it has to equal the size of Backend::Instance.
constexpr std::uint64_t kInstanceBytes = 96;
// Floor for the buffer size, so that even an empty scene has an instance buffer to put in the bind
// group.
constexpr std::uint64_t kMinimumInstances = 64;

// CPU side of the uniform block at binding 0. The members are groups of four 4-byte values or 4x4
// matrices, so no padding falls between them: 64 + 9 * 16 + 64 + 6 * 16 = 368 bytes. A change of
// order or size here needs the same change in the shader's block.
struct Camera {
    float projectionView[16];
    float lightDirection[4];
    std::uint32_t material[4];
    std::uint32_t shadowFlags[4];
    std::uint32_t environment[4];
    float shadowBiases[4];
    float pbrParams[4];
    float viewPos[4];
    float lightColor[4];
    float phongStrengths[4];
    float viewMatrix[16];
    float bgSky[4];
    float bgHorizon[4];
    float bgGround[4];
    float fluidPlane[4];
    float fluidColor[4];
    float viewport[4];
};
static_assert(sizeof(Camera) == kCameraBytes);

// Fills a four-component slot from three values; the fourth is set to zero, so anything stored
// there has to be written after this call.
void rgbInto(float* out, float r, float g, float b) {
    out[0] = r;
    out[1] = g;
    out[2] = b;
    out[3] = 0.0f;
}

// The draw lists of the frame: the items by kind of matte, and the commands over one instance array.
struct DrawLists {
    // An occluding matte goes to matte or flatMatte, a matte that does not occlude goes to
    // openMatte.
    std::vector<RenderItem> nonMatte, matte, openMatte, flatMatte;
    std::vector<Backend::Instance> instances;
    // The commands' firstInstance values index the shared instances array. allMattes repeats the
    // three matte lists in the order in which they were appended.
    std::vector<Backend::DrawCommand> shaded, matteDepth, openMatteCmds, flatMatteCmds, allMattes;
    // Working space of appendMatteList, which empties it itself before each use; clear therefore
    // leaves it alone.
    std::vector<Backend::DrawCommand> scratchCommands;
    std::vector<Backend::Instance> scratchInstances;

    void clear() {
        for (auto* items : {&nonMatte, &matte, &openMatte, &flatMatte})
            items->clear();
        for (auto* commands : {&shaded, &matteDepth, &openMatteCmds, &flatMatteCmds, &allMattes})
            commands->clear();
        instances.clear();
    }
};

// One set per process, as there is one scene pass per device; the lists keep their storage across frames.
DrawLists& lists() {
    static DrawLists drawLists;
    return drawLists;
}

// Builds one variant of the scene pipeline; the variants differ in fragment stage, depth write,
// depth test, bias, colour write and blending. The entry name has to be the one its fragment
// module was loaded for. A missing module gives a null pipeline, which the draw methods test for.
QvGpuRenderPipeline createScenePipeline(const char* label, QvGpuPipelineLayout layout, QvGpuShaderModule vertex,
                                        QvGpuShaderModule fragment, const char* entry, bool depthWrite,
                                        QvGpuCompare compare, bool bias, bool writeColour, bool matteBlend) {
    State& g = state();
    if (vertex == nullptr || fragment == nullptr)
        return nullptr;
    const std::array<QvGpuVertexAttribute, 2> attributes{QvGpuVertexAttribute{QvGpuVertexFormat_Float32x3, 0, 0},
                                                         QvGpuVertexAttribute{QvGpuVertexFormat_Float32x3, 12, 1}};
    // The stride is 48 bytes although just the two float triples at offsets 0 and 12 are read; the
    // last 24 bytes of each vertex are stepped over. The records uploaded by
    // syncSceneVertexIndexBuffers must keep this stride and these two offsets.
    const QvGpuVertexBufferLayout vertexLayout{48, QvGpuStepMode_Vertex, 2, attributes.data()};
    QvGpuDepthStencilState depth{};
    depth.format = g.depthFormat;
    depth.depthWrite = depthWrite ? 1 : 0;
    depth.depthCompare = compare;
    depth.stencilFront =
        depth.stencilBack = {QvGpuCompare_Always, QvGpuStencilOp_Keep, QvGpuStencilOp_Keep, QvGpuStencilOp_Keep};
    depth.stencilReadMask = depth.stencilWriteMask = 0xFFFFFFFF;
    // A positive bias moves the fragments away from the viewer under the Less tests used here, so
    // a matte lying in the same plane as a shaded surface loses to it instead of flickering. The
    // slope term adds more for surfaces seen at a grazing angle.
    if (bias) {
        depth.depthBias = 32;
        depth.depthBiasSlopeScale = 4.0f;
    }
    // Premultiplied over a background of the device's own; in a host the matte's output replaces the pixel, so the
    // darkness travels to the host's compositor as alpha.
    const QvGpuBlendState over{{QvGpuBlendOp_Add, QvGpuBlendFactor_One, QvGpuBlendFactor_OneMinusSrcAlpha},
                               {QvGpuBlendOp_Add, QvGpuBlendFactor_One, QvGpuBlendFactor_OneMinusSrcAlpha}};
    // With blending on, a matte output of (0, 0, 0, 0.4) over a background of 0.5 gives 0 + 0.5 *
    // (1 - 0.4) = 0.3. A write mask of 0 turns the pipeline into a depth-only one while it still
    // matches the pass's colour target.
    const QvGpuColorTarget target{g.hdrFormat, matteBlend && g.surface != nullptr ? &over : nullptr,
                                  writeColour ? std::uint32_t(QvGpuColorWrite_All) : 0u};
    return createMeshPipeline({.label = label,
                               .layout = layout,
                               .vertexModule = vertex,
                               .fragmentModule = fragment,
                               .fragmentEntry = entry,
                               .vertexLayout = &vertexLayout,
                               .cullMode = QvGpuCullMode_Back,
                               .depthStencil = &depth,
                               .target = target});
}

// Sorts the items by mesh and appends their commands and instances behind those already there.
void appendMatteList(std::vector<RenderItem>& items, std::vector<Backend::DrawCommand>& own, DrawLists& l) {
    if (items.empty())
        return;
    // Brings items of the same mesh next to each other before the commands are built, so that they
    // can share an instanced draw.
    Backend::sortRenderItemsByMeshIndex(items);
    l.scratchCommands.clear();
    l.scratchInstances.clear();
    Backend::createDrawCommands(items, l.scratchCommands, l.scratchInstances);
    // Has to be read before the instances are appended. The scratch commands count from 0, so with
    // 10 instances already stored, commands starting at 0 and 3 are moved to 10 and 13.
    const auto base = static_cast<std::int32_t>(l.instances.size());
    for (Backend::DrawCommand& command : l.scratchCommands)
        command.firstInstance += base;
    l.instances.insert(l.instances.end(), l.scratchInstances.begin(), l.scratchInstances.end());
    l.allMattes.insert(l.allMattes.end(), l.scratchCommands.begin(), l.scratchCommands.end());
    own.insert(own.end(), l.scratchCommands.begin(), l.scratchCommands.end());
}

} // namespace

ScenePass::ScenePass() {
    // The position in this list is the index into modules, and the pipelines below pick their
    // stages by that number: 0 is the vertex stage, 1 to 5 are fragment stages. A new entry has to
    // go at the end or the indices below must follow.
    static constexpr std::array<const char*, 6> kEntries{
        "vs_main", "fs_main", "fs_matte_depth", "fs_shadow_matte", "fs_flat_matte_depth", "fs_flat_shadow_matte"};
    for (std::size_t i = 0; i < kEntries.size(); ++i) {
        modules[i] = loadShader("wgpu_scene", kEntries[i], "SceneWGSL");
        // Modules loaded before the failure stay in the array and are released by the destructor.
        if (modules[i] == nullptr)
            return;
    }
    using T = QvGpuSampleType;
    using D = QvGpuViewDimension;
    const std::uint32_t both = QvGpuShaderStage_Vertex | QvGpuShaderStage_Fragment;
    // Binding numbers, kinds and count have to agree with the entries in rebuildBindGroup and with
    // the shader. Textures 11 and 13 are declared unfilterable, which is why they go with the
    // non-filtering sampler at 12; WebGPU rejects a filtering sampler on such textures.
    const std::array<QvGpuBindGroupLayoutEntry, 14> entries{
        uniformEntry(0, both),
        storageEntry(1, both),
        storageEntry(2, QvGpuShaderStage_Fragment),
        storageEntry(3, QvGpuShaderStage_Fragment),
        storageEntry(4, QvGpuShaderStage_Fragment),
        storageEntry(5, QvGpuShaderStage_Fragment),
        textureEntry(6, T::QvGpuSampleType_Float, D::QvGpuViewDimension_Cube),
        textureEntry(7, T::QvGpuSampleType_Float, D::QvGpuViewDimension_Cube),
        textureEntry(8, T::QvGpuSampleType_Float, D::QvGpuViewDimension_2D),
        samplerEntry(9, QvGpuBindingType_FilteringSampler),
        textureEntry(10, T::QvGpuSampleType_Float, D::QvGpuViewDimension_2DArray),
        textureEntry(11, T::QvGpuSampleType_UnfilterableFloat, D::QvGpuViewDimension_2D),
        samplerEntry(12, QvGpuBindingType_NonFilteringSampler),
        textureEntry(13, T::QvGpuSampleType_UnfilterableFloat, D::QvGpuViewDimension_2D)};
    bindGroupLayout = createBindGroupLayout("SceneBGL", std::uint32_t(entries.size()), entries.data());
    pipelineLayout = createPipelineLayout("ScenePipelineLayout", bindGroupLayout);
    if (pipelineLayout == nullptr)
        return;
    QvGpuShaderModule vs = modules[0];
    pipelines[kScene] = createScenePipeline("ScenePipeline", pipelineLayout, vs, modules[1], "fs_main", true,
                                            QvGpuCompare_Less, false, true, false);
    if (pipelines[kScene] == nullptr)
        return;
    // The two depth variants write depth and no colour. They run first, from drawMatteDepth, and
    // leave the nearest occluding matte surface in the depth buffer.
    pipelines[kShadowMatteDepth] = createScenePipeline("ShadowMatteDepthPipeline", pipelineLayout, vs, modules[2],
                                                       "fs_matte_depth", true, QvGpuCompare_Less, false, false, false);
    pipelines[kShadowMatteFlatDepth] =
        createScenePipeline("ShadowMatteFlatDepthPipeline", pipelineLayout, vs, modules[4], "fs_flat_matte_depth", true,
                            QvGpuCompare_Less, false, false, false);
    // Tests with LessEqual and writes no depth: where the matte's own depth from drawMatteDepth is
    // still in place, the equal fragment passes. Overlapping matte surfaces therefore darken a
    // pixel through the front one, and a plain Less would reject them all.
    pipelines[kShadowMatte] = createScenePipeline("ShadowMattePipeline", pipelineLayout, vs, modules[3],
                                                  "fs_shadow_matte", false, QvGpuCompare_LessEqual, false, true, true);
    // Open mattes have no depth pass, so there is no stored depth of their own to equal. They use
    // Less with the bias and leave the depth buffer unchanged, which means they hide nothing
    // behind them.
    pipelines[kShadowMatteOpen] = createScenePipeline("ShadowMatteOpenPipeline", pipelineLayout, vs, modules[3],
                                                      "fs_shadow_matte", false, QvGpuCompare_Less, true, true, true);
    pipelines[kShadowMatteFlat] =
        createScenePipeline("ShadowMatteFlatPipeline", pipelineLayout, vs, modules[5], "fs_flat_shadow_matte", false,
                            QvGpuCompare_LessEqual, false, true, true);
    // Created last, so its presence implies that the shaders, the layout and the main pipeline
    // exist. rebuildBindGroup refuses to run without it.
    cameraBuffer = createBufferWithData(QvGpuBufferUsage_Uniform, nullptr, kCameraBytes, "SceneCameraUBO");
}

ScenePass::~ScenePass() {
    releaseHandle(bindGroup);
    for (QvGpuRenderPipeline& pipeline : pipelines)
        releaseHandle(pipeline);
    releaseHandle(pipelineLayout);
    releaseHandle(bindGroupLayout);
    releaseHandle(cameraBuffer);
    for (QvGpuShaderModule& module : modules)
        releaseHandle(module);
    releaseHandle(instanceBuffer);
}

bool ScenePass::ensureInstanceCapacity(std::uint64_t count) {
    State& g = state();
    // The buffer does not shrink. A request for 10 instances on a fresh pass makes room for 64, a
    // later one for 65 makes a new buffer of exactly 65, and a count of 0 still creates the first
    // buffer.
    if (instanceBuffer != nullptr && instanceCapacity >= count)
        return false;
    releaseHandle(instanceBuffer);
    // Stays 0 when the creation below fails, so the next call tries again.
    instanceCapacity = 0;
    const std::uint64_t capacity = std::max(count, kMinimumInstances);
    instanceBuffer =
        createBufferWithData(QvGpuBufferUsage_Storage, nullptr, capacity * kInstanceBytes, "SceneInstanceSBO");
    if (instanceBuffer != nullptr)
        instanceCapacity = capacity;
    // The new buffer has to replace the old one in both bind groups that the flags stand for.
    // prepareInstances looks at the scene flag straight after this call, before it uploads.
    g.sceneBindGroupDirty = true;
    g.gbufferBindGroupDirty = true;
    return true;
}

void ScenePass::rebuildBindGroup() {
    State& g = state();
    // An incomplete set leaves both the old group and the dirty flag as they are, so a later call
    // tries again. The four shadow buffers are part of the set even with shadows off, which is why
    // ensureShadowBuffersExist makes them without data.
    if (bindGroupLayout == nullptr || cameraBuffer == nullptr || instanceBuffer == nullptr ||
        g.shadowSceneNodes == nullptr || g.shadowMeshNodes == nullptr || g.shadowInstances == nullptr ||
        g.shadowTriangles == nullptr || g.irradiance.view == nullptr || g.prefilter.view == nullptr ||
        g.brdfLut.view == nullptr || g.environmentSampler == nullptr || g.matcapAtlas.view == nullptr ||
        g.shadowVisibility.view == nullptr || g.shadowSampler == nullptr || g.ssao.view == nullptr)
        return;
    releaseHandle(bindGroup);
    // The buffers are bound over their whole capacity, not over the records in use, so a changed
    // count within the capacity needs no new group: 64 instances bind 64 * 96 = 6144 bytes. The
    // factors 32, 32, 80 and 48 have to equal the record sizes in the ensureShadow functions.
    const std::array<QvGpuBindGroupEntry, 14> bound{
        QvGpuBindGroupEntry{0, cameraBuffer, 0, kCameraBytes, nullptr, nullptr},
        QvGpuBindGroupEntry{1, instanceBuffer, 0, instanceCapacity * kInstanceBytes, nullptr, nullptr},
        QvGpuBindGroupEntry{2, g.shadowSceneNodes, 0, g.shadowSceneNodeCapacity * 32, nullptr, nullptr},
        QvGpuBindGroupEntry{3, g.shadowMeshNodes, 0, g.shadowMeshNodeCapacity * 32, nullptr, nullptr},
        QvGpuBindGroupEntry{4, g.shadowInstances, 0, g.shadowInstanceCapacity * 80, nullptr, nullptr},
        QvGpuBindGroupEntry{5, g.shadowTriangles, 0, g.shadowTriangleCapacity * 48, nullptr, nullptr},
        QvGpuBindGroupEntry{6, nullptr, 0, 0, nullptr, g.irradiance.view},
        QvGpuBindGroupEntry{7, nullptr, 0, 0, nullptr, g.prefilter.view},
        QvGpuBindGroupEntry{8, nullptr, 0, 0, nullptr, g.brdfLut.view},
        QvGpuBindGroupEntry{9, nullptr, 0, 0, g.environmentSampler, nullptr},
        QvGpuBindGroupEntry{10, nullptr, 0, 0, nullptr, g.matcapAtlas.view},
        QvGpuBindGroupEntry{11, nullptr, 0, 0, nullptr, g.shadowVisibility.view},
        QvGpuBindGroupEntry{12, nullptr, 0, 0, g.shadowSampler, nullptr},
        QvGpuBindGroupEntry{13, nullptr, 0, 0, nullptr, g.ssao.view}};
    const QvGpuBindGroupDescriptor descriptor{"SceneBindGroup", bindGroupLayout, 14, bound.data()};
    bindGroup = QvGpuDeviceCreateBindGroup(g.device, &descriptor);
    // Cleared even when the device returned no group; the null checks in drawMatteDepth and draw
    // start another attempt in that case.
    g.sceneBindGroupDirty = false;
}

void ScenePass::prepareInstances() {
    State& g = state();
    DrawLists& l = lists();
    // Comes before the early returns, so a frame without a valid viewport or without shaded items
    // draws nothing instead of repeating the last frame's commands.
    l.clear();
    const QvEntity viewport = Backend::getViewportData().entity;
    if (!QvGlobals->valid(viewport))
        return;
    auto* drawLists = QvGlobals->try_get<QvRenderItemLists>(viewport);
    if (drawLists == nullptr)
        return;
    const auto technique = drawLists->find(QvRenderTechnique::kShaded);
    if (technique == drawLists->end())
        return;
    const auto layer = technique->second.find(QvRenderLayer::kInside);
    if (layer == technique->second.end())
        return;
    // The flat mark counts only for occluding mattes; a matte that does not occlude goes to
    // openMatte whether it is flat or not.
    for (const RenderItem& item : layer->second) {
        if (!item.matte)
            l.nonMatte.push_back(item);
        else if (item.occlude)
            (item.flat ? l.flatMatte : l.matte).push_back(item);
        else
            l.openMatte.push_back(item);
    }
    // Shaded items go first, into the just emptied arrays, so their commands need no offset. The
    // mattes follow in the same instance array.
    Backend::sortRenderItemsByMeshIndex(l.nonMatte);
    Backend::createDrawCommands(l.nonMatte, l.shaded, l.instances);
    appendMatteList(l.matte, l.matteDepth, l);
    appendMatteList(l.openMatte, l.openMatteCmds, l);
    appendMatteList(l.flatMatte, l.flatMatteCmds, l);
    // The order of the next three steps matters: growing may replace the buffer and mark the group
    // dirty, the rebuild then binds the new buffer, and the write fills it. Writing first would
    // put the instances into a buffer about to be released.
    ensureInstanceCapacity(l.instances.size());
    if (g.sceneBindGroupDirty)
        rebuildBindGroup();
    if (!l.instances.empty() && instanceBuffer != nullptr)
        QvGpuQueueWriteBuffer(g.queue, instanceBuffer, 0, l.instances.data(), l.instances.size() * kInstanceBytes);
}

bool ScenePass::bindShared(QvGpuRenderPass pass) const {
    const State& g = state();
    // Everything is checked before the first call on the pass, so a false result leaves the pass's
    // state untouched.
    if (g.sceneVertexBuffer == nullptr || g.sceneIndexBuffer == nullptr || bindGroup == nullptr)
        return false;
    QvGpuRenderPassSetBindGroup(pass, 0, bindGroup, 0, nullptr);
    QvGpuRenderPassSetVertexBuffer(pass, 0, g.sceneVertexBuffer, 0, QvGpuBufferGetSize(g.sceneVertexBuffer));
    QvGpuRenderPassSetIndexBuffer(pass, g.sceneIndexBuffer, QvGpuIndexFormat_Uint32, 0,
                                  QvGpuBufferGetSize(g.sceneIndexBuffer));
    return true;
}

void ScenePass::drawList(QvGpuRenderPass pass, const std::vector<Backend::DrawCommand>& commands) const {
    const auto* table = QvGlobals->ctx().find<QvRenderMeshTable>();
    if (table == nullptr)
        return;
    for (const Backend::DrawCommand& command : commands) {
        // The index is checked against the present table because the commands carry just a slot
        // number. The lines are left out since the pipelines here expect mesh triangles.
        if (command.meshIndex < 0 || std::size_t(command.meshIndex) >= table->entries.size() || command.lineFlag != 0)
            continue;
        const QvRenderMeshEntry& mesh = table->entries[std::size_t(command.meshIndex)];
        if (mesh.indexCount == 0)
            continue;
        // vertexOffset is added to every index, so a mesh's indices count from its own first
        // vertex: with an offset of 500, index 3 fetches vertex 503. The instance index starts at
        // firstInstance, which is why appendMatteList shifts it into the shared array.
        QvGpuRenderPassDrawIndexed(pass, mesh.indexCount, std::uint32_t(command.instanceCount), mesh.indexOffset,
                                   std::int32_t(mesh.vertexOffset), std::uint32_t(command.firstInstance));
    }
}

// Writes the depth of the occluding mattes before the shaded items are drawn, so that shaded
// surfaces behind a matte fail the depth test. The camera block is not written here: draw writes
// it through the queue, and that reaches these draws too as long as it happens before the command
// buffer is submitted.
void ScenePass::drawMatteDepth(QvGpuRenderPass pass) {
    State& g = state();
    const DrawLists& l = lists();
    // Both depth pipelines are required, even when just one kind of matte is in the lists.
    if ((l.matteDepth.empty() && l.flatMatteCmds.empty()) || pipelines[kShadowMatteDepth] == nullptr ||
        pipelines[kShadowMatteFlatDepth] == nullptr)
        return;
    if (g.sceneBindGroupDirty || bindGroup == nullptr)
        rebuildBindGroup();
    if (!bindShared(pass))
        return;
    if (!l.matteDepth.empty()) {
        QvGpuRenderPassSetPipeline(pass, pipelines[kShadowMatteDepth]);
        drawList(pass, l.matteDepth);
    }
    if (!l.flatMatteCmds.empty()) {
        QvGpuRenderPassSetPipeline(pass, pipelines[kShadowMatteFlatDepth]);
        drawList(pass, l.flatMatteCmds);
    }
}

// Gathers the view, light, material, background and fluid values of the frame into one block and
// sends it whole. It reads the draw lists and the shadow flags, so prepareInstances and
// prepareShadowBvhSbos have to run earlier in the frame for these to be current.
void ScenePass::writeCamera() const {
    const State& g = state();
    if (cameraBuffer == nullptr || g.queue == nullptr)
        return;
    const Backend::ViewportData& viewport = Backend::getViewportData();
    const Backend::FrameContext& frame = Backend::getFrameContext();
    const auto* options = QvGlobals->ctx().find<QvOptionCache>();
    const QvOptionCache defaults;
    // Without an option cache in the registry, the defaults of a fresh one apply.
    const QvOptionCache& o = options != nullptr ? *options : defaults;
    // Zeroed first, so slots not set below reach the shader as 0; without a fluid, its plane and
    // colour are all zeros.
    Camera c{};
    std::memcpy(c.projectionView, viewport.viewProjection.data(), 64);
    std::array<float, 3> light = Backend::getLightDirection();
    const float length = std::sqrt(light[0] * light[0] + light[1] * light[1] + light[2] * light[2]);
    // A direction of almost zero length is passed on as it is, because dividing by its length
    // would give infinities or NaN.
    if (length > 1e-6f)
        for (float& v : light)
            v /= length;
    rgbInto(c.lightDirection, light[0], light[1], light[2]);
    c.material[0] = frame.lightingModel;
    const std::int32_t layers = std::int32_t(g.matcapLayers);
    // Index 2 selects layer 1 and so on, limited to the last layer: with 3 layers, 2 gives 1 and 9
    // gives 2. Indices below 2 give layer 0. The test for layers comes first because std::clamp
    // needs an upper bound that is not below the lower one.
    c.material[1] = o.matcapIndex >= 2 && layers > 0 ? std::uint32_t(std::clamp(o.matcapIndex - 1, 0, layers - 1)) : 0;
    c.material[2] = o.blendMapCapWithMarkerColor ? 1 : 0;
    const bool shadows = frame.drawShadows != 0 && !g.shadowDataEmpty && !g.shadowDataOverLimit;
    // Carries the instance count of the draw lists, mattes included, and doubles as the switch: 0
    // means no shadows, be it by the frame's setting, for lack of data or because the data passed
    // the device limit.
    c.shadowFlags[0] = shadows ? std::uint32_t(lists().instances.size()) : 0;
    c.environment[0] = std::uint32_t(frame.environment);
    // Follows the same condition as the blend state in createScenePipeline, so the shader knows
    // when its matte output replaces the pixel instead of being blended.
    c.environment[1] = g.surface == nullptr ? 1 : 0;
    c.shadowBiases[0] = 0.05f;
    c.shadowBiases[1] = 0.05f;
    c.shadowBiases[2] = 1000.0f;
    c.shadowBiases[3] = Backend::getShadowMode() == kRaytracedSoft ? 16.0f : 1.0f;
    // Keeps both values off exact 0 and 1: a metallic of 0 becomes 0.0001 and a roughness of 1
    // becomes 0.9999.
    c.pbrParams[0] = float(std::clamp(frame.pbrMetallic, 0.0001, 0.9999));
    c.pbrParams[1] = float(std::clamp(frame.pbrRoughness, 0.0001, 0.9999));
    c.pbrParams[2] = float(frame.tonemap);
    // The size is in hundredths and at least 1, so 50 gives 0.5 and 0 gives 0.01 rather than a
    // light without extent.
    c.pbrParams[3] = float(std::max(frame.lightSize, 1)) / 100.0f;
    // Element 3 of the inverse view is its translation, which is the eye position in world space.
    for (std::size_t i = 0; i < 3; ++i)
        c.viewPos[i] = viewport.inverseView[3][i];
    c.viewPos[3] = 1.0f;
    rgbInto(c.lightColor, frame.lightColor[0], frame.lightColor[1], frame.lightColor[2]);
    rgbInto(c.phongStrengths, frame.lightAmbientStrength, frame.lightDiffuseStrength, frame.lightSpecularStrength);
    std::memcpy(c.viewMatrix, viewport.view.data(), 64);
    rgbInto(c.bgSky, frame.backgroundSky.r, frame.backgroundSky.g, frame.backgroundSky.b);
    rgbInto(c.bgHorizon, frame.backgroundHorizon.r, frame.backgroundHorizon.g, frame.backgroundHorizon.b);
    rgbInto(c.bgGround, frame.backgroundGround.r, frame.backgroundGround.g, frame.backgroundGround.b);
    const FluidSurface fluid = getFluidSurface();
    if (fluid.present) {
        c.fluidPlane[0] = fluid.normal[0];
        c.fluidPlane[1] = fluid.normal[1];
        c.fluidPlane[2] = fluid.normal[2];
        c.fluidPlane[3] = fluid.offset;
        c.fluidColor[0] = fluid.colour[0];
        c.fluidColor[1] = fluid.colour[1];
        c.fluidColor[2] = fluid.colour[2];
        c.fluidColor[3] = fluid.tint;
    }
    c.viewport[0] = float(g.depth.width);
    c.viewport[1] = float(g.depth.height);
    QvGpuQueueWriteBuffer(g.queue, cameraBuffer, 0, &c, sizeof c);
}

// Records the shaded items first and the mattes after them, so that the mattes' shadows are tested
// against the finished scene depth and blended over its colours.
void ScenePass::draw(QvGpuRenderPass pass) {
    State& g = state();
    const DrawLists& l = lists();
    if (g.sceneBindGroupDirty)
        rebuildBindGroup();
    // Runs ahead of the early returns, so the camera buffer is refreshed even when this pass has
    // nothing to draw.
    writeCamera();
    // Catches a missing group whose dirty flag is already clear, as after a creation that returned
    // null.
    if (bindGroup == nullptr && instanceBuffer != nullptr)
        rebuildBindGroup();
    const bool shadedWork = pipelines[kScene] != nullptr && !l.shaded.empty();
    // With mattes present, the shaded draws share one bindShared with them; the group and buffers
    // stay bound while the pipelines change, as all variants use the same layout.
    if (pipelines[kShadowMatte] != nullptr && !l.allMattes.empty()) {
        if (!bindShared(pass))
            return;
        if (shadedWork) {
            QvGpuRenderPassSetPipeline(pass, pipelines[kScene]);
            drawList(pass, l.shaded);
        }
        // These commands were also drawn by drawMatteDepth with the same vertex stage and
        // instances, which is what makes the depths equal for the LessEqual test.
        if (!l.matteDepth.empty()) {
            QvGpuRenderPassSetPipeline(pass, pipelines[kShadowMatte]);
            drawList(pass, l.matteDepth);
        }
        if (pipelines[kShadowMatteOpen] != nullptr && !l.openMatteCmds.empty()) {
            QvGpuRenderPassSetPipeline(pass, pipelines[kShadowMatteOpen]);
            drawList(pass, l.openMatteCmds);
        }
        if (pipelines[kShadowMatteFlat] != nullptr && !l.flatMatteCmds.empty()) {
            QvGpuRenderPassSetPipeline(pass, pipelines[kShadowMatteFlat]);
            drawList(pass, l.flatMatteCmds);
        }
        return;
    }
    if (!shadedWork || !bindShared(pass))
        return;
    QvGpuRenderPassSetPipeline(pass, pipelines[kScene]);
    drawList(pass, l.shaded);
}

// The reference points into the shared lists: prepareInstances replaces the contents, and the
// commands fit the instance buffer of that same call.
const std::vector<Backend::DrawCommand>& ScenePass::shadedDrawCommands() const {
    return lists().shaded;
}

const std::vector<Backend::DrawCommand>& ScenePass::matteDrawCommands() const {
    return lists().allMattes;
}

void syncSceneVertexIndexBuffers() {
    State& g = state();
    const auto* table = QvGlobals->ctx().find<QvRenderMeshTable>();
    if (!g.sceneGeometryDirty || table == nullptr || table->vertices.empty() || table->indices.empty() ||
        g.device == nullptr)
        return;
    // The buffers grow and do not shrink; a smaller scene is written to the front of the old
    // buffer. Since bindShared sets them per pass and they are in no bind group, replacing them
    // needs no dirty mark.
    const std::uint64_t vertexBytes = table->vertices.size() * sizeof(Vertex);
    if (g.sceneVertexBuffer == nullptr || vertexBytes > QvGpuBufferGetSize(g.sceneVertexBuffer)) {
        releaseHandle(g.sceneVertexBuffer);
        g.sceneVertexBuffer = createBufferWithData(QvGpuBufferUsage_Vertex, nullptr, vertexBytes, "SceneVtx");
    }
    const std::uint64_t indexBytes = table->indices.size() * sizeof(std::uint32_t);
    if (g.sceneIndexBuffer == nullptr || indexBytes > QvGpuBufferGetSize(g.sceneIndexBuffer)) {
        releaseHandle(g.sceneIndexBuffer);
        g.sceneIndexBuffer = createBufferWithData(QvGpuBufferUsage_Index, nullptr, indexBytes, "SceneIdx");
    }
    // Leaves the geometry marked dirty, so the next call tries the creation again.
    if (g.sceneVertexBuffer == nullptr || g.sceneIndexBuffer == nullptr)
        return;
    QvGpuQueueWriteBuffer(g.queue, g.sceneVertexBuffer, 0, table->vertices.data(), vertexBytes);
    QvGpuQueueWriteBuffer(g.queue, g.sceneIndexBuffer, 0, table->indices.data(), indexBytes);
    g.sceneGeometryDirty = false;
}

} // namespace Quorvel::Renderer3D::WebGPU
