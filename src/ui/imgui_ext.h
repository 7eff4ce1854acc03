// The system's GUI extensions: free-standing draw lists that a widget or a script fills and submits with a list of
// image effects, vertex transforms of a draw list, two widgets drawn into a given draw list (the four
// console and text-editor stubs are in console_stubs.h).
//
// A list from CreateDrawList belongs to its creator until SubmitDrawList; from then on the pending queue owns it
// and frees it at the end of the frame's RenderPendingDrawLists, drawn or not, or at destroy. Every such list is
// freed through DestroyDrawList, which leaves alone a list it did not make; DrawListSerial tells whether a list is
// one of them and still exists (a number never reused, 0 otherwise), so that a script's reference can check it.
// Transforms leave a
// null list alone. CreateDrawList, InputTextWithHint and ColorPicker3 need a current GUI context (and the two
// widgets a current window); without one they throw std::logic_error instead of reaching into a missing frame.
// Main thread only.
#pragma once

#include <quorvel/values.h>

#include <imgui/imgui.h>

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

struct QvGlowParams {
    float radius{10.0f};
    float intensity{1.0f};
    float spread{0.0f};
    std::int32_t samples{9};
};

struct QvGaussianBlurParams {
    float radius{10.0f};
    std::int32_t samples{10};
};

struct QvColoriseParams {
    float hue{0.0f};
    float lightness{1.0f};
    float saturation{1.0f};
};

struct QvDropShadowParams {
    std::uint32_t color{0x33222222u};
    ImVec2 offset{0.0f, 0.0f};
    float radius{3.0f};
    std::int32_t samples{16};
    float spread{0.0f};
};

struct QvOpacityParams {
    float opacity{1.0f};
};

// Tagged in this order: glow 0, gaussian blur 1, colorise 2, drop shadow 3, opacity 4; applied first to last.
using QvDrawListEffect =
    std::variant<QvGlowParams, QvGaussianBlurParams, QvColoriseParams, QvDropShadowParams, QvOpacityParams>;
using QvDrawListEffects = std::vector<QvDrawListEffect>;

namespace ImGuiExt {

void init();
void destroy();

ImDrawList* CreateDrawList();
void DestroyDrawList(ImDrawList* drawList);
std::uint64_t DrawListSerial(const ImDrawList* drawList);
void SubmitDrawList(ImDrawList* drawList, QvDrawListEffects effects);
void RenderPendingDrawLists();

void Translate(ImDrawList* drawList, ImVec2 offset);
void Rotate(ImDrawList* drawList, ImVec2 pivot, float angle);
void Scale(ImDrawList* drawList, ImVec2 pivot, ImVec2 scale);
// The perspective is raised to 0.001 when smaller.
void PerspectiveYRotation(ImDrawList* drawList, ImVec2 center, float angle, float perspective);
void PerspectiveXRotation(ImDrawList* drawList, ImVec2 center, float angle, float perspective);

bool InputTextWithHint(ImDrawList* drawList, const char* label, const char* hint, std::string* text,
                       ImGuiInputTextFlags flags = 0, ImGuiInputTextCallback callback = nullptr,
                       void* userData = nullptr);
// Whether the colour changed, and the colour; alpha passes through.
std::pair<bool, QvColor> ColorPicker3(ImDrawList* drawList, const char* label, QvColor color,
                                      ImGuiColorEditFlags flags = 0);

} // namespace ImGuiExt
