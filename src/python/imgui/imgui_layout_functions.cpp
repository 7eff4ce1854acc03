// The parameter stacks, layout, ID stack and text functions of the module. Texts are shown exactly as given: a
// formatted function receives the text through "%s". A text end must be None: a separate Python string is no
// pointer into the text, so a str given there is refused with ValueError. Style colour and variable indices are
// checked, since the library reads its tables with them unchecked; pops never take away more than the current
// window pushed.
#include "python/imgui/imgui_binding.h"

#include <imgui/imgui_internal.h>

#include <cmath>
#include <limits>
#include <string>

namespace Quorvel::ImGuiModule {

namespace {

void checkStyleVarIndex(long long idx) {
    if (idx < 0 || idx >= ImGuiStyleVar_COUNT)
        throw py::index_error("style variable index " + std::to_string(idx) + " is out of range 0 to " +
                              std::to_string(ImGuiStyleVar_COUNT - 1));
}

// The style variables that hold a vector; the library asserts when one is pushed with the other kind of value.
bool isVectorStyleVar(int idx) {
    switch (idx) {
    case ImGuiStyleVar_WindowPadding:
    case ImGuiStyleVar_WindowMinSize:
    case ImGuiStyleVar_WindowTitleAlign:
    case ImGuiStyleVar_FramePadding:
    case ImGuiStyleVar_ItemSpacing:
    case ImGuiStyleVar_ItemInnerSpacing:
    case ImGuiStyleVar_CellPadding:
    case ImGuiStyleVar_ButtonTextAlign:
    case ImGuiStyleVar_SelectableTextAlign:
        return true;
    default:
        return false;
    }
}

// The atlas font nearest in size to the one asked for, among the fonts baked from the same source as `font`.
ImFont* nearestBakedFont(ImFont* font, float size) {
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    if (font == nullptr)
        font = ImGui::GetIO().FontDefault != nullptr ? ImGui::GetIO().FontDefault
                                                     : (atlas->Fonts.Size > 0 ? atlas->Fonts[0] : nullptr);
    if (font == nullptr)
        return nullptr;
    const std::string source = font->ConfigData != nullptr ? font->ConfigData->Name : "";
    ImFont* best = font;
    for (ImFont* candidate : atlas->Fonts) {
        const std::string name = candidate->ConfigData != nullptr ? candidate->ConfigData->Name : "";
        if (name == source && std::fabs(candidate->FontSize - size) < std::fabs(best->FontSize - size))
            best = candidate;
    }
    return best;
}

} // namespace

void registerLayoutFunctions(py::module_& m) {
    const auto ref = py::return_value_policy::reference;

    m.def(
        "PushFont",
        [](ImFont* font, std::optional<float> font_size_base_unscaled) {
            requireFrame("PushFont");
            // The context keeps the font it draws with: one a script can free is never pushed.
            if (font != nullptr && !ImGui::GetIO().Fonts->Fonts.contains(font))
                throw py::value_error("PushFont() takes a font of the context's atlas (GetIO().Fonts)");
            // The library in use bakes each font at fixed sizes: a size picks the nearest baked one.
            ImFont* chosen = font_size_base_unscaled ? nearestBakedFont(font, *font_size_base_unscaled) : font;
            ImGui::PushFont(chosen);
        },
        py::arg("font") = py::none(), py::arg("font_size_base_unscaled") = py::none(),
        "use None as a shortcut to push default font");
    m.def("PopFont", []() {
        checkPop(Stack::kFont, 1, "PopFont");
        ImGui::PopFont();
    });
    m.def(
        "PushStyleColor",
        [](int idx, ImU32 col) {
            requireFrame("PushStyleColor");
            checkColorIndex(idx);
            ImGui::PushStyleColor(idx, col);
        },
        py::arg("idx"), py::arg("col"),
        "modify a style color. always use this if you modify the style after NewFrame().");
    m.def(
        "PushStyleColor",
        [](int idx, const ImVec4& col) {
            requireFrame("PushStyleColor");
            checkColorIndex(idx);
            ImGui::PushStyleColor(idx, col);
        },
        py::arg("idx"), py::arg("col"));
    m.def(
        "PopStyleColor",
        [](int count) {
            checkPop(Stack::kColor, count, "PopStyleColor");
            ImGui::PopStyleColor(count);
        },
        py::arg("count") = 1);
    m.def(
        "PushStyleVar",
        [](int idx, float val) {
            requireFrame("PushStyleVar");
            checkStyleVarIndex(idx);
            if (isVectorStyleVar(idx))
                throw py::type_error("style variable " + std::to_string(idx) + " holds an ImVec2, not a float");
            ImGui::PushStyleVar(idx, val);
        },
        py::arg("idx"), py::arg("val"),
        "modify a style float variable. always use this if you modify the style after NewFrame().");
    m.def(
        "PushStyleVar",
        [](int idx, const ImVec2& val) {
            requireFrame("PushStyleVar");
            checkStyleVarIndex(idx);
            if (!isVectorStyleVar(idx))
                throw py::type_error("style variable " + std::to_string(idx) + " holds a float, not an ImVec2");
            ImGui::PushStyleVar(idx, val);
        },
        py::arg("idx"), py::arg("val"),
        "modify a style ImVec2 variable. always use this if you modify the style after NewFrame().");
    m.def(
        "PopStyleVar",
        [](int count) {
            checkPop(Stack::kStyleVar, count, "PopStyleVar");
            ImGui::PopStyleVar(count);
        },
        py::arg("count") = 1);
    m.def("PushItemFlag",
          inFrame("PushItemFlag", [](int option, StrictBool enabled) { ImGui::PushItemFlag(option, enabled); }),
          py::arg("option"), py::arg("enabled"));
    m.def("PopItemFlag", []() {
        checkPop(Stack::kItemFlags, 1, "PopItemFlag");
        ImGui::PopItemFlag();
    });
    m.def("PushItemWidth", inFrame("PushItemWidth", [](float item_width) { ImGui::PushItemWidth(item_width); }),
          py::arg("item_width"),
          "push width of items for common large \"item+label\" widgets. >0.0f: width in pixels, <0.0f align xx pixels "
          "to the right of window (so -FLT_MIN always align width to the right side).");
    m.def("PopItemWidth", []() {
        checkPop(Stack::kItemWidth, 1, "PopItemWidth");
        ImGui::PopItemWidth();
    });
    m.def(
        "SetNextItemWidth", inFrame("SetNextItemWidth", [](float item_width) { ImGui::SetNextItemWidth(item_width); }),
        py::arg("item_width"),
        "set width of the _next_ common large \"item+label\" widget. >0.0f: width in pixels, <0.0f align xx pixels to "
        "the right of window (so -FLT_MIN always align width to the right side)");
    m.def("CalcItemWidth", inFrame("CalcItemWidth", [] { return ImGui::CalcItemWidth(); }),
          "width of item given pushed settings and current cursor position. NOT necessarily the width of last item "
          "unlike most 'Item' functions.");
    m.def("PushTextWrapPos",
          inFrame("PushTextWrapPos", [](float wrap_local_pos_x) { ImGui::PushTextWrapPos(wrap_local_pos_x); }),
          py::arg("wrap_local_pos_x") = 0.0f,
          "push word-wrapping position for Text*() commands. < 0.0f: no wrapping; 0.0f: wrap to end of window (or "
          "column); > 0.0f: wrap at 'wrap_pos_x' position in window local space");
    m.def("PopTextWrapPos", []() {
        checkPop(Stack::kTextWrapPos, 1, "PopTextWrapPos");
        ImGui::PopTextWrapPos();
    });

    m.def("GetFont", withContext("GetFont", [] { return ImGui::GetFont(); }), ref, "get current font");
    m.def("GetFontSize", withContext("GetFontSize", [] { return ImGui::GetFontSize(); }),
          "get current font size (= height in pixels) of current font with current scale applied");
    m.def("GetFontTexUvWhitePixel",
          withContext("GetFontTexUvWhitePixel", [] { return ImGui::GetFontTexUvWhitePixel(); }),
          "get UV coordinate for a while pixel, useful to draw custom shapes via the ImDrawList API");
    m.def("GetColorU32",
          withContext("GetColorU32",
                      [](int idx, float alpha_mul) {
                          checkColorIndex(idx);
                          return ImGui::GetColorU32(idx, alpha_mul);
                      }),
          py::arg("idx"), py::arg("alpha_mul") = 1.0f,
          "retrieve given style color with style alpha applied and optional extra alpha multiplier, packed as a 32-bit "
          "value suitable for ImDrawList");
    m.def("GetColorU32", withContext("GetColorU32", [](const ImVec4& col) { return ImGui::GetColorU32(col); }),
          py::arg("col"),
          "retrieve given color with style alpha applied, packed as a 32-bit value suitable for ImDrawList");
    m.def("GetColorU32",
          withContext("GetColorU32",
                      [](ImU32 col, float alpha_mul) {
                          // The library in use applies the style alpha only; the extra multiplier is applied here.
                          ImVec4 colour = ImGui::ColorConvertU32ToFloat4(col);
                          colour.w *= ImGui::GetStyle().Alpha * alpha_mul;
                          return ImGui::ColorConvertFloat4ToU32(colour);
                      }),
          py::arg("col"), py::arg("alpha_mul") = 1.0f,
          "retrieve given color with style alpha applied, packed as a 32-bit value suitable for ImDrawList");
    m.def("GetStyleColorVec4",
          withContext("GetStyleColorVec4",
                      [](int idx) -> const ImVec4& {
                          checkColorIndex(idx);
                          return ImGui::GetStyleColorVec4(idx);
                      }),
          py::arg("idx"), ref,
          "retrieve style color as stored in ImGuiStyle structure. use to feed back into PushStyleColor(), otherwise "
          "use GetColorU32() to get style color with style alpha baked in.");

    m.def("GetCursorScreenPos", inFrame("GetCursorScreenPos", [] { return ImGui::GetCursorScreenPos(); }),
          "cursor position in absolute coordinates (useful to work with ImDrawList API). generally top-left == "
          "GetMainViewport()->Pos == (0,0) in single viewport mode, and bottom-right == GetMainViewport()->Pos+Size "
          "== io.DisplaySize in single-viewport mode.");
    m.def("SetCursorScreenPos",
          inFrame("SetCursorScreenPos", [](const ImVec2& pos) { ImGui::SetCursorScreenPos(pos); }), py::arg("pos"),
          "cursor position in absolute coordinates");
    m.def("GetContentRegionAvail", inFrame("GetContentRegionAvail", [] { return ImGui::GetContentRegionAvail(); }),
          "== GetContentRegionMax() - GetCursorPos()");
    m.def("GetCursorPos", inFrame("GetCursorPos", [] { return ImGui::GetCursorPos(); }),
          "cursor position in window coordinates (relative to window position)");
    m.def("GetCursorPosX", inFrame("GetCursorPosX", [] { return ImGui::GetCursorPosX(); }),
          "(some functions are using window-relative coordinates, such as: GetCursorPos, GetCursorStartPos, "
          "GetContentRegionMax, GetWindowContentRegion* etc.");
    m.def("GetCursorPosY", inFrame("GetCursorPosY", [] { return ImGui::GetCursorPosY(); }),
          "other functions such as GetCursorScreenPos or everything in ImDrawList::");
    m.def("SetCursorPos", inFrame("SetCursorPos", [](const ImVec2& local_pos) { ImGui::SetCursorPos(local_pos); }),
          py::arg("local_pos"), "are using the main, absolute coordinate system.");
    m.def("SetCursorPosX", inFrame("SetCursorPosX", [](float local_x) { ImGui::SetCursorPosX(local_x); }),
          py::arg("local_x"), "GetWindowPos() + GetCursorPos() == GetCursorScreenPos() etc.)");
    m.def("SetCursorPosY", inFrame("SetCursorPosY", [](float local_y) { ImGui::SetCursorPosY(local_y); }),
          py::arg("local_y"));
    m.def("GetCursorStartPos", inFrame("GetCursorStartPos", [] { return ImGui::GetCursorStartPos(); }),
          "initial cursor position in window coordinates");

    m.def("Separator", inFrame("Separator", [] { ImGui::Separator(); }),
          "separator, generally horizontal. inside a menu bar or in horizontal layout mode, this becomes a vertical "
          "separator.");
    m.def("SameLine",
          inFrame("SameLine",
                  [](float offset_from_start_x, float spacing) { ImGui::SameLine(offset_from_start_x, spacing); }),
          py::arg("offset_from_start_x") = 0.0f, py::arg("spacing") = -1.0f,
          "call between widgets or groups to layout them horizontally. X position given in window coordinates.");
    m.def("NewLine", inFrame("NewLine", [] { ImGui::NewLine(); }),
          "undo a SameLine() or force a new line when in an horizontal-layout context.");
    m.def("Spacing", inFrame("Spacing", [] { ImGui::Spacing(); }), "add vertical spacing.");
    m.def("Dummy", inFrame("Dummy", [](const ImVec2& size) { ImGui::Dummy(size); }), py::arg("size"),
          "add a dummy item of given size. unlike InvisibleButton(), Dummy() won't take the mouse click or be "
          "navigable into.");
    m.def("Indent", inFrame("Indent", [](float indent_w) { ImGui::Indent(indent_w); }), py::arg("indent_w") = 0.0f,
          "move content position toward the right, by indent_w, or style.IndentSpacing if indent_w <= 0");
    m.def("Unindent", inFrame("Unindent", [](float indent_w) { ImGui::Unindent(indent_w); }),
          py::arg("indent_w") = 0.0f,
          "move content position back to the left, by indent_w, or style.IndentSpacing if indent_w <= 0");
    m.def("BeginGroup", inFrame("BeginGroup", [] { ImGui::BeginGroup(); }), "lock horizontal starting position");
    m.def("EndGroup", &checkedEndGroup,
          "unlock horizontal starting position + capture the whole group bounding box into one \"item\" (so you can "
          "use IsItemHovered() or layout primitives such as SameLine() on whole group, etc.)");
    m.def("AlignTextToFramePadding", inFrame("AlignTextToFramePadding", [] { ImGui::AlignTextToFramePadding(); }),
          "vertically align upcoming text baseline to FramePadding.y so that it will align properly to regularly "
          "framed items (call if you have text on a line before a framed item)");
    m.def("GetTextLineHeight", withContext("GetTextLineHeight", [] { return ImGui::GetTextLineHeight(); }),
          "~ FontSize");
    m.def("GetTextLineHeightWithSpacing",
          withContext("GetTextLineHeightWithSpacing", [] { return ImGui::GetTextLineHeightWithSpacing(); }),
          "~ FontSize + style.ItemSpacing.y (distance in pixels between 2 consecutive lines of text)");
    m.def("GetFrameHeight", withContext("GetFrameHeight", [] { return ImGui::GetFrameHeight(); }),
          "~ FontSize + style.FramePadding.y * 2");
    m.def("GetFrameHeightWithSpacing",
          withContext("GetFrameHeightWithSpacing", [] { return ImGui::GetFrameHeightWithSpacing(); }),
          "~ FontSize + style.FramePadding.y * 2 + style.ItemSpacing.y (distance in pixels between 2 consecutive "
          "lines of framed widgets)");

    m.def("PushID", inFrame("PushID", [](const std::string& str_id) { ImGui::PushID(str_id.c_str()); }),
          py::arg("str_id"), "push string into the ID stack (will hash string).");
    m.def("PushID",
          inFrame("PushID",
                  [](const std::string&, const std::string& str_id_end) { refuseTextEnd(str_id_end, "str_id_end"); }),
          py::arg("str_id_begin"), py::arg("str_id_end"), "push string into the ID stack (will hash string).");
    m.def("PushID", inFrame("PushID", [](Handle ptr_id) { ImGui::PushID(ptr_id.pointer); }), py::arg("ptr_id"),
          "push pointer into the ID stack (will hash pointer).");
    m.def("PushID", inFrame("PushID", [](int int_id) { ImGui::PushID(int_id); }), py::arg("int_id"),
          "push integer into the ID stack (will hash integer).");
    m.def(
        "PopID",
        []() {
            checkPop(Stack::kID, 1, "PopID");
            ImGui::PopID();
        },
        "pop from the ID stack.");
    m.def("GetID", inFrame("GetID", [](const std::string& str_id) { return ImGui::GetID(str_id.c_str()); }),
          py::arg("str_id"),
          "calculate unique ID (hash of whole ID stack + given parameter). e.g. if you want to query into ImGuiStorage "
          "yourself");
    m.def("GetID",
          inFrame("GetID",
                  [](const std::string&, const std::string& str_id_end) -> ImGuiID {
                      refuseTextEnd(str_id_end, "str_id_end");
                      return 0;
                  }),
          py::arg("str_id_begin"), py::arg("str_id_end"));
    m.def("GetID", inFrame("GetID", [](Handle ptr_id) { return ImGui::GetID(ptr_id.pointer); }), py::arg("ptr_id"));
    m.def("GetID",
          inFrame("GetID",
                  [](int int_id) {
                      // The library in use has no public GetID of an int; the window's own hashes it as PushID does.
                      ImGuiWindow* window = ImGui::GetCurrentWindow();
                      return window->GetID(int_id);
                  }),
          py::arg("int_id"));

    m.def(
        "TextUnformatted",
        inFrame("TextUnformatted",
                [](const std::string& text, const std::optional<std::string>& text_end) {
                    refuseTextEnd(text_end, "text_end");
                    ImGui::TextUnformatted(text.c_str(), nullptr);
                }),
        py::arg("text"), py::arg("text_end") = py::none(),
        "raw text without formatting. Roughly equivalent to Text(\"%s\", text) but: A) doesn't require null "
        "terminated string if 'text_end' is specified, B) it's faster, no memory copy is done, no buffer size limits, "
        "recommended for long chunks of text.");
    m.def("Text", inFrame("Text", [](const std::string& fmt) { ImGui::Text("%s", fmt.c_str()); }), py::arg("fmt"),
          "formatted text");
    m.def("TextColored",
          inFrame("TextColored",
                  [](const ImVec4& col, const std::string& fmt) { ImGui::TextColored(col, "%s", fmt.c_str()); }),
          py::arg("col"), py::arg("fmt"),
          "shortcut for PushStyleColor(ImGuiCol_Text, col); Text(fmt, ...); PopStyleColor();");
    m.def("TextDisabled",
          inFrame("TextDisabled", [](const std::string& fmt) { ImGui::TextDisabled("%s", fmt.c_str()); }),
          py::arg("fmt"),
          "shortcut for PushStyleColor(ImGuiCol_Text, style.Colors[ImGuiCol_TextDisabled]); Text(fmt, ...); "
          "PopStyleColor();");
    m.def("TextWrapped", inFrame("TextWrapped", [](const std::string& fmt) { ImGui::TextWrapped("%s", fmt.c_str()); }),
          py::arg("fmt"),
          "shortcut for PushTextWrapPos(0.0f); Text(fmt, ...); PopTextWrapPos();. Note that this won't work on an "
          "auto-resizing window if there's no other widgets to extend the window width, yoy may need to set a size "
          "using SetNextWindowSize().");
    m.def("LabelText",
          inFrame("LabelText", [](const std::string& label,
                                  const std::string& fmt) { ImGui::LabelText(label.c_str(), "%s", fmt.c_str()); }),
          py::arg("label"), py::arg("fmt"), "display text+label aligned the same way as value+label widgets");
    m.def("BulletText", inFrame("BulletText", [](const std::string& fmt) { ImGui::BulletText("%s", fmt.c_str()); }),
          py::arg("fmt"), "shortcut for Bullet()+Text()");
}

} // namespace Quorvel::ImGuiModule
