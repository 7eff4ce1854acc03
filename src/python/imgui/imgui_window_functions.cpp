// The context, frame and window functions of the module. The optional flag of a window's close button is a bool or
// None; the function returns its value after the call. The GUI context belongs to the core, so the functions that
// would create, replace or destroy it are refused.
#include "python/imgui/imgui_binding.h"
#include "python/imgui/imgui_enumeration_table.h"

#include <imgui/imgui_internal.h>

#include <functional>
#include <string>

namespace Quorvel::ImGuiModule {

namespace {

using OptionalFlag = std::optional<StrictBool>;

[[noreturn]] void notSupported(const char* function) {
    throw std::runtime_error(std::string(function) +
                             "() is not supported: the GUI context belongs to the core, which creates it at start-up "
                             "and destroys it at shut-down");
}

OptionalFlag flagAfter(const OptionalFlag& given, bool value) {
    return given ? OptionalFlag(StrictBool{value}) : std::nullopt;
}

bool beginChild(const char* function, const std::function<bool(bool, ImGuiWindowFlags)>& begin, int childFlags,
                int windowFlags) {
    requireFrame(function);
    checkWindowFlags(function, windowFlags, true);
    constexpr int known =
        QvImGuiChildFlags_Borders | QvImGuiChildFlags_AlwaysUseWindowPadding | QvImGuiChildFlags_NavFlattened;
    if ((childFlags & ~known) != 0)
        throw py::value_error("BeginChild() child_flags holds options this GUI library does not have: " +
                              std::to_string(childFlags & ~known));
    if ((childFlags & QvImGuiChildFlags_AlwaysUseWindowPadding) != 0)
        windowFlags |= ImGuiWindowFlags_AlwaysUseWindowPadding;
    if ((childFlags & QvImGuiChildFlags_NavFlattened) != 0)
        windowFlags |= ImGuiWindowFlags_NavFlattened;
    // A child begun in the frame's fallback window by id alone leaves that window unmarked as used, and the frame's
    // end then hides it with the child still shown, which the library asserts on: the parent counts as used.
    ImGui::GetCurrentWindow();
    return begin((childFlags & QvImGuiChildFlags_Borders) != 0, windowFlags);
}

// The style record's class comes later in the registration pass; None (the current style) works before it.
ImGuiStyle* styleOrNull(const py::object& dst) {
    return dst.is_none() ? nullptr : dst.cast<ImGuiStyle*>();
}

} // namespace

void registerWindowFunctions(py::module_& m) {
    const auto ref = py::return_value_policy::reference;

    m.def(
        "CreateContext", [](py::object) { notSupported("CreateContext"); }, py::arg("shared_font_atlas") = py::none());
    m.def(
        "DestroyContext", [](py::none) { notSupported("DestroyContext"); }, py::arg("ctx") = py::none());
    m.def("GetCurrentContext", []() { notSupported("GetCurrentContext"); });
    m.def(
        "SetCurrentContext", [](py::object) { notSupported("SetCurrentContext"); }, py::arg("ctx"));
    m.def(
        "GetIO",
        []() -> ImGuiIO& {
            requireContext("GetIO");
            return ImGui::GetIO();
        },
        ref, "access the IO structure (mouse/keyboard/gamepad inputs, time, various configuration options/flags)");
    m.def(
        "GetStyle",
        []() -> ImGuiStyle& {
            requireContext("GetStyle");
            return ImGui::GetStyle();
        },
        ref,
        "access the Style structure (colors, sizes). Always use PushStyleCol(), PushStyleVar() to modify style "
        "mid-frame!");
    m.def("NewFrame", &checkedNewFrame,
          "start a new Dear ImGui frame, you can submit any command from this point until Render()/EndFrame().");
    m.def(
        "EndFrame", []() { checkedEndFrame(false); },
        "ends the Dear ImGui frame. automatically called by Render(). If you don't need to render data (skipping "
        "rendering) you may call EndFrame() without Render()... but you'll have wasted CPU already! If you don't need "
        "to render, better to not create any windows and not call NewFrame() at all!");
    m.def(
        "Render", []() { checkedEndFrame(true); },
        "ends the Dear ImGui frame, finalize the draw data. You can then get call GetDrawData().");
    m.def(
        "GetDrawData",
        []() {
            requireContext("GetDrawData");
            return ImGui::GetDrawData();
        },
        ref, "valid after Render() and until the next call to NewFrame(). this is what you have to render.");
    m.def(
        "ShowMetricsWindow",
        [](OptionalFlag p_open) {
            requireFrame("ShowMetricsWindow");
            bool open = p_open ? p_open->value : true;
            ImGui::ShowMetricsWindow(p_open ? &open : nullptr);
            return flagAfter(p_open, open);
        },
        py::arg("p_open") = py::none(),
        "create Metrics/Debugger window. display Dear ImGui internals: windows, draw commands, various internal "
        "state, etc.");
    m.def("GetVersion", &ImGui::GetVersion,
          "get the compiled version string e.g. \"1.80 WIP\" (essentially the value for IMGUI_VERSION from the "
          "compiled version of imgui.cpp)");
    m.def("StyleColorsDark",
          withContext("StyleColorsDark", [](py::object dst) { ImGui::StyleColorsDark(styleOrNull(dst)); }),
          py::arg("dst") = py::none(), "new, recommended style (default)");
    m.def("StyleColorsLight",
          withContext("StyleColorsLight", [](py::object dst) { ImGui::StyleColorsLight(styleOrNull(dst)); }),
          py::arg("dst") = py::none(), "best used with borders and a custom, thicker font");
    m.def("StyleColorsClassic",
          withContext("StyleColorsClassic", [](py::object dst) { ImGui::StyleColorsClassic(styleOrNull(dst)); }),
          py::arg("dst") = py::none(), "classic imgui style");

    m.def(
        "Begin",
        [](const std::string& name, OptionalFlag p_open, ImGuiWindowFlags flags) {
            requireFrame("Begin");
            if (name.empty())
                throw py::value_error("Begin() name must not be empty");
            checkWindowFlags("Begin", flags, false);
            bool open = p_open ? p_open->value : true;
            const bool shown = ImGui::Begin(name.c_str(), p_open ? &open : nullptr, flags);
            return std::make_tuple(shown, flagAfter(p_open, open));
        },
        py::arg("name"), py::arg("p_open") = py::none(), py::arg("flags") = 0);
    m.def("End", &checkedEnd);
    m.def(
        "BeginChild",
        [](const std::string& str_id, const ImVec2& size, int child_flags, int window_flags) {
            return beginChild(
                "BeginChild",
                [&](bool border, ImGuiWindowFlags flags) {
                    return ImGui::BeginChild(checkedLabel(str_id), size, border, flags);
                },
                child_flags, window_flags);
        },
        py::arg("str_id"), py::arg("size") = ImVec2(0, 0), py::arg("child_flags") = 0, py::arg("window_flags") = 0);
    m.def(
        "BeginChild",
        [](ImGuiID id, const ImVec2& size, int child_flags, int window_flags) {
            return beginChild(
                "BeginChild",
                [&](bool border, ImGuiWindowFlags flags) {
                    if (id == 0)
                        throw py::value_error("BeginChild() id_ must not be 0");
                    return ImGui::BeginChild(id, size, border, flags);
                },
                child_flags, window_flags);
        },
        py::arg("id_"), py::arg("size") = ImVec2(0, 0), py::arg("child_flags") = 0, py::arg("window_flags") = 0);
    m.def("EndChild", &checkedEndChild);

    m.def("IsWindowAppearing", inFrame("IsWindowAppearing", [] { return ImGui::IsWindowAppearing(); }));
    m.def("IsWindowCollapsed", inFrame("IsWindowCollapsed", [] { return ImGui::IsWindowCollapsed(); }));
    m.def("IsWindowFocused",
          inFrame("IsWindowFocused", [](ImGuiFocusedFlags flags) { return ImGui::IsWindowFocused(flags); }),
          py::arg("flags") = 0,
          "is current window focused? or its root/child, depending on flags. see flags for options.");
    m.def("IsWindowHovered",
          inFrame("IsWindowHovered",
                  [](ImGuiHoveredFlags flags) {
                      checkHoveredFlags("IsWindowHovered", flags, false);
                      return ImGui::IsWindowHovered(flags);
                  }),
          py::arg("flags") = 0,
          "is current window hovered (and typically: not blocked by a popup/modal)? see flags for options. NB: If you "
          "are trying to check whether your mouse should be dispatched to imgui or to your app, you should use the "
          "'io.WantCaptureMouse' boolean for that! Please read the FAQ!");
    m.def("GetWindowDrawList", inFrame("GetWindowDrawList", [] { return ImGui::GetWindowDrawList(); }), ref,
          "get draw list associated to the current window, to append your own drawing primitives");
    m.def(
        "GetWindowPos", inFrame("GetWindowPos", [] { return ImGui::GetWindowPos(); }),
        "get current window position in screen space (useful if you want to do your own drawing via the DrawList API)");
    m.def("GetWindowSize", inFrame("GetWindowSize", [] { return ImGui::GetWindowSize(); }), "get current window size");
    m.def("GetWindowWidth", inFrame("GetWindowWidth", [] { return ImGui::GetWindowWidth(); }),
          "get current window width (shortcut for GetWindowSize().x)");
    m.def("GetWindowHeight", inFrame("GetWindowHeight", [] { return ImGui::GetWindowHeight(); }),
          "get current window height (shortcut for GetWindowSize().y)");

    m.def("SetNextWindowPos",
          withContext("SetNextWindowPos",
                      [](const ImVec2& pos, ImGuiCond cond, const ImVec2& pivot) {
                          checkCondition("SetNextWindowPos", cond);
                          ImGui::SetNextWindowPos(pos, cond, pivot);
                      }),
          py::arg("pos"), py::arg("cond") = 0, py::arg("pivot") = ImVec2(0, 0),
          "set next window position. call before Begin(). use pivot=(0.5f,0.5f) to center on given point, etc.");
    m.def("SetNextWindowSize",
          withContext("SetNextWindowSize",
                      [](const ImVec2& size, ImGuiCond cond) {
                          checkCondition("SetNextWindowSize", cond);
                          ImGui::SetNextWindowSize(size, cond);
                      }),
          py::arg("size"), py::arg("cond") = 0,
          "set next window size. set axis to 0.0f to force an auto-fit on this axis. call before Begin()");
    m.def("SetNextWindowSizeConstraints",
          withContext("SetNextWindowSizeConstraints",
                      [](const ImVec2& size_min, const ImVec2& size_max) {
                          ImGui::SetNextWindowSizeConstraints(size_min, size_max, nullptr, nullptr);
                      }),
          py::arg("size_min"), py::arg("size_max"),
          "set next window size limits. use -1,-1 on either X/Y axis to preserve the current size. Sizes will be "
          "rounded down. Use callback to apply non-trivial programmatic constraints.");
    m.def("SetNextWindowContentSize",
          withContext("SetNextWindowContentSize", [](const ImVec2& size) { ImGui::SetNextWindowContentSize(size); }),
          py::arg("size"),
          "set next window content size (~ scrollable client area, which enforce the range of scrollbars). Not "
          "including window decorations (title bar, menu bar, etc.) nor WindowPadding. set an axis to 0.0f to leave it "
          "automatic. call before Begin()");
    m.def("SetNextWindowCollapsed",
          withContext("SetNextWindowCollapsed",
                      [](StrictBool collapsed, ImGuiCond cond) {
                          checkCondition("SetNextWindowCollapsed", cond);
                          ImGui::SetNextWindowCollapsed(collapsed, cond);
                      }),
          py::arg("collapsed"), py::arg("cond") = 0, "set next window collapsed state. call before Begin()");
    m.def("SetNextWindowFocus", withContext("SetNextWindowFocus", [] { ImGui::SetNextWindowFocus(); }),
          "set next window to be focused / top-most. call before Begin()");
    m.def("SetNextWindowScroll",
          withContext("SetNextWindowScroll", [](const ImVec2& scroll) { ImGui::SetNextWindowScroll(scroll); }),
          py::arg("scroll"), "Use -1.0f on one axis to leave as-is");
    m.def("SetNextWindowBgAlpha",
          withContext("SetNextWindowBgAlpha", [](float alpha) { ImGui::SetNextWindowBgAlpha(alpha); }),
          py::arg("alpha"),
          "set next window background color alpha. helper to easily override the Alpha component of "
          "ImGuiCol_WindowBg/ChildBg/PopupBg. you may also use ImGuiWindowFlags_NoBackground.");

    m.def("SetWindowPos",
          inFrame("SetWindowPos",
                  [](const ImVec2& pos, ImGuiCond cond) {
                      checkCondition("SetWindowPos", cond);
                      ImGui::SetWindowPos(pos, cond);
                  }),
          py::arg("pos"), py::arg("cond") = 0,
          "(not recommended) set current window position - call within Begin()/End(). prefer using "
          "SetNextWindowPos(), as this may incur tearing and side-effects.");
    m.def("SetWindowSize",
          inFrame("SetWindowSize",
                  [](const ImVec2& size, ImGuiCond cond) {
                      checkCondition("SetWindowSize", cond);
                      ImGui::SetWindowSize(size, cond);
                  }),
          py::arg("size"), py::arg("cond") = 0,
          "(not recommended) set current window size - call within Begin()/End(). set to ImVec2(0, 0) to force an auto "
          "fit. prefer using SetNextWindowSize(), as this may incur tearing and minor side-effects.");
    m.def("SetWindowCollapsed",
          inFrame("SetWindowCollapsed",
                  [](StrictBool collapsed, ImGuiCond cond) {
                      checkCondition("SetWindowCollapsed", cond);
                      ImGui::SetWindowCollapsed(collapsed, cond);
                  }),
          py::arg("collapsed"), py::arg("cond") = 0,
          "(not recommended) set current window collapsed state. prefer using SetNextWindowCollapsed().");
    m.def("SetWindowFocus", inFrame("SetWindowFocus", [] { ImGui::SetWindowFocus(); }),
          "(not recommended) set current window to be focused / top-most. prefer using SetNextWindowFocus().");
    m.def("SetWindowPos",
          withContext("SetWindowPos",
                      [](const std::string& name, const ImVec2& pos, ImGuiCond cond) {
                          checkCondition("SetWindowPos", cond);
                          ImGui::SetWindowPos(name.c_str(), pos, cond);
                      }),
          py::arg("name"), py::arg("pos"), py::arg("cond") = 0, "set named window position.");
    m.def("SetWindowSize",
          withContext("SetWindowSize",
                      [](const std::string& name, const ImVec2& size, ImGuiCond cond) {
                          checkCondition("SetWindowSize", cond);
                          ImGui::SetWindowSize(name.c_str(), size, cond);
                      }),
          py::arg("name"), py::arg("size"), py::arg("cond") = 0,
          "set named window size. set axis to 0.0f to force an auto-fit on this axis.");
    m.def("SetWindowCollapsed",
          withContext("SetWindowCollapsed",
                      [](const std::string& name, StrictBool collapsed, ImGuiCond cond) {
                          checkCondition("SetWindowCollapsed", cond);
                          ImGui::SetWindowCollapsed(name.c_str(), collapsed, cond);
                      }),
          py::arg("name"), py::arg("collapsed"), py::arg("cond") = 0, "set named window collapsed state");
    m.def("SetWindowFocus",
          withContext("SetWindowFocus", [](const std::string& name) { ImGui::SetWindowFocus(name.c_str()); }),
          py::arg("name"), "set named window to be focused / top-most. use NULL to remove focus.");

    m.def("GetScrollX", inFrame("GetScrollX", [] { return ImGui::GetScrollX(); }),
          "get scrolling amount [0 .. GetScrollMaxX()]");
    m.def("GetScrollY", inFrame("GetScrollY", [] { return ImGui::GetScrollY(); }),
          "get scrolling amount [0 .. GetScrollMaxY()]");
    m.def("SetScrollX", inFrame("SetScrollX", [](float scroll_x) { ImGui::SetScrollX(scroll_x); }), py::arg("scroll_x"),
          "set scrolling amount [0 .. GetScrollMaxX()]");
    m.def("SetScrollY", inFrame("SetScrollY", [](float scroll_y) { ImGui::SetScrollY(scroll_y); }), py::arg("scroll_y"),
          "set scrolling amount [0 .. GetScrollMaxY()]");
    m.def("GetScrollMaxX", inFrame("GetScrollMaxX", [] { return ImGui::GetScrollMaxX(); }),
          "get maximum scrolling amount ~~ ContentSize.x - WindowSize.x - DecorationsSize.x");
    m.def("GetScrollMaxY", inFrame("GetScrollMaxY", [] { return ImGui::GetScrollMaxY(); }),
          "get maximum scrolling amount ~~ ContentSize.y - WindowSize.y - DecorationsSize.y");
    m.def("SetScrollHereX",
          inFrame("SetScrollHereX",
                  [](float center_x_ratio) {
                      checkRatio("SetScrollHereX", "center_x_ratio", center_x_ratio);
                      ImGui::SetScrollHereX(center_x_ratio);
                  }),
          py::arg("center_x_ratio") = 0.5f,
          "adjust scrolling amount to make current cursor position visible. center_x_ratio=0.0: left, 0.5: center, "
          "1.0: right. When using to make a \"default/current item\" visible, consider using SetItemDefaultFocus() "
          "instead.");
    m.def("SetScrollHereY",
          inFrame("SetScrollHereY",
                  [](float center_y_ratio) {
                      checkRatio("SetScrollHereY", "center_y_ratio", center_y_ratio);
                      ImGui::SetScrollHereY(center_y_ratio);
                  }),
          py::arg("center_y_ratio") = 0.5f,
          "adjust scrolling amount to make current cursor position visible. center_y_ratio=0.0: top, 0.5: center, "
          "1.0: bottom. When using to make a \"default/current item\" visible, consider using SetItemDefaultFocus() "
          "instead.");
    m.def("SetScrollFromPosX",
          inFrame("SetScrollFromPosX",
                  [](float local_x, float center_x_ratio) {
                      checkRatio("SetScrollFromPosX", "center_x_ratio", center_x_ratio);
                      ImGui::SetScrollFromPosX(local_x, center_x_ratio);
                  }),
          py::arg("local_x"), py::arg("center_x_ratio") = 0.5f,
          "adjust scrolling amount to make given position visible. Generally GetCursorStartPos() + offset to compute a "
          "valid position.");
    m.def("SetScrollFromPosY",
          inFrame("SetScrollFromPosY",
                  [](float local_y, float center_y_ratio) {
                      checkRatio("SetScrollFromPosY", "center_y_ratio", center_y_ratio);
                      ImGui::SetScrollFromPosY(local_y, center_y_ratio);
                  }),
          py::arg("local_y"), py::arg("center_y_ratio") = 0.5f,
          "adjust scrolling amount to make given position visible. Generally GetCursorStartPos() + offset to compute a "
          "valid position.");
}

} // namespace Quorvel::ImGuiModule
