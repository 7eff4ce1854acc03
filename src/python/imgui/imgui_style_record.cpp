// The style record and the table sort specifications. Style.Colors reads as a list of copies and is assigned from
// a list of at least ImGuiCol_COUNT colours; a shorter list is refused before anything is written. Direction
// fields read as members of Dir, and a sort direction as a member of SortDirection. The settings the library's frame
// start asserts on refuse a value it would end the process for.
#include "python/imgui/imgui_binding.h"

#include "ui/gui_frame_checks.h"

#include <string>

namespace Quorvel::ImGuiModule {

namespace {

py::object member(const char* enumeration, int value) {
    return py::module_::import("imgui").attr(enumeration)(value);
}

// A member of the enumeration or an int equal to a member's value; TypeError otherwise.
int memberValue(const char* enumeration, py::handle value) {
    py::object cls = py::module_::import("imgui").attr(enumeration);
    if (PyLong_Check(value.ptr()) && !PyBool_Check(value.ptr())) {
        const long long number = PyLong_AsLongLong(value.ptr());
        if (PyErr_Occurred())
            PyErr_Clear();
        else
            for (py::handle item : cls)
                if (item.cast<long long>() == number)
                    return static_cast<int>(number);
    }
    throw py::type_error(std::string("expected a member of ") + enumeration + " or an int equal to one");
}

// Assigns the field after checking the value against what the library's frame start asserts on: a value it would
// end the process for is refused (ValueError) and the field keeps its value.
template <class T> void assignChecked(ImGuiStyle& style, T ImGuiStyle::*field, const T& value, const char* name) {
    ImGuiStyle changed = style;
    changed.*field = value;
    const std::string fault = GuiFrameChecks::styleFault(changed, name);
    if (!fault.empty())
        throw py::value_error(fault);
    style.*field = value;
}

template <class Class> void dirField(Class& cls, const char* name, ImGuiDir ImGuiStyle::*field, const char* doc) {
    cls.def_property(
        name, [field](const ImGuiStyle& style) { return member("Dir", style.*field); },
        [field, name](ImGuiStyle& style, py::handle value) {
            assignChecked(style, field, memberValue("Dir", value), name);
        },
        doc);
}

// A field of the library's frame-start checks, read as def_readwrite reads it (a vector as a view of the field).
template <class Class, class T>
void checkedField(Class& cls, const char* name, T ImGuiStyle::*field, const char* doc) {
    cls.def_property(
        name, [field](ImGuiStyle& style) -> T& { return style.*field; },
        [field, name](ImGuiStyle& style, const T& value) { assignChecked(style, field, value, name); },
        py::return_value_policy::reference_internal, doc);
}

} // namespace

void registerSortSpecs(py::module_& m) {
    py::class_<ImGuiTableSortSpecs> specs(
        m, "TableSortSpecs",
        "How a table is sorted (often by a single column, occasionally by more)\n"
        "Obtained by calling TableGetSortSpecs().\n"
        "When 'SpecsDirty == true' you can sort your data. It will be true with sorting specs have changed since last "
        "call, or the first time.\nMake sure to set 'SpecsDirty = false' after sorting, else you may wastefully sort "
        "your data every frame!");
    specs.def_property_readonly(
        "Specs", [](const ImGuiTableSortSpecs& s) { return s.Specs; }, py::return_value_policy::reference_internal,
        "Pointer to sort spec array.");
    specs.def_readwrite("SpecsCount", &ImGuiTableSortSpecs::SpecsCount,
                        "Sort spec count. Most often 1. May be > 1 when ImGuiTableFlags_SortMulti is enabled. May be "
                        "== 0 when ImGuiTableFlags_SortTristate is enabled.");
    PythonModule::defFlag(specs, "SpecsDirty", &ImGuiTableSortSpecs::SpecsDirty);
    specs.def(py::init<>());

    py::class_<ImGuiTableColumnSortSpecs> column(m, "TableColumnSortSpecs",
                                                 "How one column of a table is sorted (sizeof == 12 bytes)");
    column.def_readwrite("ColumnUserID", &ImGuiTableColumnSortSpecs::ColumnUserID,
                         "User id of the column (if specified by a TableSetupColumn() call)");
    column.def_readwrite("ColumnIndex", &ImGuiTableColumnSortSpecs::ColumnIndex, "Index of the column");
    column.def_readwrite("SortOrder", &ImGuiTableColumnSortSpecs::SortOrder,
                         "Index within parent ImGuiTableSortSpecs (always stored in order starting from 0, tables "
                         "sorted on a single criteria will always have a 0 here)");
    column.def_property(
        "SortDirection", [](const ImGuiTableColumnSortSpecs& s) { return member("SortDirection", s.SortDirection); },
        [](ImGuiTableColumnSortSpecs& s, py::handle value) { s.SortDirection = memberValue("SortDirection", value); },
        "ImGuiSortDirection_Ascending or ImGuiSortDirection_Descending (you can use this or SortSign, whichever is "
        "more convenient for your sort function)");
    column.def(py::init<>());
}

void registerStyle(py::module_& m) {
    using S = ImGuiStyle;
    py::class_<S> s(m, "Style", "");
    checkedField(s, "Alpha", &S::Alpha, "Global alpha applies to everything in Dear ImGui.");
    s.def_readwrite("DisabledAlpha", &S::DisabledAlpha,
                    "Additional alpha multiplier applied by BeginDisabled(). Multiply over current value of Alpha.");
    s.def_readwrite("WindowPadding", &S::WindowPadding, "Padding within a window.");
    s.def_readwrite("WindowRounding", &S::WindowRounding, "Radius of window corners rounding.");
    s.def_readwrite("WindowBorderSize", &S::WindowBorderSize, "Thickness of border around windows.");
    checkedField(s, "WindowMinSize", &S::WindowMinSize, "Minimum window size. This is a global setting.");
    s.def_readwrite("WindowTitleAlign", &S::WindowTitleAlign, "Alignment for title bar text.");
    dirField(s, "WindowMenuButtonPosition", &S::WindowMenuButtonPosition,
             "Side of the collapsing/docking button in the title bar (None/Left/Right). Defaults to ImGuiDir_Left.");
    s.def_readwrite("ChildRounding", &S::ChildRounding, "Radius of child window corners rounding.");
    s.def_readwrite("ChildBorderSize", &S::ChildBorderSize, "Thickness of border around child windows.");
    s.def_readwrite("PopupRounding", &S::PopupRounding,
                    "Radius of popup window corners rounding. (Note that tooltip windows use WindowRounding)");
    s.def_readwrite("PopupBorderSize", &S::PopupBorderSize, "Thickness of border around popup/tooltip windows.");
    s.def_readwrite("FramePadding", &S::FramePadding, "Padding within a framed rectangle (used by most widgets).");
    s.def_readwrite("FrameRounding", &S::FrameRounding, "Radius of frame corners rounding.");
    s.def_readwrite("FrameBorderSize", &S::FrameBorderSize, "Thickness of border around frames.");
    s.def_readwrite("ItemSpacing", &S::ItemSpacing, "Horizontal and vertical spacing between widgets/lines.");
    s.def_readwrite("ItemInnerSpacing", &S::ItemInnerSpacing,
                    "Horizontal and vertical spacing between within elements of a composed widget.");
    s.def_readwrite("CellPadding", &S::CellPadding, "Padding within a table cell");
    s.def_readwrite("TouchExtraPadding", &S::TouchExtraPadding,
                    "Expand reactive bounding box for touch-based system where touch position is not accurate enough.");
    s.def_readwrite("IndentSpacing", &S::IndentSpacing, "Horizontal indentation when e.g. entering a tree node.");
    s.def_readwrite("ColumnsMinSpacing", &S::ColumnsMinSpacing, "Minimum horizontal spacing between two columns.");
    s.def_readwrite("ScrollbarSize", &S::ScrollbarSize,
                    "Width of the vertical scrollbar, Height of the horizontal scrollbar.");
    s.def_readwrite("ScrollbarRounding", &S::ScrollbarRounding, "Radius of grab corners for scrollbar.");
    s.def_readwrite("GrabMinSize", &S::GrabMinSize, "Minimum width/height of a grab box for slider/scrollbar.");
    s.def_readwrite("GrabRounding", &S::GrabRounding, "Radius of grabs corners rounding.");
    s.def_readwrite("LogSliderDeadzone", &S::LogSliderDeadzone,
                    "The size in pixels of the dead-zone around zero on logarithmic sliders that cross zero.");
    s.def_readwrite("TabRounding", &S::TabRounding, "Radius of upper corners of a tab.");
    s.def_readwrite("TabBorderSize", &S::TabBorderSize, "Thickness of border around tabs.");
    s.def_readwrite("TabMinWidthForCloseButton", &S::TabMinWidthForCloseButton,
                    "Minimum width for close button to appears on an unselected tab when hovered.");
    dirField(s, "ColorButtonPosition", &S::ColorButtonPosition,
             "Side of the color button in the ColorEdit4 widget (left/right). Defaults to ImGuiDir_Right.");
    s.def_readwrite("ButtonTextAlign", &S::ButtonTextAlign,
                    "Alignment of button text when button is larger than text.");
    s.def_readwrite("SelectableTextAlign", &S::SelectableTextAlign, "Alignment of selectable text.");
    s.def_readwrite("DisplayWindowPadding", &S::DisplayWindowPadding,
                    "Window position are clamped to be visible within the display area or monitors by at least this "
                    "amount. Only applies to regular windows.");
    s.def_readwrite("DisplaySafeAreaPadding", &S::DisplaySafeAreaPadding,
                    "If you cannot see the edges of your screen (e.g. on a TV) increase the safe area padding.");
    s.def_readwrite("MouseCursorScale", &S::MouseCursorScale, "Scale software rendered mouse cursor.");
    PythonModule::defFlag(s, "AntiAliasedLines", &S::AntiAliasedLines);
    PythonModule::defFlag(s, "AntiAliasedLinesUseTex", &S::AntiAliasedLinesUseTex);
    PythonModule::defFlag(s, "AntiAliasedFill", &S::AntiAliasedFill);
    checkedField(s, "CurveTessellationTol", &S::CurveTessellationTol,
                    "Tessellation tolerance when using PathBezierCurveTo() without a specific number of segments.");
    checkedField(s, "CircleTessellationMaxError", &S::CircleTessellationMaxError,
                    "Maximum error (in pixels) allowed when using AddCircle()/AddCircleFilled() or drawing rounded "
                    "corner rectangles with no explicit segment count specified.");
    s.def(py::init<>());
    // Scaling rounds the minimum window size down: a factor that takes it below 1 (or NaN) is refused.
    s.def(
        "ScaleAllSizes",
        [](S& style, float scale_factor) {
            ImGuiStyle scaled = style;
            scaled.ScaleAllSizes(scale_factor);
            const std::string fault = GuiFrameChecks::styleFault(scaled, "WindowMinSize");
            if (!fault.empty())
                throw py::value_error("ScaleAllSizes() refused, as after it " + fault);
            style = scaled;
        },
        py::arg("scale_factor"));
    s.def_property(
        "Colors",
        [](const S& style) {
            py::list colours;
            for (const ImVec4& colour : style.Colors)
                colours.append(py::cast(ImVec4(colour)));
            return colours;
        },
        [](S& style, py::handle value) {
            if (!PyList_Check(value.ptr()))
                throw py::type_error("Style.Colors takes a list of ImVec4");
            const auto count = static_cast<std::size_t>(PyList_GET_SIZE(value.ptr()));
            if (count < static_cast<std::size_t>(ImGuiCol_COUNT))
                throw py::value_error("Style.Colors takes a list of at least " + std::to_string(ImGuiCol_COUNT) +
                                      " colours, not " + std::to_string(count));
            py::list colours = py::reinterpret_borrow<py::list>(value);
            for (int i = 0; i < ImGuiCol_COUNT; ++i) {
                try {
                    style.Colors[i] = colours[static_cast<std::size_t>(i)].cast<ImVec4>();
                } catch (const py::cast_error& error) {
                    throw std::runtime_error("Style.Colors item " + std::to_string(i) + " is not an ImVec4");
                }
            }
        });
}

} // namespace Quorvel::ImGuiModule
