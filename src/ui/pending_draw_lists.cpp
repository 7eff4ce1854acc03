/*
 * Holds submitted draw lists until the frame's end, then draws them in queue order and frees them.
 * An effect list passes from drawWithEffects to apply, where image effects run at once on the GPU
 * while opacity and glow strength gather in a Composite for the final call. Whatever path is
 * taken, the queue is emptied at the end, so entries must not be kept across a render.
 */
#include "ui/pending_draw_lists.h"

#include "foundation/registry/globals.h"
#include "records/gui_renderer_records.h"
#include "records/render_records.h"
#include "ui/imgui_ext.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

namespace Quorvel::Renderer2D {

namespace {

std::vector<QvPendingDrawList> gPendingDrawLists;

// Only lists CreateDrawList made are freed, each once: a window's own list submitted by mistake stays the window's.
void cleanupPendingQueue() {
    for (QvPendingDrawList& entry : gPendingDrawLists)
        ImGuiExt::DestroyDrawList(entry.drawList);
    // Cleared straight after the lists are destroyed, so no dangling pointer stays in the queue
    // for a later pass.
    gPendingDrawLists.clear();
}

// Null for any API but WebGPU; the caller then skips drawing and goes on to free the queue.
const QvGuiRendererCalls* gpuCalls() {
    const auto* render = QvGlobals->ctx().find<QvRenderStateComponent>();
    if (render == nullptr || render->api != kWebGPU)
        return nullptr;
    return QvGlobals->ctx().find<QvGuiRendererCalls>();
}

// These eight pointers are called without a further test while effects are drawn.
// renderExtraDrawList is not among them and is tested where it is used.
bool complete(const QvGuiRendererCalls& calls) {
    return calls.isSwapPassOpen != nullptr && calls.closeSwapPass != nullptr && calls.reopenSwapPass != nullptr &&
           calls.effectRenderDrawList != nullptr && calls.effectGaussianBlur != nullptr &&
           calls.effectColorise != nullptr && calls.effectDropShadow != nullptr && calls.effectComposite != nullptr;
}

// A radius in whole pixels, within what any blur uses, so that a huge value cannot overflow the conversion.
int wholePixels(float radius) {
    // 2.6 becomes 3, a huge radius 1024 and -7 becomes -1. The clamp lets NaN through, so callers
    // test the radius with finite first.
    return int(std::lround(std::clamp(radius, -1.0f, 1024.0f)));
}

bool finite(std::initializer_list<float> values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// A script can hand any float to an effect; a value that is not finite would turn the whole image into NaN on the
// GPU, so the effect is left out and the list drawn with the others.
void skipNonFinite(const char* effect) {
    // One flag serves every kind of effect, so only the first kind skipped is named in the log.
    static bool warned = false;
    if (warned)
        return;
    warned = true;
    spdlog::warn("A draw-list {} effect with a parameter that is not a finite number is skipped (reported once)",
                 effect);
}

struct Composite {
    float opacity{1.0f};
    float intensity{1.0f};
    bool additive{false};
};

void apply(const QvGuiRendererCalls& calls, const QvDrawListEffect& effect, Composite& composite) {
    std::visit(
        [&](const auto& e) {
            using Effect = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<Effect, QvGlowParams>) {
                if (!finite({e.radius, e.intensity}))
                    return skipNonFinite("glow");
                calls.effectGaussianBlur(wholePixels(e.radius));
                // Factors multiply: glows of 2.0 and 1.5 give 3.0, and an opacity of 0.5 brings
                // the composite to 1.5. A negative intensity counts as 0.
                composite.intensity *= std::max(e.intensity, 0.0f);
                composite.additive = true;
            } else if constexpr (std::is_same_v<Effect, QvGaussianBlurParams>) {
                if (!finite({e.radius}))
                    return skipNonFinite("gaussian blur");
                calls.effectGaussianBlur(wholePixels(e.radius));
            } else if constexpr (std::is_same_v<Effect, QvColoriseParams>) {
                if (!finite({e.hue, e.lightness, e.saturation}))
                    return skipNonFinite("colorise");
                calls.effectColorise(e.hue, e.lightness, e.saturation);
            } else if constexpr (std::is_same_v<Effect, QvDropShadowParams>) {
                if (!finite({e.offset.x, e.offset.y, e.radius, e.spread}))
                    return skipNonFinite("drop shadow");
                const ImVec4 colour = ImGui::ColorConvertU32ToFloat4(e.color);
                calls.effectDropShadow(std::clamp(e.offset.x, -16384.0f, 16384.0f),
                                       std::clamp(e.offset.y, -16384.0f, 16384.0f), colour.x, colour.y, colour.z,
                                       colour.w, e.spread, wholePixels(e.radius));
            } else {
                // Reached by whichever alternative is not named above; a new effect type needs its
                // own branch, or it would be read as an opacity.
                if (!finite({e.opacity}))
                    return skipNonFinite("opacity");
                composite.opacity *= std::max(e.opacity, 0.0f);
            }
        },
        effect);
}

void drawWithEffects(const QvGuiRendererCalls& calls, const QvPendingDrawList& entry, const ImDrawData* drawData) {
    // Tested before anything is recorded: an entry that fails here is not drawn, but is still
    // freed with the queue.
    if (!complete(calls) || !calls.isSwapPassOpen())
        return;
    // The swap pass has to be closed first, since a WebGPU command encoder records one pass at a
    // time. Every effect must be applied before the reopening, because the composite reads the
    // finished factors.
    calls.closeSwapPass();
    calls.effectRenderDrawList(entry.drawList, drawData);
    Composite composite;
    for (const QvDrawListEffect& effect : entry.effects)
        apply(calls, effect, composite);
    calls.reopenSwapPass();
    calls.effectComposite(composite.opacity * composite.intensity, composite.additive);
}

} // namespace

void queuePendingDrawList(ImDrawList* drawList, QvDrawListEffects effects) {
    if (drawList == nullptr)
        return;
    gPendingDrawLists.push_back({drawList, std::move(effects)});
}

void renderPendingDrawLists() {
    if (gPendingDrawLists.empty())
        return;
    if (const QvGuiRendererCalls* calls = gpuCalls()) {
        const ImDrawData* drawData = ImGui::GetCurrentContext() != nullptr ? ImGui::GetDrawData() : nullptr;
        for (const QvPendingDrawList& entry : gPendingDrawLists) {
            if (entry.drawList == nullptr)
                continue;
            if (entry.effects.empty()) {
                if (calls->renderExtraDrawList != nullptr)
                    calls->renderExtraDrawList(entry.drawList, drawData, 1.0f);
            } else {
                drawWithEffects(*calls, entry, drawData);
            }
        }
    }
    // Runs even when nothing could be drawn; otherwise the lists would pile up from frame to
    // frame.
    cleanupPendingQueue();
}

// Frees lists that are still waiting, without drawing them.
void destroyPendingDrawLists() {
    cleanupPendingQueue();
}

const std::vector<QvPendingDrawList>& pendingDrawLists() {
    return gPendingDrawLists;
}

} // namespace Quorvel::Renderer2D
