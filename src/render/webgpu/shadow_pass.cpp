/*
 * Renders world normals, positions and depth of the scene to textures, then runs four compute
 * kernels over them to trace soft shadows into a visibility image. The constructor builds the
 * raster pipeline and, if that succeeds, the compute side. ensureTextures has to have made the
 * images before either draw can do work, and drawGbuffer has to be recorded ahead of drawShadow,
 * whose kernels read its output. Images, sampler, noise and the shadow bind group sit in the
 * shared state, where dirty flags tell the draws to rebuild a group. A missing resource makes a
 * draw return without recording anything.
 */
#include "render/webgpu/shadow_pass.h"

#include "render/frame_preparation.h"
#include "render/raytracing.h"
#include "render/render_backend.h"
#include "render/shadow_setup.h"
#include "render/webgpu/scene_pass.h"
#include "render/webgpu/webgpu_state.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace Quorvel::Renderer3D::WebGPU {

namespace {

constexpr std::uint64_t kCameraBytes = 368;
// Multiplied by the scene pass's instance capacity to give the bound range, so it has to equal the
// record size that buffer was made with; a larger value would bind past its end.
constexpr std::uint64_t kInstanceBytes = 96;
// This and the next two formats serve both the pipeline's targets and the images made in
// ensureTextures. WebGPU rejects a render pass whose attachments differ from its pipeline's
// formats, so both uses have to stay in step.
constexpr QvGpuTextureFormat kNormalFormat = QvGpuTextureFormat_RGBA16Float;
constexpr QvGpuTextureFormat kPositionFormat = QvGpuTextureFormat_RGBA32Float;
constexpr QvGpuTextureFormat kDepthFormat = QvGpuTextureFormat_Depth32Float;
constexpr QvGpuTextureFormat kVisibilityFormat = QvGpuTextureFormat_R32Float;
constexpr std::uint64_t kShadowUboBytes = 128;
constexpr std::uint64_t kRayCountBytes = 12;
constexpr std::uint32_t kTile = 32;
// Pixels per side that drawShadow counts for one workgroup of the per-pixel kernels. It has to
// agree with the workgroup size in the shader, or part of the image is left out or covered twice.
constexpr std::uint32_t kGroup = 8;
constexpr std::uint32_t kNoiseSide = 64;
// Bytes from one staging row to the next: 64 hold texels and the other 192 stay zero.
constexpr std::uint32_t kNoisePitch = 256;

// In the order of the Kernel enum, because one index picks the entry point, the label, the module
// and the pipeline. A new kernel needs its place in the enum, here and in the labels.
constexpr std::array<const char*, ShadowPass::kKernelCount> kEntries{"cs_single_ray", "cs_tile_mean",
                                                                     "cs_compute_sample_count", "cs_additional_rays"};
constexpr std::array<const char*, ShadowPass::kKernelCount> kPipelineLabels{
    "ShadowSingleRayPipe", "ShadowTileMeanPipe", "ShadowSampleCountPipe", "ShadowAdditionalRaysPipe"};

// Uniform block for the kernels: the matrix takes bytes 0 to 63 and the four-component fields
// start at 64, 80, 96 and 112. Since all of them are 16 bytes wide, the C++ layout meets the
// uniform alignment rules without padding; a lone scalar or a three-float field would break that.
struct ShadowUniforms {
    float invProjView[16];
    float lightDirection[4];
    std::uint32_t viewport[4];
    float shadowParams[4];
    std::uint32_t sampleMeta[4];
};
static_assert(sizeof(ShadowUniforms) == kShadowUboBytes);

// The storage record shared by the kernels, three tightly packed 32-bit words. The CPU writes it
// anew before the dispatches; the order of the fields is the order the shader sees.
struct RayCount {
    std::uint32_t currentRayCount;
    std::uint32_t maxRayCount;
    std::uint32_t sampleCountPerPixel;
};
static_assert(sizeof(RayCount) == kRayCountBytes);

// Rounds up so that a partly covered edge still gets its group or tile: 1920 by 8 gives 240, and
// 1921 by 8 gives (1921 + 7) / 8 = 241. `by` must not be zero, and a value within `by` - 1 of the
// 32-bit limit would wrap.
std::uint32_t divideUp(std::uint32_t value, std::uint32_t by) {
    return (value + by - 1) / by;
}

// Forces compute visibility on an entry from the shared helpers, whatever stage the helper put
// there.
QvGpuBindGroupLayoutEntry computeEntry(QvGpuBindGroupLayoutEntry entry) {
    entry.visibility = QvGpuShaderStage_Compute;
    return entry;
}

// The layout names the texel format, so an image bound here has to be created with
// kVisibilityFormat too, as the visibility and tile-mean images are.
QvGpuBindGroupLayoutEntry storageImageEntry(std::uint32_t binding) {
    QvGpuBindGroupLayoutEntry entry{};
    entry.binding = binding;
    entry.visibility = QvGpuShaderStage_Compute;
    entry.type = QvGpuBindingType_StorageTexture;
    entry.viewDimension = QvGpuViewDimension_2D;
    entry.storageFormat = kVisibilityFormat;
    return entry;
}

QvGpuBindGroupLayoutEntry readWriteStorageEntry(std::uint32_t binding) {
    QvGpuBindGroupLayoutEntry entry{};
    entry.binding = binding;
    entry.visibility = QvGpuShaderStage_Compute;
    entry.type = QvGpuBindingType_StorageBuffer;
    return entry;
}

// Takes the handle by reference and clears it, so a second release does nothing and the null tests
// elsewhere stay true.
void releaseHandle(QvGpuComputePipeline& pipeline) {
    if (pipeline != nullptr)
        QvGpuComputePipelineRelease(pipeline);
    pipeline = nullptr;
}

// The noise table's first 4096 bytes as 64 rows of 64, each row at the 256-byte pitch of a texture write.
void fillBlueNoise(Texture2D& image) {
    State& g = state();
    const QvGpuTextureDescriptor descriptor{"ShadowBlueNoise",
                                            QvGpuTextureUsage_CopyDst | QvGpuTextureUsage_TextureBinding,
                                            kNoiseSide,
                                            kNoiseSide,
                                            1,
                                            1,
                                            1,
                                            QvGpuTextureFormat_R8Unorm};
    image.texture = QvGpuDeviceCreateTexture(g.device, &descriptor);
    // The view then stays null, which keeps rebuildShadowBindGroup from making a group, and so
    // drawShadow from running.
    if (image.texture == nullptr)
        return;
    const std::vector<std::uint8_t>& noise = Raytracing::Get64x64BlueNoiseU8();
    std::vector<std::uint8_t> staging(std::size_t(kNoisePitch) * kNoiseSide, 0);
    // A shorter table leaves the remaining texels zero, and a longer one is cut off at 4096
    // entries; neither reads or writes out of bounds.
    const std::size_t available = std::min<std::size_t>(noise.size(), std::size_t(kNoiseSide) * kNoiseSide);
    // Spreads the packed table over the padded rows: entry 130 is row 2, column 2, and lands at
    // byte 2 * 256 + 2 = 514.
    for (std::size_t i = 0; i < available; ++i)
        staging[(i / kNoiseSide) * kNoisePitch + i % kNoiseSide] = noise[i];
    const QvGpuTexelCopyTexture destination{image.texture, 0, {0, 0, 0}, QvGpuAspect_All};
    const QvGpuTexelCopyLayout layout{0, kNoisePitch, kNoiseSide};
    const QvGpuExtent3D extent{kNoiseSide, kNoiseSide, 1};
    QvGpuQueueWriteTexture(g.queue, &destination, staging.data(), staging.size(), &layout, &extent);
    const QvGpuTextureViewDescriptor view{
        "ShadowBlueNoiseView", QvGpuTextureFormat_R8Unorm, QvGpuViewDimension_2D, 0, 1, 0, 1, QvGpuAspect_All, 0};
    image.view = QvGpuTextureCreateView(image.texture, &view);
    image.width = image.height = kNoiseSide;
}

// All filters are nearest because binding 7 is declared as a non-filtering sampler; WebGPU does
// not accept a linear sampler there.
QvGpuSampler createShadowSampler() {
    const QvGpuSamplerDescriptor descriptor{"ShadowSampler",
                                            QvGpuAddressMode_ClampToEdge,
                                            QvGpuAddressMode_ClampToEdge,
                                            QvGpuAddressMode_ClampToEdge,
                                            QvGpuFilter_Nearest,
                                            QvGpuFilter_Nearest,
                                            QvGpuFilter_Nearest,
                                            0.0f,
                                            1.0f,
                                            QvGpuCompare_Always};
    return QvGpuDeviceCreateSampler(state().device, &descriptor);
}

} // namespace

bool ssaoEnabled() {
    return Backend::SSAOEnabled();
}

// Both draws ask this, so they agree within a frame as long as the mode and the two data flags do
// not change between them. Shadow data that is empty or too large for the device switches the soft
// path off even when the user's mode asks for it.
bool softShadowsActive() {
    const State& g = state();
    return Backend::getFrameContext().drawShadows != 0 && Backend::getShadowMode() == kRaytracedSoft &&
           !g.shadowDataOverLimit && !g.shadowDataEmpty;
}

std::uint32_t rayBudget(double maxRayCountMillions) {
    // Written as a negated comparison so that NaN, for which every comparison is false, also takes
    // this branch instead of reaching the integer conversion.
    if (!(maxRayCountMillions > 0.001))
        return 1000;
    const double rays = maxRayCountMillions * 1000000.0;
    // A converted value beyond the 32-bit range has no defined result.
    constexpr auto kMost = std::numeric_limits<std::uint32_t>::max();
    // 0.5 million becomes 500000 rays, while 5000 million is 5000000000, above 4294967295, and is
    // held at that limit.
    return rays >= double(kMost) ? kMost : std::uint32_t(rays);
}

// When the raster pipeline fails the kernels stay null, and drawShadow returns on that test.
ShadowPass::ShadowPass(ScenePass& scenePass) : scene(scenePass) {
    if (buildGbufferPipeline())
        buildShadowPipeline();
}

// Releases the pass's own objects and also the shared images, sampler and bind group in the state,
// so nothing else may still be using those when the pass is destroyed.
ShadowPass::~ShadowPass() {
    gbuffer.destroy();
    releaseHandle(gbufferVertex);
    for (QvGpuComputePipeline& kernel : kernels)
        releaseHandle(kernel);
    releaseHandle(shadowPipelineLayout);
    releaseHandle(shadowLayout);
    for (QvGpuShaderModule& module : shadowModules)
        releaseHandle(module);
    releaseHandle(shadowUbo);
    releaseHandle(rayCountBuffer);
    State& g = state();
    releaseHandle(g.shadowBindGroup);
    releaseHandle(g.shadowSampler);
    g.gbufferNormal.destroy();
    g.gbufferWorldPos.destroy();
    g.gbufferDepth.destroy();
    g.shadowVisibility.destroy();
    g.shadowTileMean.destroy();
    g.shadowBlueNoise.destroy();
    // ensureTextures refuses zero sides, so a stored size of zero can never match a request and a
    // later pass makes its images afresh.
    g.shadowImageWidth = g.shadowImageHeight = 0;
}

bool ShadowPass::buildGbufferPipeline() {
    State& g = state();
    gbufferVertex = loadShader("wgpu_gbuffer", "vs_main", "GbufferWGSL");
    gbuffer.shaderModule = loadShader("wgpu_gbuffer", "fs_main", "GbufferWGSL");
    if (gbufferVertex == nullptr || gbuffer.shaderModule == nullptr)
        return false;
    // The camera is visible to both stages, the instance records to the vertex stage alone. The
    // binding numbers have to match rebuildGbufferBindGroup and the shader.
    const std::array<QvGpuBindGroupLayoutEntry, 2> entries{
        uniformEntry(0, QvGpuShaderStage_Vertex | QvGpuShaderStage_Fragment), storageEntry(1, QvGpuShaderStage_Vertex)};
    gbuffer.bindGroupLayout = createBindGroupLayout("GbufferBGL", 2, entries.data());
    gbuffer.pipelineLayout = createPipelineLayout("GbufferPipelineLayout", gbuffer.bindGroupLayout);
    if (gbuffer.pipelineLayout == nullptr)
        return false;
    // Reads two three-float attributes at bytes 0 and 12 of a 48-byte vertex; the last 24 bytes
    // are stepped over. The stride has to follow the vertex format of the scene buffer, which this
    // pass borrows rather than owns.
    const std::array<QvGpuVertexAttribute, 2> attributes{QvGpuVertexAttribute{QvGpuVertexFormat_Float32x3, 0, 0},
                                                         QvGpuVertexAttribute{QvGpuVertexFormat_Float32x3, 12, 1}};
    const QvGpuVertexBufferLayout vertexLayout{48, QvGpuStepMode_Vertex, 2, attributes.data()};
    QvGpuDepthStencilState depth{};
    depth.format = kDepthFormat;
    depth.depthWrite = 1;
    depth.depthCompare = QvGpuCompare_Less;
    depth.stencilFront =
        depth.stencilBack = {QvGpuCompare_Always, QvGpuStencilOp_Keep, QvGpuStencilOp_Keep, QvGpuStencilOp_Keep};
    const std::array<QvGpuColorTarget, 2> targets{QvGpuColorTarget{kNormalFormat, nullptr, QvGpuColorWrite_All},
                                                  QvGpuColorTarget{kPositionFormat, nullptr, QvGpuColorWrite_All}};
    QvGpuRenderPipelineDescriptor descriptor{};
    descriptor.label = "GbufferPipeline";
    descriptor.layout = gbuffer.pipelineLayout;
    descriptor.vertexModule = gbufferVertex;
    descriptor.vertexEntry = "vs_main";
    descriptor.vertexBufferCount = 1;
    descriptor.vertexBuffers = &vertexLayout;
    descriptor.topology = QvGpuTopology_TriangleList;
    descriptor.frontFace = QvGpuFrontFace_CCW;
    descriptor.cullMode = QvGpuCullMode_Back;
    descriptor.depthStencil = &depth;
    // One sample per pixel, independent of the state's own sample count, as the kernels read these
    // images texel by texel.
    descriptor.sampleCount = 1;
    descriptor.fragmentModule = gbuffer.shaderModule;
    descriptor.fragmentEntry = "fs_main";
    descriptor.targetCount = 2;
    descriptor.targets = targets.data();
    gbuffer.pipeline = QvGpuDeviceCreateRenderPipeline(g.device, &descriptor);
    return gbuffer.pipeline != nullptr;
}

bool ShadowPass::buildShadowPipeline() {
    State& g = state();
    // The same shader is loaded once per entry point. The first failure ends the build, leaving
    // the modules already loaded for the destructor to release.
    for (std::size_t k = 0; k < kKernelCount; ++k) {
        shadowModules[k] = loadShader("wgpu_shadow", kEntries[k], "ShadowWGSL");
        if (shadowModules[k] == nullptr)
            return false;
    }
    // One layout for all four kernels, so a single bind group serves the whole chain: 0 uniforms,
    // 1 to 4 the hierarchy buffers, 5 depth, 6 normals, 7 sampler, 8 and 9 the storage images, 10
    // positions, 11 noise, 12 the ray counts. Numbers and kinds have to match
    // rebuildShadowBindGroup. The float textures are declared unfilterable because 32-bit float
    // formats are not filterable in core WebGPU.
    const std::array<QvGpuBindGroupLayoutEntry, 13> entries{
        computeEntry(uniformEntry(0, QvGpuShaderStage_Compute)),
        computeEntry(storageEntry(1, QvGpuShaderStage_Compute)),
        computeEntry(storageEntry(2, QvGpuShaderStage_Compute)),
        computeEntry(storageEntry(3, QvGpuShaderStage_Compute)),
        computeEntry(storageEntry(4, QvGpuShaderStage_Compute)),
        computeEntry(textureEntry(5, QvGpuSampleType_Depth, QvGpuViewDimension_2D)),
        computeEntry(textureEntry(6, QvGpuSampleType_UnfilterableFloat, QvGpuViewDimension_2D)),
        computeEntry(samplerEntry(7, QvGpuBindingType_NonFilteringSampler)),
        storageImageEntry(8),
        storageImageEntry(9),
        computeEntry(textureEntry(10, QvGpuSampleType_UnfilterableFloat, QvGpuViewDimension_2D)),
        computeEntry(textureEntry(11, QvGpuSampleType_UnfilterableFloat, QvGpuViewDimension_2D)),
        readWriteStorageEntry(12)};
    shadowLayout = createBindGroupLayout("ShadowBGL", std::uint32_t(entries.size()), entries.data());
    shadowPipelineLayout = createPipelineLayout("ShadowPipelineLayout", shadowLayout);
    if (shadowPipelineLayout == nullptr)
        return false;
    // A kernel that fails does not stop the loop; the return value reports it at the end.
    for (std::size_t k = 0; k < kKernelCount; ++k) {
        const QvGpuComputePipelineDescriptor descriptor{kPipelineLabels[k], shadowPipelineLayout, shadowModules[k],
                                                        kEntries[k]};
        kernels[k] = QvGpuDeviceCreateComputePipeline(g.device, &descriptor);
    }
    // Both buffers start without data from here, since drawShadow fills them before it records its
    // dispatches.
    shadowUbo = createBufferWithData(QvGpuBufferUsage_Uniform, nullptr, kShadowUboBytes, "ShadowUbo");
    rayCountBuffer = createBufferWithData(QvGpuBufferUsage_Storage, nullptr, kRayCountBytes, "ShadowRayCountSbo");
    // The sampler and the noise image belong to the state, so they are made just when it does not
    // hold them.
    if (g.shadowSampler == nullptr)
        g.shadowSampler = createShadowSampler();
    if (g.shadowBlueNoise.view == nullptr)
        fillBlueNoise(g.shadowBlueNoise);
    // The result speaks for the kernels alone; the buffers, sampler and noise view are tested
    // again in rebuildShadowBindGroup.
    return std::all_of(kernels.begin(), kernels.end(), [](QvGpuComputePipeline k) { return k != nullptr; });
}

void ShadowPass::ensureTextures(std::uint32_t width, std::uint32_t height) {
    State& g = state();
    if (width == 0 || height == 0)
        return;
    // The size alone is not enough, because a view can be null although the size matches, for
    // instance after its creation failed.
    if (width == g.shadowImageWidth && height == g.shadowImageHeight && g.shadowVisibility.view != nullptr &&
        g.shadowTileMean.view != nullptr && g.gbufferNormal.view != nullptr)
        return;
    deferDestroyTexture2D(g.gbufferNormal);
    deferDestroyTexture2D(g.gbufferWorldPos);
    deferDestroyTexture2D(g.gbufferDepth);
    deferDestroyTexture2D(g.shadowVisibility);
    deferDestroyTexture2D(g.shadowTileMean);
    const std::uint32_t usage = QvGpuTextureUsage_RenderAttachment | QvGpuTextureUsage_TextureBinding;
    makeTarget(g.gbufferNormal, "GbufferNormal", "GbufferNormalView", kNormalFormat, 1, usage, usage, width, height);
    makeTarget(g.gbufferWorldPos, "GbufferWorldPos", "GbufferWorldPosView", kPositionFormat, 1, usage, usage, width,
               height);
    makeTarget(g.gbufferDepth, "GbufferDepth", "GbufferDepthView", kDepthFormat, 1, usage, usage, width, height);
    // Storage use lets the kernels write these two images, and texture binding lets shaders sample
    // them afterwards.
    const std::uint32_t storage = QvGpuTextureUsage_StorageBinding | QvGpuTextureUsage_TextureBinding;
    makeTarget(g.shadowVisibility, "ShadowImage", "ShadowImageView", kVisibilityFormat, 1, storage, storage, width,
               height);
    // One texel per tile, with partial tiles at the right and bottom edges counted: 1920 x 1080
    // gives 60 x 34, as 1080 / 32 is 33.75.
    makeTarget(g.shadowTileMean, "ShadowTileMean", "ShadowTileMeanView", kVisibilityFormat, 1, storage, storage,
               divideUp(width, kTile), divideUp(height, kTile));
    g.shadowImageWidth = width;
    g.shadowImageHeight = height;
    // A bind group keeps the views it was made with, so the groups of the kernels and of the scene
    // shader, which samples the visibility image, both have to be remade after a resize.
    g.shadowBindGroupDirty = true;
    g.sceneBindGroupDirty = true;
}

// Needs all thirteen resources. If one is missing it returns with the dirty flag still set, so a
// later drawShadow tries again.
void ShadowPass::rebuildShadowBindGroup() {
    State& g = state();
    if (shadowLayout == nullptr || shadowUbo == nullptr || rayCountBuffer == nullptr || g.shadowSampler == nullptr ||
        g.shadowVisibility.view == nullptr || g.shadowTileMean.view == nullptr || g.gbufferDepth.view == nullptr ||
        g.gbufferNormal.view == nullptr || g.gbufferWorldPos.view == nullptr || g.shadowBlueNoise.view == nullptr ||
        g.shadowSceneNodes == nullptr || g.shadowMeshNodes == nullptr || g.shadowInstances == nullptr ||
        g.shadowTriangles == nullptr)
        return;
    releaseHandle(g.shadowBindGroup);
    // Binds the full capacity of the four growing buffers, not the records in use, so the group
    // stays valid until a buffer is replaced. At the minimum of 64 records the scene nodes bind 64
    // * 32 = 2048 bytes. The factors 32, 32, 80 and 48 are record sizes and have to match those
    // the buffers were made with.
    const std::array<QvGpuBindGroupEntry, 13> bound{
        QvGpuBindGroupEntry{0, shadowUbo, 0, kShadowUboBytes, nullptr, nullptr},
        QvGpuBindGroupEntry{1, g.shadowSceneNodes, 0, g.shadowSceneNodeCapacity * 32, nullptr, nullptr},
        QvGpuBindGroupEntry{2, g.shadowMeshNodes, 0, g.shadowMeshNodeCapacity * 32, nullptr, nullptr},
        QvGpuBindGroupEntry{3, g.shadowInstances, 0, g.shadowInstanceCapacity * 80, nullptr, nullptr},
        QvGpuBindGroupEntry{4, g.shadowTriangles, 0, g.shadowTriangleCapacity * 48, nullptr, nullptr},
        QvGpuBindGroupEntry{5, nullptr, 0, 0, nullptr, g.gbufferDepth.view},
        QvGpuBindGroupEntry{6, nullptr, 0, 0, nullptr, g.gbufferNormal.view},
        QvGpuBindGroupEntry{7, nullptr, 0, 0, g.shadowSampler, nullptr},
        QvGpuBindGroupEntry{8, nullptr, 0, 0, nullptr, g.shadowVisibility.view},
        QvGpuBindGroupEntry{9, nullptr, 0, 0, nullptr, g.shadowTileMean.view},
        QvGpuBindGroupEntry{10, nullptr, 0, 0, nullptr, g.gbufferWorldPos.view},
        QvGpuBindGroupEntry{11, nullptr, 0, 0, nullptr, g.shadowBlueNoise.view},
        QvGpuBindGroupEntry{12, rayCountBuffer, 0, kRayCountBytes, nullptr, nullptr}};
    const QvGpuBindGroupDescriptor descriptor{"ShadowBindGroup", shadowLayout, std::uint32_t(bound.size()),
                                              bound.data()};
    g.shadowBindGroup = QvGpuDeviceCreateBindGroup(g.device, &descriptor);
    // Cleared even if the creation failed; drawShadow also tests for a null group, so that case is
    // still retried.
    g.shadowBindGroupDirty = false;
}

void ShadowPass::writeShadowUbo() {
    const State& g = state();
    if (shadowUbo == nullptr)
        return;
    const Backend::ViewportData& viewport = Backend::getViewportData();
    const Backend::FrameContext& frame = Backend::getFrameContext();
    // Zeroed first, so the elements not set below, such as the fourth light component and
    // shadowParams[1], reach the shader as zero rather than as stack contents.
    ShadowUniforms block{};
    std::memcpy(block.invProjView, viewport.inverseViewProjection.data(), 64);
    std::array<float, 3> light = Backend::getLightDirection();
    const float length = std::sqrt(light[0] * light[0] + light[1] * light[1] + light[2] * light[2]);
    // Normalises the direction, so (0, 3, 4) becomes (0, 0.6, 0.8). A vector of almost no length
    // is passed on as it is, since dividing by zero would fill the block with NaN.
    if (length > 1e-6f)
        for (float& v : light)
            v /= length;
    std::copy(light.begin(), light.end(), block.lightDirection);
    // Clamped before the cast because converting a negative float to an unsigned integer is
    // undefined.
    block.viewport[0] = std::uint32_t(std::max(viewport.viewport[0], 0.0f));
    block.viewport[1] = std::uint32_t(std::max(viewport.viewport[1], 0.0f));
    block.shadowParams[0] = Backend::getShadowRayBias(frame.cameraDistance);
    block.shadowParams[2] = 1000.0f;
    // The setting counts hundredths and is at least 1: 250 gives 2.5, while 0 or a negative value
    // gives 0.01.
    block.shadowParams[3] = float(std::max(frame.lightSize, 1)) / 100.0f;
    block.sampleMeta[1] = std::uint32_t(Backend::getNoiseSeed());
    QvGpuQueueWriteBuffer(g.queue, shadowUbo, 0, &block, sizeof block);
}

void ShadowPass::writeRayCountBuffer() {
    const State& g = state();
    if (rayCountBuffer == nullptr)
        return;
    // Resets both counters and sets the budget between them. A queue write takes effect before
    // command buffers submitted after it, so the kernels start from zero although their dispatches
    // may already be recorded.
    const RayCount record{0, rayBudget(Backend::getFrameContext().maxRayCountMillions), 0};
    QvGpuQueueWriteBuffer(g.queue, rayCountBuffer, 0, &record, sizeof record);
}

// The group refers to the scene pass's buffers, so gbufferBindGroupDirty has to be set whenever
// one of them is replaced. The instance range spans the whole capacity: 100 records bind 9600
// bytes.
void ShadowPass::rebuildGbufferBindGroup() {
    State& g = state();
    if (scene.cameraBuffer == nullptr || scene.instanceBuffer == nullptr || gbuffer.bindGroupLayout == nullptr)
        return;
    releaseHandle(gbuffer.bindGroup);
    const std::array<QvGpuBindGroupEntry, 2> bound{
        QvGpuBindGroupEntry{0, scene.cameraBuffer, 0, kCameraBytes, nullptr, nullptr},
        QvGpuBindGroupEntry{1, scene.instanceBuffer, 0, scene.instanceCapacity * kInstanceBytes, nullptr, nullptr}};
    const QvGpuBindGroupDescriptor descriptor{"GbufferBindGroup", gbuffer.bindGroupLayout, 2, bound.data()};
    gbuffer.bindGroup = QvGpuDeviceCreateBindGroup(g.device, &descriptor);
    g.gbufferBindGroupDirty = false;
}

void ShadowPass::drawGbuffer(QvGpuCommandEncoder encoder) {
    State& g = state();
    // Ambient occlusion uses these images too, so the pass also runs with soft shadows off.
    if (!softShadowsActive() && !ssaoEnabled())
        return;
    if (gbuffer.pipeline == nullptr || g.sceneVertexBuffer == nullptr || g.sceneIndexBuffer == nullptr ||
        g.gbufferNormal.view == nullptr || g.gbufferWorldPos.view == nullptr || g.gbufferDepth.view == nullptr)
        return;
    if (g.gbufferBindGroupDirty || gbuffer.bindGroup == nullptr)
        rebuildGbufferBindGroup();
    if (gbuffer.bindGroup == nullptr)
        return;
    if (scene.shadedDrawCommands().empty() && scene.matteDrawCommands().empty())
        return;
    // Pixels that no triangle covers keep a zero normal and a zero position, together with the
    // cleared depth of 1.
    const std::array<QvGpuColorAttachment, 2> colours{
        QvGpuColorAttachment{g.gbufferNormal.view, nullptr, QvGpuLoadOp_Clear, QvGpuStoreOp_Store, {0, 0, 0, 0}},
        QvGpuColorAttachment{g.gbufferWorldPos.view, nullptr, QvGpuLoadOp_Clear, QvGpuStoreOp_Store, {0, 0, 0, 0}}};
    const QvGpuDepthStencilAttachment depth{
        g.gbufferDepth.view, QvGpuLoadOp_Clear, QvGpuStoreOp_Store, 1.0f, QvGpuLoadOp_Clear, QvGpuStoreOp_Discard, 0};
    const QvGpuRenderPassDescriptor descriptor{"GbufferPass", 2, colours.data(), &depth};
    QvGpuRenderPass pass = QvGpuCommandEncoderBeginRenderPass(encoder, &descriptor);
    QvGpuRenderPassSetPipeline(pass, gbuffer.pipeline);
    QvGpuRenderPassSetBindGroup(pass, 0, gbuffer.bindGroup, 0, nullptr);
    QvGpuRenderPassSetVertexBuffer(pass, 0, g.sceneVertexBuffer, 0, QvGpuBufferGetSize(g.sceneVertexBuffer));
    QvGpuRenderPassSetIndexBuffer(pass, g.sceneIndexBuffer, QvGpuIndexFormat_Uint32, 0,
                                  QvGpuBufferGetSize(g.sceneIndexBuffer));
    // Both lists go through the same pipeline, and the depth test keeps the nearest surface
    // whichever list it comes from.
    scene.drawList(pass, scene.shadedDrawCommands());
    scene.drawList(pass, scene.matteDrawCommands());
    QvGpuRenderPassEnd(pass);
    QvGpuRenderPassRelease(pass);
}

} // namespace Quorvel::Renderer3D::WebGPU

namespace Quorvel::Renderer3D::WebGPU {

void ShadowPass::drawShadow(QvGpuCommandEncoder encoder) {
    State& g = state();
    if (!softShadowsActive())
        return;
    // One missing kernel stops the whole chain, because the later kernels build on the results of
    // the earlier ones.
    if (std::any_of(kernels.begin(), kernels.end(), [](QvGpuComputePipeline k) { return k == nullptr; }) ||
        g.gbufferNormal.view == nullptr || g.gbufferWorldPos.view == nullptr || g.gbufferDepth.view == nullptr ||
        g.shadowVisibility.view == nullptr || g.shadowTileMean.view == nullptr || g.shadowSceneNodes == nullptr ||
        g.shadowMeshNodes == nullptr || g.shadowInstances == nullptr || g.shadowTriangles == nullptr)
        return;
    if (g.shadowBindGroupDirty || g.shadowBindGroup == nullptr)
        rebuildShadowBindGroup();
    if (g.shadowBindGroup == nullptr)
        return;
    writeShadowUbo();
    writeRayCountBuffer();
    const Backend::ViewportData& viewport = Backend::getViewportData();
    // The dispatch size comes from the viewport, while the images have the size last given to
    // ensureTextures; the caller has to keep the two equal.
    const auto w = std::uint32_t(std::max(viewport.viewport[0], 0.0f));
    const auto h = std::uint32_t(std::max(viewport.viewport[1], 0.0f));
    if (w == 0 || h == 0)
        return;
    // For 1920 x 1080 the per-pixel kernels get 240 x 135 groups, the tile mean 60 x 34 and the
    // sample count a single group. The array order is the order of execution and must not change:
    // tile means come from the first rays, and the extra rays follow the sample count.
    const struct {
        const char* label;
        Kernel kernel;
        std::uint32_t x, y;
    } steps[] = {{"ShadowSingleRayPass", kSingleRay, divideUp(w, kGroup), divideUp(h, kGroup)},
                 {"ShadowTileMeanPass", kTileMean, divideUp(w, kTile), divideUp(h, kTile)},
                 {"ShadowSampleCountPass", kSampleCount, 1, 1},
                 {"ShadowAddRaysPass", kAdditionalRays, divideUp(w, kGroup), divideUp(h, kGroup)}};
    // One pass per kernel, so that each reads the whole output of the one before.
    for (const auto& step : steps) {
        QvGpuComputePass pass = QvGpuCommandEncoderBeginComputePass(encoder, step.label);
        QvGpuComputePassSetPipeline(pass, kernels[step.kernel]);
        QvGpuComputePassSetBindGroup(pass, 0, g.shadowBindGroup, 0, nullptr);
        QvGpuComputePassDispatchWorkgroups(pass, step.x, step.y, 1);
        QvGpuComputePassEnd(pass);
        QvGpuComputePassRelease(pass);
    }
}

} // namespace Quorvel::Renderer3D::WebGPU
