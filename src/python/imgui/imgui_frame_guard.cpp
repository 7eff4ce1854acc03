// The checks between scripts and the library's assertions, which end the whole process in the library in use.
// The library records, for every window it begins, the size of each parameter stack at that moment; a window may
// end only with its stacks back at those sizes, and a frame only with its fallback window alone on the window stack.
#include "python/imgui/imgui_binding.h"

#include "ui/gui_frame_checks.h"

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

void note(std::string& recovered, const char* text) {
    if (!recovered.empty())
        recovered += "; ";
    recovered += text;
}

// A window's End pops one clip rectangle from its list and reads the one below.
constexpr int kClipRectsAtEnd = 2;

// What a script may leave behind in a list through its buffers, which the library asserts on when the window ends
// or the frame is rendered: no command left, fewer clip rectangles than the window pops, write positions short of
// what PrimReserve made room for. The list is put back in order (reserved indices that were never written point at
// the first vertex) and the fault reported.
void repairList(ImDrawList* list, const ImVec4& clip, int clipRects, std::string& recovered) {
    if (list == nullptr)
        return;
    // Only a window still open goes on drawing into its list; any other list may rightly be empty.
    if (clipRects > 0 && list->CmdBuffer.Size == 0) {
        list->AddDrawCmd();
        note(recovered, "draw list left without a command");
    }
    if (list->_ClipRectStack.Size < clipRects) {
        while (list->_ClipRectStack.Size < clipRects)
            list->_ClipRectStack.push_back(clip);
        note(recovered, "draw list clip rectangles popped through _ClipRectStack");
    }
    ImDrawVert* vertexEnd = list->VtxBuffer.Data + list->VtxBuffer.Size;
    ImDrawIdx* indexEnd = list->IdxBuffer.Data + list->IdxBuffer.Size;
    const bool vertexShort = list->VtxBuffer.Size != 0 && list->_VtxWritePtr != vertexEnd;
    const bool indexShort = list->IdxBuffer.Size != 0 && list->_IdxWritePtr != indexEnd;
    const bool countShort = (list->Flags & ImDrawListFlags_AllowVtxOffset) == 0 &&
                            list->_VtxCurrentIdx != static_cast<unsigned int>(list->VtxBuffer.Size);
    if (!vertexShort && !indexShort && !countShort)
        return;
    if (indexShort && list->_IdxWritePtr >= list->IdxBuffer.Data && list->_IdxWritePtr < indexEnd)
        std::fill(list->_IdxWritePtr, indexEnd, static_cast<ImDrawIdx>(0));
    list->_VtxWritePtr = vertexEnd;
    list->_IdxWritePtr = indexEnd;
    if ((list->Flags & ImDrawListFlags_AllowVtxOffset) == 0)
        list->_VtxCurrentIdx = static_cast<unsigned int>(list->VtxBuffer.Size);
    note(recovered, "draw list writes short of what PrimReserve() made room for");
}

// The library renders a list only while its vertices fit 16-bit indices, and asserts otherwise: a list that holds
// more loses this frame's drawing and the fault is reported.
void dropOversizedList(ImDrawList* list, std::string& recovered) {
    if (list == nullptr || list->_VtxCurrentIdx < (1u << 16))
        return;
    // One empty command stays, for a window still to end; the library leaves such a list out.
    if (list->CmdBuffer.Size > 0) {
        ImDrawCmd& first = list->CmdBuffer[0];
        first.ElemCount = 0;
        first.IdxOffset = 0;
        first.VtxOffset = 0;
        first.UserCallback = nullptr;
        list->CmdBuffer.resize(1);
    }
    list->IdxBuffer.resize(0);
    list->VtxBuffer.resize(0);
    list->_VtxWritePtr = list->VtxBuffer.Data;
    list->_IdxWritePtr = list->IdxBuffer.Data;
    list->_VtxCurrentIdx = 0;
    note(recovered, "a draw list holds more than 65535 vertices and is left out of this frame");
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
    if (split._Count <= 1 || split._Count > split._Channels.Size || split._Current < 0 ||
        split._Current >= split._Count)
        return;
    list->ChannelsMerge();
    note(recovered, "draw list channels left split (ChannelsMerge() missing)");
}

const ImGuiStackSizes& sizesOnBegin() {
    return context().CurrentWindowStack.back().StackSizesOnBegin;
}

// The library's recovery pops no font, and its window end asserts on one left pushed.
void popFontsLeftOpen(std::string& recovered) {
    ImGuiContext& g = context();
    const int begun = sizesOnBegin().SizeOfFontStack;
    if (g.FontStack.Size <= begun)
        return;
    note(recovered, ("missing PopFont() x" + std::to_string(g.FontStack.Size - begun)).c_str());
    while (g.FontStack.Size > begun)
        ImGui::PopFont();
}

} // namespace

void recoverWindow(std::string& recovered) {
    popFontsLeftOpen(recovered);
    // The library's recovery ends every tab bar it finds, whichever window began it; by now any left is an enclosing
    // window's, and ending it from inside this one would pop this window's ids.
    ImGuiContext& g = context();
    ImGuiTabBar* enclosing = g.CurrentTabBar;
    g.CurrentTabBar = nullptr;
    ImGui::ErrorCheckEndWindowRecover(&collect, &recovered);
    g.CurrentTabBar = enclosing;
}

void endWindowLeftOpen(std::string& recovered) {
    ImGuiWindow* window = context().CurrentWindow;
    recoverWindow(recovered);
    if ((window->Flags & ImGuiWindowFlags_ChildWindow) != 0) {
        note(recovered, (std::string("missing EndChild() for '") + window->Name + "'").c_str());
        ImGui::EndChild();
    } else {
        note(recovered, (std::string("missing End() for '") + window->Name + "'").c_str());
        ImGui::End();
    }
}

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
    // What the style's setters cannot see (a field written through its view, the key map's elements) is found here.
    const std::string missing = GuiFrameChecks::frameStartFault(g);
    if (!missing.empty())
        fail("NewFrame() needs " + missing);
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
    for (ImGuiWindow* window : g.Windows) {
        mergeLeftSplit(window->DrawList, recovered);
        bool open = false;
        for (const ImGuiWindowStackData& entry : g.CurrentWindowStack)
            open = open || entry.Window == window;
        repairList(window->DrawList, window->ClipRect.ToVec4(), open ? kClipRectsAtEnd : 0, recovered);
    }
    for (ImGuiViewportP* viewport : g.Viewports)
        for (ImDrawList* list : viewport->DrawLists) {
            mergeLeftSplit(list, recovered);
            repairList(list,
                       ImVec4(viewport->Pos.x, viewport->Pos.y, viewport->Pos.x + viewport->Size.x,
                              viewport->Pos.y + viewport->Size.y),
                       0, recovered);
        }
    while (g.CurrentWindowStack.Size > 1)
        endWindowLeftOpen(recovered);
    ImGui::ErrorCheckEndFrameRecover(&collect, &recovered);
    popFontsLeftOpen(recovered);
    for (ImGuiWindow* window : g.Windows)
        dropOversizedList(window->DrawList, recovered);
    for (ImGuiViewportP* viewport : g.Viewports)
        for (ImDrawList* list : viewport->DrawLists)
            dropOversizedList(list, recovered);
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
    repairList(g.CurrentWindow->DrawList, g.CurrentWindow->ClipRect.ToVec4(), kClipRectsAtEnd, recovered);
    recoverWindow(recovered);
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
    repairList(g.CurrentWindow->DrawList, g.CurrentWindow->ClipRect.ToVec4(), kClipRectsAtEnd, recovered);
    recoverWindow(recovered);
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
