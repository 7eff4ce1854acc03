/*
 * Builds free-standing draw lists, moves their vertices and lets library widgets draw into them.
 * CreateDrawList enters each list in a table that DestroyDrawList and DrawListSerial consult,
 * while submitting and rendering are passed on to the pending queue. The transforms rewrite vertex
 * positions in place, and the two widgets borrow the current window by swapping its draw list for
 * the length of the call.
 */
#include "ui/imgui_ext.h"

#include "ui/pending_draw_lists.h"

#include <imgui/imgui_internal.h>
#include <imgui/imgui_stdlib.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

namespace ImGuiExt {

namespace {

// The function name is the caller's public name, so the exception tells which call lacked a
// context.
ImGuiContext& currentContext(const char* function) {
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (context == nullptr)
        throw std::logic_error(std::string(function) + " needs a current GUI context");
    return *context;
}

ImGuiWindow& currentWindow(const char* function) {
    ImGuiContext& context = currentContext(function);
    if (context.CurrentWindow == nullptr)
        throw std::logic_error(std::string(function) + " needs a current GUI window");
    return *context.CurrentWindow;
}

// The lists CreateDrawList made that still exist, each with the number it was made under.
std::unordered_map<const ImDrawList*, std::uint64_t> gCreatedLists;
// Incremented before use, so the first list gets 1 and 0 stays free to mean "not one of ours".
std::uint64_t gLastSerial = 0;

// Moves only the vertices already in the list; anything drawn later is unaffected. Clip rectangles
// stored in the draw commands stay where they were.
template <class Move> void transform(ImDrawList* drawList, Move&& move) {
    if (drawList == nullptr)
        return;
    for (ImDrawVert& vertex : drawList->VtxBuffer)
        vertex.pos = move(vertex.pos);
}

// The window draws into the given list for the duration of the call, and gets its own list back however the call
// ends.
template <class Call> auto drawInto(ImDrawList* drawList, const char* function, Call&& call) {
    // Looked up before anything is swapped, so a missing window throws with nothing to restore. A
    // null drawList leaves the window drawing into its own list.
    ImGuiWindow& window = currentWindow(function);
    // The library's own window lookup for widgets sets this flag too; without it the fallback
    // window counts as unused and is not shown.
    window.WriteAccessed = true;
    ImDrawList* own = window.DrawList;
    if (drawList != nullptr)
        window.DrawList = drawList;
    struct Restore {
        ImGuiWindow& window;
        ImDrawList* own;
        ~Restore() { window.DrawList = own; }
    } restore{window, own};
    return call();
}

} // namespace

void init() {}

void destroy() {
    Quorvel::Renderer2D::destroyPendingDrawLists();
}

ImDrawList* CreateDrawList() {
    currentContext("CreateDrawList");
    ImDrawList* drawList = IM_NEW(ImDrawList)(ImGui::GetDrawListSharedData());
    // The reset empties the clip and texture stacks, so it has to come before the two pushes. They
    // supply what a window's Begin would otherwise set up: a full-screen clip rectangle and the
    // font texture that text and plain shapes sample.
    drawList->_ResetForNewFrame();
    drawList->PushClipRectFullScreen();
    drawList->PushTextureID(ImGui::GetIO().Fonts->TexID);
    // The allocator may hand out the address of a freed list again; the new number tells the two
    // apart.
    gCreatedLists[drawList] = ++gLastSerial;
    return drawList;
}

void DestroyDrawList(ImDrawList* drawList) {
    // The lookup compares addresses without reading the list, so null, a foreign list or one
    // already destroyed is left alone.
    if (gCreatedLists.erase(drawList) != 0)
        IM_DELETE(drawList);
}

std::uint64_t DrawListSerial(const ImDrawList* drawList) {
    const auto found = gCreatedLists.find(drawList);
    return found == gCreatedLists.end() ? 0 : found->second;
}

void SubmitDrawList(ImDrawList* drawList, QvDrawListEffects effects) {
    Quorvel::Renderer2D::queuePendingDrawList(drawList, std::move(effects));
}

void RenderPendingDrawLists() {
    Quorvel::Renderer2D::renderPendingDrawLists();
}

void Translate(ImDrawList* drawList, ImVec2 offset) {
    transform(drawList, [&](ImVec2 p) { return ImVec2{p.x + offset.x, p.y + offset.y}; });
}

// The angle is in radians. With y pointing down a positive angle turns clockwise on screen: around
// (0, 0), a quarter turn takes (1, 0) to (0, 1).
void Rotate(ImDrawList* drawList, ImVec2 pivot, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    transform(drawList, [&](ImVec2 p) {
        const float dx = p.x - pivot.x;
        const float dy = p.y - pivot.y;
        return ImVec2{pivot.x + dx * c - dy * s, pivot.y + dx * s + dy * c};
    });
}

void Scale(ImDrawList* drawList, ImVec2 pivot, ImVec2 scale) {
    transform(drawList, [&](ImVec2 p) {
        return ImVec2{pivot.x + (p.x - pivot.x) * scale.x, pivot.y + (p.y - pivot.y) * scale.y};
    });
}

// Vertices on the side that turns away shrink towards the center and those on the other side grow.
// With perspective 100 and sine 0.5, dx = 100 gives m = 100 / 150, so a y offset of 30 becomes 20;
// dx = -100 gives m = 2 and 60.
void PerspectiveYRotation(ImDrawList* drawList, ImVec2 center, float angle, float perspective) {
    // A positive floor keeps m at 1 on the axis, where dx is 0; a zero perspective would give 0 /
    // 0 there.
    const float p = std::max(perspective, 0.001f);
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    transform(drawList, [&](ImVec2 v) {
        const float dx = v.x - center.x;
        const float m = p / (dx * s + p);
        return ImVec2{center.x + dx * c * m, center.y + (v.y - center.y) * m};
    });
}

void PerspectiveXRotation(ImDrawList* drawList, ImVec2 center, float angle, float perspective) {
    const float p = std::max(perspective, 0.001f);
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    transform(drawList, [&](ImVec2 v) {
        const float dy = v.y - center.y;
        const float m = p / (dy * s + p);
        return ImVec2{center.x + (v.x - center.x) * m, center.y + dy * c * m};
    });
}

bool InputTextWithHint(ImDrawList* drawList, const char* label, const char* hint, std::string* text,
                       ImGuiInputTextFlags flags, ImGuiInputTextCallback callback, void* userData) {
    return drawInto(drawList, "InputTextWithHint",
                    [&] { return ImGui::InputTextWithHint(label, hint, text, flags, callback, userData); });
}

std::pair<bool, QvColor> ColorPicker3(ImDrawList* drawList, const char* label, QvColor color,
                                      ImGuiColorEditFlags flags) {
    // The picker edits this copy, so the caller's colour reaches it only through the returned
    // pair.
    float rgb[3] = {color.r, color.g, color.b};
    const bool changed = drawInto(drawList, "ColorPicker3", [&] { return ImGui::ColorPicker3(label, rgb, flags); });
    return {changed, QvColor{rgb[0], rgb[1], rgb[2], color.a}};
}

} // namespace ImGuiExt
