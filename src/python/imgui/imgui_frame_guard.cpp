// The checks between scripts and the library's assertions, which end the whole process in the library in use.
// The library records, for every window it begins, the size of each parameter stack at that moment; a window may
// end only with its stacks back at those sizes, and a frame only with its fallback window alone on the window stack.
#include "python/imgui/imgui_binding.h"

#include <imgui/imgui_internal.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>

namespace Quorvel::ImGuiModule {

namespace {

[[noreturn]] void fail(const std::string& text) {
    throw std::runtime_error(text);
}

// Collects the library's recovery messages instead of asserting.
void collect(void* userData, const char* format, ...) {
    auto& text = *static_cast<std::string*>(userData);
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    if (!text.empty())
        text += "; ";
    text += line;
}

void reportRecovered(const std::string& recovered, const char* where) {
    if (!recovered.empty())
        fail(std::string("unbalanced GUI calls before ") + where + ": " + recovered);
}

ImGuiContext& context() {
    return *ImGui::GetCurrentContext();
}

// A list's own channels left split: the library clears the split when it resets the list for the next frame, and
// the buffers it swapped into the channels would then have two owners. They are merged back instead.
void mergeLeftSplit(ImDrawList* list, std::string& recovered) {
    if (list == nullptr)
        return;
    const ImDrawListSplitter& split = list->_Splitter;
    if (split._Count <= 1 || split._Count > split._Channels.Size || split._Current < 0 || split._Current >= split._Count)
        return;
    list->ChannelsMerge();
    if (!recovered.empty())
        recovered += "; ";
    recovered += "draw list channels left split (ChannelsMerge() missing)";
}

const ImGuiStackSizes& sizesOnBegin() {
    return context().CurrentWindowStack.back().StackSizesOnBegin;
}

} // namespace

void requireContext(const char* function) {
    if (ImGui::GetCurrentContext() == nullptr)
        fail(std::string(function) + "() needs a GUI context, and there is none");
}

void requireFrame(const char* function) {
    requireContext(function);
    const ImGuiContext& g = context();
    if (!g.WithinFrameScope || g.CurrentWindow == nullptr || g.CurrentWindowStack.Size == 0)
        fail(std::string(function) + "() must be called inside a frame: call NewFrame() first");
}

void checkedNewFrame() {
    requireContext("NewFrame");
    ImGuiContext& g = context();
    if (g.WithinFrameScope || (g.FrameCount > 0 && g.FrameCountEnded != g.FrameCount))
        fail("NewFrame() called while a frame is open: call EndFrame() or Render() first");
    ImGuiIO& io = g.IO;
    if (!(io.DeltaTime > 0.0f))
        fail("NewFrame() needs a positive GetIO().DeltaTime");
    if (!(io.DisplaySize.x >= 0.0f && io.DisplaySize.y >= 0.0f))
        fail("NewFrame() needs a non-negative GetIO().DisplaySize");
    if (!io.Fonts->IsBuilt()) {
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        if (io.Fonts->TexID == nullptr)
            io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(1)));
    }
    clearScopes();
    ImGui::NewFrame();
}

void checkedEndFrame(bool render) {
    const char* name = render ? "Render" : "EndFrame";
    requireContext(name);
    ImGuiContext& g = context();
    if (!g.WithinFrameScope) {
        if (g.FrameCount == 0 || g.FrameCountEnded != g.FrameCount)
            fail(std::string(name) + "() called without a frame: call NewFrame() first");
        if (render && g.FrameCountRendered == g.FrameCount)
            fail("Render() called twice in one frame");
        if (render)
            ImGui::Render();
        return;
    }
    std::string recovered;
    unwindScopes(true, recovered, name);
    clearScopes();
    for (ImGuiWindow* window : g.Windows)
        mergeLeftSplit(window->DrawList, recovered);
    for (ImGuiViewportP* viewport : g.Viewports) {
        mergeLeftSplit(viewport->DrawLists[0], recovered);
        mergeLeftSplit(viewport->DrawLists[1], recovered);
    }
    ImGui::ErrorCheckEndFrameRecover(&collect, &recovered);
    if (render)
        ImGui::Render();
    else
        ImGui::EndFrame();
    reportRecovered(recovered, std::string(name).append("()").c_str());
}

void checkedEnd() {
    requireFrame("End");
    ImGuiContext& g = context();
    std::string recovered;
    unwindScopes(false, recovered, "End");
    if (g.CurrentWindowStack.Size <= 1)
        fail("Calling End() too many times!");
    if ((g.CurrentWindow->Flags & ImGuiWindowFlags_ChildWindow) != 0)
        fail("Must call EndChild() and not End()!");
    mergeLeftSplit(g.CurrentWindow->DrawList, recovered);
    ImGui::ErrorCheckEndWindowRecover(&collect, &recovered);
    ImGui::End();
    reportRecovered(recovered, "End()");
}

void checkedEndChild() {
    requireFrame("EndChild");
    ImGuiContext& g = context();
    std::string recovered;
    unwindScopes(false, recovered, "EndChild");
    if (g.CurrentWindowStack.Size <= 1 || (g.CurrentWindow->Flags & ImGuiWindowFlags_ChildWindow) == 0 ||
        g.WithinEndChild)
        fail("Mismatched BeginChild()/EndChild() calls");
    mergeLeftSplit(g.CurrentWindow->DrawList, recovered);
    ImGui::ErrorCheckEndWindowRecover(&collect, &recovered);
    ImGui::EndChild();
    reportRecovered(recovered, "EndChild()");
}

void checkedEndGroup() {
    requireFrame("EndGroup");
    const int floor = std::max<int>(sizesOnBegin().SizeOfGroupStack, scopeGroupFloor());
    if (context().GroupStack.Size <= floor)
        fail("EndGroup() without a matching BeginGroup() in this window");
    ImGui::EndGroup();
}

void checkPop(Stack stack, int count, const char* function) {
    requireFrame(function);
    const ImGuiContext& g = context();
    const ImGuiStackSizes& begun = sizesOnBegin();
    const ImGuiWindow& window = *g.CurrentWindow;
    int size = 0;
    int floor = 0;
    switch (stack) {
    case Stack::kColor:
        size = g.ColorStack.Size;
        floor = begun.SizeOfColorStack;
        break;
    case Stack::kStyleVar:
        size = g.StyleVarStack.Size;
        floor = begun.SizeOfStyleVarStack;
        break;
    case Stack::kFont:
        size = g.FontStack.Size;
        floor = begun.SizeOfFontStack;
        break;
    case Stack::kItemFlags:
        // The bottom entry is the frame's own.
        size = g.ItemFlagsStack.Size;
        floor = begun.SizeOfItemFlagsStack > 1 ? begun.SizeOfItemFlagsStack : 1;
        break;
    case Stack::kID:
        size = window.IDStack.Size;
        floor = begun.SizeOfIDStack > 1 ? begun.SizeOfIDStack : 1;
        break;
    case Stack::kItemWidth:
        size = window.DC.ItemWidthStack.Size;
        break;
    case Stack::kTextWrapPos:
        size = window.DC.TextWrapPosStack.Size;
        break;
    }
    floor = std::max(floor, scopeFloor(stack));
    if (count < 0)
        throw py::value_error(std::string(function) + "() count must not be negative");
    if (size - count < floor)
        fail(std::string("Calling ") + function + "() too many times: more pops than pushes in this window");
}

} // namespace Quorvel::ImGuiModule
