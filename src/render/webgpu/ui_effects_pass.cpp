/*
 * Records the steps that turn one draw list into an effect: the list goes into image A, the
 * effects read A and leave their result in A, and the composite blends A into the swap pass. Since
 * A is the single hand-over point and is cleared for each list, a list's steps must run through to
 * its composite before the next list starts. Pipelines and images are made on demand, and the
 * steps share the frame's swap encoder, whose swap pass must be closed for the offscreen steps and
 * open for the composite. The free functions at the end forward to the backend's pass object.
 */
#include "render/webgpu/ui_effects_pass.h"

#include "foundation/logging.h"
#include "render/webgpu/fullscreen_pipeline.h"
#include "render/webgpu/gui_renderer.h"
#include "render/webgpu/webgpu_state.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Quorvel::Renderer3D::WebGPU {

namespace {

// The images are drawn into, sampled, and copied among each other (A to C, B to A), which takes
// all four usages.
constexpr std::uint32_t kTargetUsage = QvGpuTextureUsage_CopySrc | QvGpuTextureUsage_CopyDst |
                                       QvGpuTextureUsage_TextureBinding | QvGpuTextureUsage_RenderAttachment;

// Three 16-byte vectors, 48 bytes, as the shader's uniform block expects. direction is (1, 0) or
// (0, 1) in texels, size is the image size, and params holds radius and sigma; the other
// components stay 0.
struct BlurBlock {
    std::int32_t direction[4];
    std::int32_t size[4];
    float params[4];
};
static_assert(sizeof(BlurBlock) == 48);

struct ColoriseBlock {
    float params[4];
};

struct DropShadowBlock {
    std::int32_t size[4];
    float offset[4];
    float colour[4];
    float spread[4];
};
static_assert(sizeof(DropShadowBlock) == 64);

struct CompositeBlock {
    float params[4];
};

// The next free slot, growing the buffer when every slot is taken; the bind groups recorded so far keep the old
// buffer, with the values written into it.
bool takeSlot(ImguiEffectsPass::Slots& slots, const char* label, std::uint32_t& offset) {
    // Capacity goes 16, 32, 64 and so on: the first call makes 16 slots, and the 17th call of a
    // frame makes a buffer of 32 and starts it at slot 0. If the new buffer cannot be made, the
    // old one stays in place and the caller skips its pass.
    if (slots.buffer == nullptr || slots.used >= slots.capacity) {
        const std::uint32_t capacity = std::max(16u, slots.capacity * 2);
        const QvGpuBufferDescriptor descriptor{label, QvGpuBufferUsage_Uniform | QvGpuBufferUsage_CopyDst,
                                               std::uint64_t(capacity) * ImguiEffectsPass::kSlotBytes};
        QvGpuBuffer buffer = QvGpuDeviceCreateBuffer(state().device, &descriptor);
        if (buffer == nullptr)
            return false;
        // Released, not destroyed: the passes recorded so far still read it.
        if (slots.buffer != nullptr)
            QvGpuBufferRelease(slots.buffer);
        slots.buffer = buffer;
        slots.capacity = capacity;
        slots.used = 0;
    }
    // Slot 3 starts at byte 768. The 256-byte step is WebGPU's default minimum alignment for
    // dynamic uniform offsets, so packing the small blocks more tightly would make the offsets
    // invalid.
    offset = slots.used * ImguiEffectsPass::kSlotBytes;
    ++slots.used;
    return true;
}

QvGpuBindGroupLayoutEntry dynamicUniform(std::uint32_t binding) {
    QvGpuBindGroupLayoutEntry entry = uniformEntry(binding, QvGpuShaderStage_Fragment);
    // With this flag, SetBindGroup has to be given exactly one offset for the binding, which is
    // how one layout serves every slot.
    entry.hasDynamicOffset = 1;
    return entry;
}

// Takes the handles one by one because Effect is a private type of the class, which a free
// function cannot name.
void releaseEffect(QvGpuShaderModule& fragment, QvGpuBindGroupLayout& layout, QvGpuPipelineLayout& pipelineLayout,
                   QvGpuRenderPipeline& pipeline, QvGpuBuffer& buffer) {
    releaseHandle(pipeline);
    releaseHandle(pipelineLayout);
    releaseHandle(layout);
    releaseHandle(fragment);
    releaseHandle(buffer);
}

// Null when the backend has no effects pass; the free functions below then do nothing.
ImguiEffectsPass* pass() {
    return passes().imguiEffects.get();
}

} // namespace

// The division is done in float, so a radius of 7 gives sigma 3.5. Radius 64 gives 32, the same as
// the cap, so the blur does not jump at the limit.
BlurKernel clampBlurKernel(std::int32_t radius) {
    if (radius > 64)
        return {64, 32.0f};
    if (radius <= 1)
        return {1, 0.5f};
    return {radius, std::max(float(radius) / 2.0f, 0.5f)};
}

float clampCompositeIntensity(float intensity) {
    // std::clamp would hand NaN back, since both of its comparisons are false for it, and the
    // value would reach the shader. Infinity needs no such test and becomes 1024.
    if (std::isnan(intensity))
        return 0.0f;
    return std::clamp(intensity, 0.0f, 1024.0f);
}

// The sides are chosen independently: a surface of 0 x 720 with viewport images of 1280 x 800
// gives 1280 x 720.
std::pair<std::uint32_t, std::uint32_t> effectTargetSize(std::uint32_t surfaceWidth, std::uint32_t surfaceHeight,
                                                         std::uint32_t viewportWidth, std::uint32_t viewportHeight) {
    return {surfaceWidth != 0 ? surfaceWidth : viewportWidth, surfaceHeight != 0 ? surfaceHeight : viewportHeight};
}

ImguiEffectsPass::~ImguiEffectsPass() {
    releaseEffect(colorise_.fragment, colorise_.layout, colorise_.pipelineLayout, colorise_.pipeline,
                  colorise_.slots.buffer);
    releaseEffect(dropShadow_.fragment, dropShadow_.layout, dropShadow_.pipelineLayout, dropShadow_.pipeline,
                  dropShadow_.slots.buffer);
    releaseEffect(blur_.fragment, blur_.layout, blur_.pipelineLayout, blur_.pipeline, blur_.slots.buffer);
    // The additive pipeline is released on its own because it borrows the layout and fragment
    // module of composite_, which are released once with that effect. The vertex module is
    // likewise shared by the effects and goes after them.
    releaseHandle(compositeAdd_);
    releaseEffect(composite_.fragment, composite_.layout, composite_.pipelineLayout, composite_.pipeline,
                  composite_.slots.buffer);
    releaseHandle(vertex_);
    c_.destroy();
    b_.destroy();
    a_.destroy();
}

// The buffers stay and just the counters restart, so the new frame overwrites the old slots. It
// must run after the previous frame's commands were submitted: a queue write made earlier would
// change the parameters of draws still waiting in the encoder.
void ImguiEffectsPass::resetFrameState() {
    compositeUsed_ = 0;
    blur_.slots.used = 0;
    colorise_.slots.used = 0;
    dropShadow_.slots.used = 0;
}

bool ImguiEffectsPass::ensureTargets(std::uint32_t width, std::uint32_t height) {
    // A zero size keeps the present images, and the answer is then whether there is an A to draw
    // into.
    if (width == 0 || height == 0)
        return a_.view != nullptr;
    if (a_.texture != nullptr && a_.width == width && a_.height == height)
        return a_.view != nullptr;
    // The images may still be read by a frame in flight.
    deferDestroyTexture2D(a_);
    deferDestroyTexture2D(b_);
    deferDestroyTexture2D(c_);
    // Zeroed until all three images exist, because copy takes these as its extent and does nothing
    // while they are 0.
    width_ = 0;
    height_ = 0;
    const QvGpuTextureFormat format = state().surfaceFormat;
    const bool made = makeTarget(a_, "EffectColorA", "EffectColorAView", format, 1, kTargetUsage, 0, width, height) &&
                      makeTarget(b_, "EffectColorB", "EffectColorBView", format, 1, kTargetUsage, 0, width, height) &&
                      makeTarget(c_, "EffectColorC", "EffectColorCView", format, 1, kTargetUsage, 0, width, height);
    if (made && a_.view != nullptr && b_.view != nullptr && c_.view != nullptr) {
        width_ = width;
        height_ = height;
    }
    // The result speaks for A alone. Without B or C a list can still be drawn and composited,
    // while the effects check the images they need themselves.
    return a_.view != nullptr;
}

bool ImguiEffectsPass::ensureVertex() {
    if (vertex_ == nullptr)
        vertex_ = loadShader("wgpu_imgui_effect", "vs_main", "ImGuiEffectVertexWGSL");
    return vertex_ != nullptr;
}

// Builds the parts in order of dependence and keeps each one it gets, so a call after a failure
// resumes at the missing part. A shader that does not load is tried again, with its warning, on
// the next call.
bool ImguiEffectsPass::ensureEffect(Effect& effect, const char* module, const char* message, const char* layoutLabel,
                                    const char* pipeLayoutLabel, const char* pipeLabel, const char* moduleLabel,
                                    std::uint32_t textures, const QvGpuBlendState* blend) {
    if (effect.pipeline != nullptr)
        return true;
    if (state().device == nullptr)
        return false;
    if (effect.fragment == nullptr)
        effect.fragment = loadShader(module, "fs_main", moduleLabel);
    if (effect.fragment == nullptr || !ensureVertex()) {
        _QvWarning() << message << "\n";
        return false;
    }
    if (effect.layout == nullptr) {
        // The textures take bindings 0 onwards and the uniform block the one after them: with two
        // textures it is binding 2. The array has room for two textures at most, and runEffectPass
        // must be given the same number of views.
        std::array<QvGpuBindGroupLayoutEntry, 3> entries{};
        for (std::uint32_t i = 0; i < textures; ++i)
            entries[i] = textureEntry(i, QvGpuSampleType_Float, QvGpuViewDimension_2D);
        entries[textures] = dynamicUniform(textures);
        effect.layout = createBindGroupLayout(layoutLabel, textures + 1, entries.data());
    }
    if (effect.layout == nullptr)
        return false;
    if (effect.pipelineLayout == nullptr)
        effect.pipelineLayout = createPipelineLayout(pipeLayoutLabel, effect.layout);
    if (effect.pipelineLayout == nullptr)
        return false;
    // The colour format is the one ensureTargets gives the images, so the pipeline fits them. A
    // null blend means that the effect's output replaces the target's content.
    effect.pipeline = createFullscreenPipeline({pipeLabel, effect.pipelineLayout, vertex_, effect.fragment,
                                                state().surfaceFormat, QvGpuColorWrite_All, nullptr, 1, blend});
    return effect.pipeline != nullptr;
}

bool ImguiEffectsPass::ensureComposite() {
    // Premultiplied over, and additive.
    static constexpr QvGpuBlendState kOver{{QvGpuBlendOp_Add, QvGpuBlendFactor_One, QvGpuBlendFactor_OneMinusSrcAlpha},
                                           {QvGpuBlendOp_Add, QvGpuBlendFactor_One, QvGpuBlendFactor_OneMinusSrcAlpha}};
    // With a source of 0.5 at alpha 0.5 on a destination of 0.8, over gives 0.5 + 0.8 x 0.5 = 0.9
    // and add gives 1.3. Alpha is blended by the same factors as colour.
    static constexpr QvGpuBlendState kAdd{{QvGpuBlendOp_Add, QvGpuBlendFactor_One, QvGpuBlendFactor_One},
                                          {QvGpuBlendOp_Add, QvGpuBlendFactor_One, QvGpuBlendFactor_One}};
    if (!ensureEffect(composite_, "wgpu_imgui_effect_composite", "WebGPU: imgui_ext composite WGSL failed to compile.",
                      "ImGuiEffectCompositeBGL", "ImGuiEffectCompositePipeLayout", "ImGuiEffectCompositePipe",
                      "ImGuiEffectCompositeWGSL", 1, &kOver))
        return false;
    // Shares layout and fragment shader with the over pipeline, so one bind group serves both and
    // they differ in blending alone.
    if (compositeAdd_ == nullptr)
        compositeAdd_ = createFullscreenPipeline({"ImGuiEffectCompositeAddPipe", composite_.pipelineLayout, vertex_,
                                                  composite_.fragment, state().surfaceFormat, QvGpuColorWrite_All,
                                                  nullptr, 1, &kAdd});
    // Made once at its full size of 64 x 256 = 16384 bytes; the composite counts its slots in
    // compositeUsed_ and does not go through takeSlot, so this buffer never grows.
    if (composite_.slots.buffer == nullptr) {
        const QvGpuBufferDescriptor descriptor{composite_.slotsLabel,
                                               QvGpuBufferUsage_Uniform | QvGpuBufferUsage_CopyDst,
                                               std::uint64_t(kCompositeSlots) * kSlotBytes};
        composite_.slots.buffer = QvGpuDeviceCreateBuffer(state().device, &descriptor);
        composite_.slots.capacity = kCompositeSlots;
    }
    return compositeAdd_ != nullptr && composite_.slots.buffer != nullptr;
}

// Draws one triangle over target with the given views and its own copy of block. The target must
// not be among the views, as WebGPU forbids sampling an image while rendering to it, and no other
// pass may be open on the encoder. A failure is silent and leaves the target untouched.
void ImguiEffectsPass::runEffectPass(Effect& effect, const QvGpuTextureView* views, std::uint32_t viewCount,
                                     const void* block, std::uint32_t blockBytes, QvGpuTextureView target,
                                     const char* bindLabel, const char* label) {
    State& g = state();
    std::uint32_t offset = 0;
    // takeSlot comes last so that a call that cannot draw uses up no slot.
    if (g.swapEncoder == nullptr || target == nullptr || effect.pipeline == nullptr ||
        !takeSlot(effect.slots, effect.slotsLabel, offset))
        return;
    QvGpuQueueWriteBuffer(g.queue, effect.slots.buffer, offset, block, blockBytes);
    std::array<QvGpuBindGroupEntry, 3> entries{};
    for (std::uint32_t i = 0; i < viewCount; ++i)
        entries[i] = QvGpuBindGroupEntry{i, nullptr, 0, 0, nullptr, views[i]};
    // Bound at offset 0 with the size of one block; the dynamic offset given to SetBindGroup moves
    // this window to the slot just written.
    entries[viewCount] = QvGpuBindGroupEntry{viewCount, effect.slots.buffer, 0, blockBytes, nullptr, nullptr};
    const QvGpuBindGroupDescriptor descriptor{bindLabel, effect.layout, viewCount + 1, entries.data()};
    QvGpuBindGroup group = QvGpuDeviceCreateBindGroup(g.device, &descriptor);
    if (group == nullptr)
        return;
    const QvGpuColorAttachment colour{target, nullptr, QvGpuLoadOp_Clear, QvGpuStoreOp_Store, {0.0, 0.0, 0.0, 0.0}};
    const QvGpuRenderPassDescriptor passDescriptor{label, 1, &colour, nullptr};
    QvGpuRenderPass renderPass = QvGpuCommandEncoderBeginRenderPass(g.swapEncoder, &passDescriptor);
    if (renderPass != nullptr) {
        QvGpuRenderPassSetPipeline(renderPass, effect.pipeline);
        QvGpuRenderPassSetBindGroup(renderPass, 0, group, 1, &offset);
        QvGpuRenderPassDraw(renderPass, 3, 1, 0, 0);
        QvGpuRenderPassEnd(renderPass);
        QvGpuRenderPassRelease(renderPass);
    }
    // The recorded commands hold their own reference to the group, so it can be let go before the
    // encoder is submitted.
    QvGpuBindGroupRelease(group);
}

void ImguiEffectsPass::runBlurPass(QvGpuTextureView source, QvGpuTextureView target, std::int32_t dx, std::int32_t dy,
                                   const BlurKernel& kernel, const char* label) {
    const BlurBlock block{{dx, dy, 0, 0},
                          {std::int32_t(width_), std::int32_t(height_), 0, 0},
                          {float(kernel.radius), kernel.sigma, 0.0f, 0.0f}};
    runEffectPass(blur_, &source, 1, &block, sizeof block, target, "ImGuiEffectBlurBG", label);
}

// Copies the whole image, which needs both sides to have the same format and size, as
// ensureTargets makes them. A copy cannot be recorded while a render pass is open on the encoder.
void ImguiEffectsPass::copy(const Texture2D& from, const Texture2D& to) {
    if (width_ == 0 || height_ == 0 || state().swapEncoder == nullptr)
        return;
    const QvGpuTexelCopyTexture source{from.texture, 0, {0, 0, 0}, QvGpuAspect_All};
    const QvGpuTexelCopyTexture destination{to.texture, 0, {0, 0, 0}, QvGpuAspect_All};
    const QvGpuExtent3D extent{width_, height_, 1};
    QvGpuCommandEncoderCopyTextureToTexture(state().swapEncoder, &source, &destination, &extent);
}

void ImguiEffectsPass::renderDrawListToColorA(ImDrawList* list, const ImDrawData* drawData) {
    State& g = state();
    if (!guiRendererInitialised() || g.swapEncoder == nullptr || list == nullptr)
        return;
    const auto [guiWidth, guiHeight] = guiTargetSize();
    const auto [width, height] = effectTargetSize(guiWidth, guiHeight, g.targetWidth, g.targetHeight);
    if (!ensureTargets(width, height))
        return;
    // Declared outside the call so that this storage for the list pointer stays alive until the
    // draw data has been rendered.
    ImDrawList* slot[1]{};
    const ImDrawData data = singleListDrawData(list, drawData, slot);
    // The clear to transparent black removes the previous list, so that the composite adds nothing
    // where this list draws nothing.
    const QvGpuColorAttachment colour{a_.view, nullptr, QvGpuLoadOp_Clear, QvGpuStoreOp_Store, {0.0, 0.0, 0.0, 0.0}};
    const QvGpuRenderPassDescriptor descriptor{"ImGuiEffectColorAPass", 1, &colour, nullptr};
    QvGpuRenderPass renderPass = QvGpuCommandEncoderBeginRenderPass(g.swapEncoder, &descriptor);
    if (renderPass == nullptr)
        return;
    renderGuiDrawData(data, renderPass, a_.width, a_.height);
    QvGpuRenderPassEnd(renderPass);
    QvGpuRenderPassRelease(renderPass);
}

void ImguiEffectsPass::applyGaussianBlur(std::int32_t radius) {
    if (state().swapEncoder == nullptr || a_.view == nullptr || b_.view == nullptr ||
        !ensureEffect(blur_, "wgpu_imgui_effect_blur", "WebGPU: imgui_ext blur WGSL failed to compile.",
                      "ImGuiEffectBlurBGL", "ImGuiEffectBlurPipeLayout", "ImGuiEffectBlurPipe", "ImGuiEffectBlurWGSL",
                      1, nullptr))
        return;
    const BlurKernel kernel = clampBlurKernel(radius);
    // A Gaussian separates into a horizontal and a vertical pass, which together give the
    // two-dimensional blur. Two passes also bring the result back to A, so no copy is needed; B
    // holds the half-blurred image afterwards.
    runBlurPass(a_.view, b_.view, 1, 0, kernel, "ImGuiEffectBlurH");
    runBlurPass(b_.view, a_.view, 0, 1, kernel, "ImGuiEffectBlurV");
}

void ImguiEffectsPass::applyColorise(float hue, float lightness, float saturation) {
    if (state().swapEncoder == nullptr || a_.texture == nullptr || b_.texture == nullptr || b_.view == nullptr ||
        a_.view == nullptr ||
        !ensureEffect(colorise_, "wgpu_imgui_effect_colorise", "WebGPU: imgui_ext colorise WGSL failed to compile.",
                      "ImGuiEffectColoriseBGL", "ImGuiEffectColorisePipeLayout", "ImGuiEffectColorisePipe",
                      "ImGuiEffectColoriseWGSL", 1, nullptr))
        return;
    const ColoriseBlock block{{hue, lightness, saturation, 0.0f}};
    runEffectPass(colorise_, &a_.view, 1, &block, sizeof block, b_.view, "ImGuiEffectColoriseBG",
                  "ImGuiEffectColorisePass");
    // The pass could not write to A while reading it, so the result is made in B and brought back
    // to where the next step looks for it.
    copy(b_, a_);
}

void ImguiEffectsPass::applyDropShadow(float offsetX, float offsetY, float red, float green, float blue, float alpha,
                                       float spread, std::int32_t radius) {
    if (state().swapEncoder == nullptr || a_.texture == nullptr || b_.texture == nullptr || c_.texture == nullptr ||
        a_.view == nullptr || b_.view == nullptr || c_.view == nullptr ||
        !ensureEffect(dropShadow_, "wgpu_imgui_effect_drop_shadow",
                      "WebGPU: imgui_ext drop shadow WGSL failed to compile.", "ImGuiEffectDropShadowBGL",
                      "ImGuiEffectDropShadowPipeLayout", "ImGuiEffectDropShadowPipe", "ImGuiEffectDropShadowWGSL", 2,
                      nullptr))
        return;
    // C keeps the sharp image, because the blur below overwrites both B and A.
    copy(a_, c_);
    // Uses the same pipeline and slots as applyGaussianBlur. If the pipeline cannot be made, A
    // still holds the sharp image and the shadow is formed from that, with a hard edge.
    if (ensureEffect(blur_, "wgpu_imgui_effect_blur", "WebGPU: imgui_ext blur WGSL failed to compile.",
                     "ImGuiEffectBlurBGL", "ImGuiEffectBlurPipeLayout", "ImGuiEffectBlurPipe", "ImGuiEffectBlurWGSL", 1,
                     nullptr)) {
        const BlurKernel kernel = clampBlurKernel(radius);
        runBlurPass(c_.view, b_.view, 1, 0, kernel, "ImGuiEffectBlurH");
        runBlurPass(b_.view, a_.view, 0, 1, kernel, "ImGuiEffectBlurV");
    }
    const DropShadowBlock block{{std::int32_t(width_), std::int32_t(height_), 0, 0},
                                {offsetX, offsetY, 0.0f, 0.0f},
                                {red, green, blue, alpha},
                                {spread, 0.0f, 0.0f, 0.0f}};
    // The order is part of the shader's interface: binding 0 is the sharp image, binding 1 the
    // blurred one.
    const std::array<QvGpuTextureView, 2> views{c_.view, a_.view};
    runEffectPass(dropShadow_, views.data(), 2, &block, sizeof block, b_.view, "ImGuiEffectDropShadowBG",
                  "ImGuiEffectDropShadowPass");
    copy(b_, a_);
}

// Unlike the other steps this one draws into the open swap pass. It sets no viewport or scissor,
// so those already set there apply, and it leaves its own pipeline and bind group 0 behind, which
// later draws in that pass must replace.
void ImguiEffectsPass::compositeColorAToSwap(float intensity, bool additive) {
    State& g = state();
    if (!guiRendererInitialised() || g.swapEncoder == nullptr || g.swapPass == nullptr || a_.view == nullptr ||
        !ensureComposite())
        return;
    // With 63 slots used the next one ends at 64 x 256 = 16384 and fits; with 64 used it would end
    // at 16640 and the draw is dropped. Starting over at slot 0 would overwrite the intensity of a
    // composite already recorded in this frame.
    if ((compositeUsed_ + 1) * kSlotBytes > kCompositeSlots * kSlotBytes) {
        _QvWarning() << "WebGPU imgui_ext: composite UBO ring exhausted, dropping draw.\n";
        return;
    }
    const std::uint32_t offset = compositeUsed_ * kSlotBytes;
    ++compositeUsed_;
    const CompositeBlock block{{clampCompositeIntensity(intensity), 0.0f, 0.0f, 0.0f}};
    QvGpuQueueWriteBuffer(g.queue, composite_.slots.buffer, offset, &block, sizeof block);
    const std::array<QvGpuBindGroupEntry, 2> entries{
        QvGpuBindGroupEntry{0, nullptr, 0, 0, nullptr, a_.view},
        QvGpuBindGroupEntry{1, composite_.slots.buffer, 0, sizeof(CompositeBlock), nullptr, nullptr}};
    const QvGpuBindGroupDescriptor descriptor{"ImGuiEffectCompositeBG", composite_.layout, 2, entries.data()};
    QvGpuBindGroup group = QvGpuDeviceCreateBindGroup(g.device, &descriptor);
    if (group == nullptr)
        return;
    QvGpuRenderPassSetPipeline(g.swapPass, additive ? compositeAdd_ : composite_.pipeline);
    QvGpuRenderPassSetBindGroup(g.swapPass, 0, group, 1, &offset);
    QvGpuRenderPassDraw(g.swapPass, 3, 1, 0, 0);
    QvGpuBindGroupRelease(group);
}

// The first step for a list: the effects that follow work on the image it leaves in A. The pass is
// looked up at every call, so callers hold no pointer that could outlive the backend.
void imguiEffectRenderDrawListToColorA(ImDrawList* list, const ImDrawData* drawData) {
    if (ImguiEffectsPass* p = pass())
        p->renderDrawListToColorA(list, drawData);
}

void imguiEffectApplyGaussianBlur(int radius) {
    if (ImguiEffectsPass* p = pass())
        p->applyGaussianBlur(radius);
}

void imguiEffectApplyColorise(float hue, float lightness, float saturation) {
    if (ImguiEffectsPass* p = pass())
        p->applyColorise(hue, lightness, saturation);
}

void imguiEffectApplyDropShadow(float offsetX, float offsetY, float red, float green, float blue, float alpha,
                                float spread, int radius) {
    if (ImguiEffectsPass* p = pass())
        p->applyDropShadow(offsetX, offsetY, red, green, blue, alpha, spread, radius);
}

// The last step for a list, to be called once the swap pass has been reopened; without an open
// pass nothing is drawn.
void imguiEffectCompositeColorAToSwap(float intensity, bool additive) {
    if (ImguiEffectsPass* p = pass())
        p->compositeColorAToSwap(intensity, additive);
}

} // namespace Quorvel::Renderer3D::WebGPU
