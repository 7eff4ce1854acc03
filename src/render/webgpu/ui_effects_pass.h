// The effects of draw lists submitted with them: the list is drawn into an offscreen image A of the swap target's
// size (premultiplied, on transparent black), blurred, recoloured or given a drop shadow there through the scratch
// images B and C, then blended into the reopened swap pass, over what is there or added to it, scaled by an
// intensity. Everything is recorded into the frame's GUI encoder; the effect passes run while the swap pass is
// closed.
//
// Every call's parameters get their own 256-byte uniform slot, selected by a dynamic offset, so that lists of one
// frame with different parameters each draw with their own (queue writes all land before the frame's commands run).
// The composite's slots are a ring of 64 per frame; the 65th composite of a frame is dropped with a warning. The
// other effects' slots grow as needed. Slots restart with every GUI frame (resetFrameState).
//
// The objects are made by the first call that needs them and live until the pass goes with the backend. A call
// whose preconditions are missing does nothing; only a shader that cannot be loaded and the exhausted ring are
// reported, on the warning stream. A failed effect leaves A as it was. Rendering thread only.
#pragma once

#include "render/webgpu/webgpu_helpers.h"

#include <imgui/imgui.h>

#include <cstdint>
#include <utility>

namespace Quorvel::Renderer3D::WebGPU {

struct BlurKernel {
    std::int32_t radius;
    float sigma;
};

// Radius above 64 is 64 with sigma 32; 1 or less is 1 with sigma 0.5; otherwise sigma = max(radius / 2, 0.5).
BlurKernel clampBlurKernel(std::int32_t radius);
// 0 to 1024; NaN is 0.
float clampCompositeIntensity(float intensity);
// The surface's size, each side that is 0 taken from the viewport images.
std::pair<std::uint32_t, std::uint32_t> effectTargetSize(std::uint32_t surfaceWidth, std::uint32_t surfaceHeight,
                                                         std::uint32_t viewportWidth, std::uint32_t viewportHeight);

class ImguiEffectsPass {
public:
    static constexpr std::uint32_t kSlotBytes = 256;
    static constexpr std::uint32_t kCompositeSlots = 64;

    ImguiEffectsPass() = default;
    ~ImguiEffectsPass();
    ImguiEffectsPass(const ImguiEffectsPass&) = delete;
    ImguiEffectsPass& operator=(const ImguiEffectsPass&) = delete;

    void resetFrameState();

    void renderDrawListToColorA(ImDrawList* list, const ImDrawData* drawData);
    void applyGaussianBlur(std::int32_t radius);
    void applyColorise(float hue, float lightness, float saturation);
    void applyDropShadow(float offsetX, float offsetY, float red, float green, float blue, float alpha, float spread,
                         std::int32_t radius);
    void compositeColorAToSwap(float intensity, bool additive);

    std::uint32_t targetWidth() const { return width_; }
    std::uint32_t targetHeight() const { return height_; }
    std::uint32_t compositeSlotsUsed() const { return compositeUsed_; }

    // Uniform slots of one kind of effect: a buffer of 256-byte slots that only grows.
    struct Slots {
        QvGpuBuffer buffer = nullptr;
        std::uint32_t capacity = 0;
        std::uint32_t used = 0;
    };

private:
    struct Effect {
        explicit Effect(const char* label) : slotsLabel(label) {}
        const char* slotsLabel;
        QvGpuShaderModule fragment = nullptr;
        QvGpuBindGroupLayout layout = nullptr;
        QvGpuPipelineLayout pipelineLayout = nullptr;
        QvGpuRenderPipeline pipeline = nullptr;
        Slots slots;
    };

    bool ensureTargets(std::uint32_t width, std::uint32_t height);
    bool ensureVertex();
    bool ensureEffect(Effect& effect, const char* module, const char* message, const char* layoutLabel,
                      const char* pipeLayoutLabel, const char* pipeLabel, const char* moduleLabel,
                      std::uint32_t textures, const QvGpuBlendState* blend);
    bool ensureComposite();
    // One blur direction from source into target with its own slot.
    void runBlurPass(QvGpuTextureView source, QvGpuTextureView target, std::int32_t dx, std::int32_t dy,
                     const BlurKernel& kernel, const char* label);
    void runEffectPass(Effect& effect, const QvGpuTextureView* views, std::uint32_t viewCount, const void* block,
                       std::uint32_t blockBytes, QvGpuTextureView target, const char* bindLabel, const char* label);
    void copy(const Texture2D& from, const Texture2D& to);

    Texture2D a_;
    Texture2D b_;
    Texture2D c_;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    QvGpuShaderModule vertex_ = nullptr;
    Effect blur_{"ImGuiEffectBlurUbo"};
    Effect colorise_{"ImGuiEffectColoriseUbo"};
    Effect dropShadow_{"ImGuiEffectDropShadowUbo"};
    Effect composite_{"ImGuiEffectCompositeUbo"};
    QvGpuRenderPipeline compositeAdd_ = nullptr;
    std::uint32_t compositeUsed_ = 0;
};

// The steps as the 2D layer calls them, on the backend's pass; nothing without it.
void imguiEffectRenderDrawListToColorA(ImDrawList* list, const ImDrawData* drawData);
void imguiEffectApplyGaussianBlur(int radius);
void imguiEffectApplyColorise(float hue, float lightness, float saturation);
void imguiEffectApplyDropShadow(float offsetX, float offsetY, float red, float green, float blue, float alpha,
                                float spread, int radius);
void imguiEffectCompositeColorAToSwap(float intensity, bool additive);

} // namespace Quorvel::Renderer3D::WebGPU
