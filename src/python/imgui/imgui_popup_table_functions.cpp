// Menus, tooltips, popups, tables, legacy columns, tab bars and logging. Every Begin that opened something pushes a
// scope its End must close (see imgui_scope_guard.cpp); the calls that need an open table, tab bar or column set,
// and the indices and options the library asserts on, are refused with a Python error first.
#include "python/imgui/imgui_binding.h"

#include <imgui/imgui_internal.h>

#include <cstdio>
#include <string>

namespace Quorvel::ImGuiModule {

namespace {

using OptionalText = std::optional<std::string>;
using OptionalFlag = std::optional<StrictBool>;

// The legacy columns keep a record per column, allocated at once: a script's count is bounded as a table's is.
constexpr int kMaxColumns = IMGUI_TABLE_MAX_COLUMNS;

// The pointer borrows from text, so it is good only while the caller's argument lives; here it
// goes straight into a library call. None becomes a null pointer, which lets the library fall back
// on its own default, while an empty string stays a string and is not treated as None.
const char* textOrNull(const OptionalText& text) {
    return text ? text->c_str() : nullptr;
}

// Reads through the current context without a test, so callers must first have passed
// requireFrame(), requireContext() or an inFrame() wrapper. checkLastItemId() and columnIndex()
// below do not check this themselves and lean on their callers for it.
ImGuiContext& context() {
    return *ImGui::GetCurrentContext();
}

// The table being filled in the current window.
ImGuiTable& currentTable(const char* function) {
    // The frame check has to come first, because context() on the next line dereferences the
    // context pointer.
    requireFrame(function);
    ImGuiTable* table = context().CurrentTable;
    // An open table is not enough: the window being filled must be the table's inner window. A
    // scrolling table fills a child window of its own, and a script that has begun another window
    // inside a cell is no longer writing into the table, so a row or column call made there is
    // refused.
    if (table == nullptr || table->InnerWindow != context().CurrentWindow)
        throw std::runtime_error(std::string(function) + "() must be called between BeginTable() and EndTable()");
    return *table;
}

// Turns a script's column number into a real index or throws IndexError. A negative number stands
// for the table's current column, which is itself -1 until a cell of the row has been entered, so
// the default argument can fail too. With 3 columns, 2 passes, while 3 passes only with
// allowPastLast, where it names the unused space to the right of the last column.
int columnOrCurrent(const char* function, const ImGuiTable& table, int column_n, bool allowPastLast) {
    const int column = column_n < 0 ? table.CurrentColumn : column_n;
    const int limit = allowPastLast ? table.ColumnsCount + 1 : table.ColumnsCount;
    if (column < 0 || column >= limit)
        throw py::index_error(std::string(function) + "() column " + std::to_string(column_n) +
                              " is not a column of the table (it has " + std::to_string(table.ColumnsCount) + ")");
    return column;
}

// Masking comes first so that popup flags in higher bits do not disturb the comparison.
// ImGuiMouseButton_COUNT is 5, so the default 1 (right button) passes, while a masked value of 5
// or more is refused before the library can use it as an index into its mouse button state.
void checkPopupFlags(const char* function, int popup_flags) {
    if ((popup_flags & ImGuiPopupFlags_MouseButtonMask_) >= ImGuiMouseButton_COUNT)
        throw py::value_error(std::string(function) + "() popup_flags name a mouse button the library does not have");
}

// The id the context-menu functions fall back on; the library asserts when the last item has none.
void checkLastItemId(const char* function, const OptionalText& str_id) {
    // Only the fallback is tested: with a str_id the library hashes that text and does not use the
    // last item. The test reads the item submitted just before the call, so nothing may be
    // submitted between the check and the library call that follows it.
    if (!str_id && context().LastItemData.ID == 0)
        throw std::runtime_error(std::string(function) +
                                 "() without str_id needs a last item with an id (Text() has none): pass str_id");
}

// Column sets hang off the window, so a set begun in a parent window is not found from inside a
// child window. The setters use this because they have nothing to change without a set; the width
// and offset getters read the pointer themselves and accept null.
ImGuiOldColumns& currentColumns(const char* function) {
    requireFrame(function);
    ImGuiOldColumns* columns = context().CurrentWindow->DC.CurrentColumns;
    if (columns == nullptr)
        throw std::runtime_error(std::string(function) + "() needs columns begun with Columns() in this window");
    return *columns;
}

// Resolves any negative index to the current column and checks it against the caller's limit. That
// limit is Count for a column and Count + 1 for a column line, since n columns have n + 1 lines:
// with 3 columns a width takes 0 to 2 and an offset 0 to 3. Without a column set the index goes
// back unchecked, because the library answers the getters before it looks at the index.
int columnIndex(const char* function, int column_index, int limit) {
    const ImGuiOldColumns* columns = context().CurrentWindow->DC.CurrentColumns;
    const int index = column_index < 0 && columns != nullptr ? columns->Current : column_index;
    if (columns != nullptr && (index < 0 || index >= limit))
        throw py::index_error(std::string(function) + "() column_index " + std::to_string(column_index) +
                              " is out of range");
    return index;
}

// The library's Begin runs while this call's arguments are evaluated, so its result is known
// before a scope is recorded, and an exception thrown on the way leaves no scope behind. A false
// result records nothing, and the script must then leave out the matching End.
bool opened(bool open, Scope kind) {
    if (open)
        openScope(kind);
    return open;
}

// Tests only that the library has a current tab bar. Whether something else has since been opened
// inside it is a separate question, which BeginTabItem() settles with innermostScope().
void requireTabBar(const char* function) {
    requireFrame(function);
    if (context().CurrentTabBar == nullptr)
        throw std::runtime_error(std::string(function) + "() must be called between BeginTabBar() and EndTabBar()");
}

} // namespace

// pybind11 turns the exceptions thrown in these lambdas into Python ones: runtime_error, for a
// call out of place, becomes RuntimeError, value_error, for a bad option, ValueError, and
// index_error, for a column out of range, IndexError. Keep such checks ahead of the library call,
// so that a refused call leaves the library's state as it was.
void registerPopupTableFunctions(py::module_& m) {
    // For TableGetSortSpecs(), which returns a pointer into data the library owns. By default
    // pybind11 takes ownership of a returned pointer and would delete it along with the Python
    // object.
    const auto ref = py::return_value_policy::reference;

    // A menu bar does not nest: the library asserts on a second one begun while the window appends to its first.
    m.def(
        "BeginMenuBar",
        [] {
            requireFrame("BeginMenuBar");
            // The flag belongs to the current window, so a child window begun inside a menu bar
            // can still have a menu bar of its own.
            if (context().CurrentWindow->DC.MenuBarAppending)
                throw std::runtime_error("BeginMenuBar() called inside this window's menu bar: call EndMenuBar() first");
            // The result is false when, for example, the window lacks the menu bar flag; no scope
            // is opened then.
            return opened(ImGui::BeginMenuBar(), Scope::kMenuBar);
        },
        "append to menu-bar of current window (requires ImGuiWindowFlags_MenuBar flag set on parent window).");
    // The library's End is handed over as a callback, so closeScope() can look at the recorded
    // scope before it runs. Calling the library's End directly from here would leave the scope
    // record out of step with the library. The other End functions follow the same pattern.
    m.def(
        "EndMenuBar", [] { closeScope(Scope::kMenuBar, "EndMenuBar", [] { ImGui::EndMenuBar(); }); },
        "only call EndMenuBar() if BeginMenuBar() returns true!");
    m.def(
        "BeginMainMenuBar",
        [] {
            requireFrame("BeginMainMenuBar");
            // The scope record is asked here, not the current window's MenuBarAppending flag: the
            // main menu bar is a window of its own, so that flag says nothing once another window
            // has been begun inside it.
            if (scopeOpen(Scope::kMainMenuBar))
                throw std::runtime_error("BeginMainMenuBar() called inside the main menu bar: call EndMainMenuBar() first");
            return opened(ImGui::BeginMainMenuBar(), Scope::kMainMenuBar);
        },
        "create and append to a full screen menu-bar.");
    m.def(
        "EndMainMenuBar", [] { closeScope(Scope::kMainMenuBar, "EndMainMenuBar", [] { ImGui::EndMainMenuBar(); }); },
        "only call EndMainMenuBar() if BeginMainMenuBar() returns true!");
    m.def(
        "BeginMenu",
        [](const std::string& label, StrictBool enabled) {
            requireFrame("BeginMenu");
            // Menus may nest, so unlike the two bars above there is no test for one that is
            // already open; each open level adds its own scope and needs its own EndMenu().
            return opened(ImGui::BeginMenu(checkedLabel(label), enabled), Scope::kMenu);
        },
        py::arg("label"), py::arg("enabled") = true,
        "create a sub-menu entry. only call EndMenu() if this returns true!");
    m.def(
        "EndMenu", [] { closeScope(Scope::kMenu, "EndMenu", [] { ImGui::EndMenu(); }); },
        "only call EndMenu() if BeginMenu() returns true!");
    m.def("MenuItem",
          inFrame("MenuItem",
                  [](const std::string& label, const std::string& shortcut, StrictBool p_selected, StrictBool enabled) {
                      // The library toggles the value through a pointer, which a Python bool
                      // cannot offer, so a local copy is passed and handed back beside the result.
                      // With p_selected True, a click gives (True, False); without a click the
                      // tuple is (False, True).
                      bool selected = p_selected.value;
                      const bool activated = ImGui::MenuItem(checkedLabel(label), shortcut.c_str(), &selected, enabled);
                      return std::make_tuple(activated, selected);
                  }),
          py::arg("label"), py::arg("shortcut"), py::arg("p_selected"), py::arg("enabled") = true,
          "return true when activated + toggle (*p_selected) if p_selected != NULL");

    m.def(
        "BeginTooltip",
        [] {
            requireFrame("BeginTooltip");
            ImGui::BeginTooltip();
            // No result is tested here, so the scope opens on each call and each BeginTooltip()
            // needs an EndTooltip(), unlike the functions that go through opened().
            openScope(Scope::kTooltip);
        },
        "begin/append a tooltip window. to create full-featured tooltip (with any kind of items).");
    m.def("EndTooltip", [] { closeScope(Scope::kTooltip, "EndTooltip", [] { ImGui::EndTooltip(); }); });
    // The script's text is passed as an argument to a fixed "%s" format. Used as the format
    // itself, a text such as "50%s" would make the library read an argument that does not exist.
    m.def("SetTooltip", inFrame("SetTooltip", [](const std::string& fmt) { ImGui::SetTooltip("%s", fmt.c_str()); }),
          py::arg("fmt"),
          "set a text-only tooltip, typically use with ImGui::IsItemHovered(). override any previous call to "
          "SetTooltip().");

    m.def(
        "BeginPopup",
        [](const std::string& str_id, ImGuiWindowFlags flags) {
            requireFrame("BeginPopup");
            return opened(ImGui::BeginPopup(checkedLabel(str_id), flags), Scope::kPopup);
        },
        py::arg("str_id"), py::arg("flags") = 0,
        "return true if the popup is open, and you can start outputting to it.");
    m.def(
        "BeginPopupModal",
        [](const std::string& name, OptionalFlag p_open, ImGuiWindowFlags flags) {
            requireFrame("BeginPopupModal");
            // A p_open of None leaves this true, but the value is then neither passed to the
            // library nor returned.
            bool open = p_open ? p_open->value : true;
            // A null pointer tells the library to draw no close button. With a pointer the button
            // appears, and a click on it sets open to false, which the script learns only from the
            // returned tuple.
            const bool shown = opened(ImGui::BeginPopupModal(name.c_str(), p_open ? &open : nullptr, flags), Scope::kPopup);
            // The second element mirrors the argument: None in gives None out, and a bool in gives
            // the updated bool. The tuple has two elements in both cases, so a script can unpack
            // it without looking.
            return std::make_tuple(shown, p_open ? OptionalFlag(StrictBool{open}) : std::nullopt);
        },
        py::arg("name"), py::arg("p_open") = py::none(), py::arg("flags") = 0,
        "return true if the modal is open, and you can start outputting to it.");
    // BeginPopup(), BeginPopupModal() and the three BeginPopupContext functions share the scope
    // kind kPopup, so this one function ends whichever of them was begun.
    m.def(
        "EndPopup", [] { closeScope(Scope::kPopup, "EndPopup", [] { ImGui::EndPopup(); }); },
        "only call EndPopup() if BeginPopupXXX() returns true!");
    // Two overloads share this name, and pybind11 tries them in the order of registration. A
    // Python int does not convert to std::string, so it falls through to the id version below. The
    // text version hashes str_id with the current id stack, while the id version takes the number
    // as it is, which lets a script open a popup from another stack level.
    m.def("OpenPopup",
          inFrame("OpenPopup",
                  [](const std::string& str_id, ImGuiPopupFlags popup_flags) {
                      ImGui::OpenPopup(checkedLabel(str_id), popup_flags);
                  }),
          py::arg("str_id"), py::arg("popup_flags") = 0,
          "call to mark popup as open (don't call every frame!).");
    m.def("OpenPopup",
          inFrame("OpenPopup", [](ImGuiID id_, ImGuiPopupFlags popup_flags) { ImGui::OpenPopup(id_, popup_flags); }),
          py::arg("id_"), py::arg("popup_flags") = 0, "id overload to facilitate calling from nested stacks");
    m.def("OpenPopupOnItemClick",
          inFrame("OpenPopupOnItemClick",
                  [](const OptionalText& str_id, ImGuiPopupFlags popup_flags) {
                      // Both checks run before the library call because it asserts on the same
                      // conditions. The default popup_flags of 1 selects the right button.
                      checkPopupFlags("OpenPopupOnItemClick", popup_flags);
                      checkLastItemId("OpenPopupOnItemClick", str_id);
                      ImGui::OpenPopupOnItemClick(textOrNull(str_id), popup_flags);
                  }),
          py::arg("str_id") = py::none(), py::arg("popup_flags") = 1,
          "helper to open popup when clicked on last item. Default to ImGuiPopupFlags_MouseButtonRight == 1. (note: "
          "actually triggers on the mouse _released_ event to be consistent with popup behaviors)");
    m.def("CloseCurrentPopup", inFrame("CloseCurrentPopup", [] { ImGui::CloseCurrentPopup(); }),
          "manually close the popup we have begin-ed into.");
    m.def(
        "BeginPopupContextItem",
        [](const OptionalText& str_id, ImGuiPopupFlags popup_flags) {
            requireFrame("BeginPopupContextItem");
            checkPopupFlags("BeginPopupContextItem", popup_flags);
            // With str_id left out, the popup takes the id of the last item, so this call has to
            // follow that item directly.
            checkLastItemId("BeginPopupContextItem", str_id);
            return opened(ImGui::BeginPopupContextItem(textOrNull(str_id), popup_flags), Scope::kPopup);
        },
        py::arg("str_id") = py::none(), py::arg("popup_flags") = 1,
        "open+begin popup when clicked on last item. Use str_id==NULL to associate the popup to previous item. If you "
        "want to use that on a non-interactive item such as Text() you need to pass in an explicit ID here. read "
        "comments in .cpp!");
    m.def(
        "BeginPopupContextWindow",
        [](const OptionalText& str_id, ImGuiPopupFlags popup_flags) {
            requireFrame("BeginPopupContextWindow");
            checkPopupFlags("BeginPopupContextWindow", popup_flags);
            // No check of the last item is needed: without a str_id the library uses a fixed id of
            // its own for the window's context menu. The same holds for BeginPopupContextVoid()
            // below.
            return opened(ImGui::BeginPopupContextWindow(textOrNull(str_id), popup_flags), Scope::kPopup);
        },
        py::arg("str_id") = py::none(), py::arg("popup_flags") = 1,
        "open+begin popup when clicked on current window.");
    m.def(
        "BeginPopupContextVoid",
        [](const OptionalText& str_id, ImGuiPopupFlags popup_flags) {
            requireFrame("BeginPopupContextVoid");
            checkPopupFlags("BeginPopupContextVoid", popup_flags);
            return opened(ImGui::BeginPopupContextVoid(textOrNull(str_id), popup_flags), Scope::kPopup);
        },
        py::arg("str_id") = py::none(), py::arg("popup_flags") = 1,
        "open+begin popup when clicked in void (where there are no windows).");
    m.def("IsPopupOpen",
          inFrame("IsPopupOpen",
                  [](const std::string& str_id, ImGuiPopupFlags flags) {
                      // A popup named by its id is looked for at the current level only.
                      if ((flags & ImGuiPopupFlags_AnyPopupLevel) != 0 && (flags & ImGuiPopupFlags_AnyPopupId) == 0)
                          throw py::value_error("IsPopupOpen() flags ask for ImGuiPopupFlags_AnyPopupLevel, which "
                                                "needs ImGuiPopupFlags_AnyPopupId with it");
                      return ImGui::IsPopupOpen(checkedLabel(str_id), flags);
                  }),
          py::arg("str_id"), py::arg("flags") = 0, "return true if the popup is open.");

    m.def(
        "BeginTable",
        [](const std::string& str_id, int columns, ImGuiTableFlags flags, const ImVec2& outer_size, float inner_width) {
            requireFrame("BeginTable");
            if (columns < 1 || columns > IMGUI_TABLE_MAX_COLUMNS)
                throw py::value_error("BeginTable() columns must be from 1 to " +
                                      std::to_string(IMGUI_TABLE_MAX_COLUMNS));
            // The inner width matters to the library only when the table scrolls horizontally, so
            // a negative value is refused only together with that flag; 0 keeps the library's
            // default.
            if ((flags & ImGuiTableFlags_ScrollX) != 0 && inner_width < 0.0f)
                throw py::value_error("BeginTable() inner_width must not be negative with ImGuiTableFlags_ScrollX");
            // False means the table is not being shown, for instance because it is clipped. No
            // scope opens then, and the currentTable() check refuses row and cell calls unless an
            // outer table is still current.
            return opened(ImGui::BeginTable(checkedLabel(str_id), columns, flags, outer_size, inner_width), Scope::kTable);
        },
        py::arg("str_id"), py::arg("columns"), py::arg("flags") = 0, py::arg("outer_size") = ImVec2(0, 0),
        py::arg("inner_width") = 0.0f);
    m.def(
        "EndTable", [] { closeScope(Scope::kTable, "EndTable", [] { ImGui::EndTable(); }); },
        "only call EndTable() if BeginTable() returns true!");
    m.def(
        "TableNextRow",
        [](ImGuiTableRowFlags row_flags, float min_row_height) {
            // Called only for its check; the returned table is not needed.
            currentTable("TableNextRow");
            ImGui::TableNextRow(row_flags, min_row_height);
        },
        py::arg("row_flags") = 0, py::arg("min_row_height") = 0.0f, "append into the first cell of a new row.");
    m.def(
        "TableNextColumn",
        [] {
            currentTable("TableNextColumn");
            return ImGui::TableNextColumn();
        },
        "append into the next column (or first column of next row if currently in last column). Return true when "
        "column is visible.");
    m.def(
        "TableSetColumnIndex",
        [](int column_n) {
            const ImGuiTable& table = currentTable("TableSetColumnIndex");
            // Here a negative number does not mean the current column, unlike in the getters
            // below: moving to the column already current would say nothing, so -1 is refused like
            // any other number out of range.
            if (column_n < 0 || column_n >= table.ColumnsCount)
                throw py::index_error("TableSetColumnIndex() column " + std::to_string(column_n) + " is out of range");
            return ImGui::TableSetColumnIndex(column_n);
        },
        py::arg("column_n"), "append into the specified column. Return true when column is visible.");
    m.def(
        "TableSetupColumn",
        [](const std::string& label, ImGuiTableColumnFlags flags, float init_width_or_weight, ImGuiID user_id) {
            const ImGuiTable& table = currentTable("TableSetupColumn");
            // The first row fixes the widths and order of the columns, and a declaration that came
            // later could no longer take part in that. TableHeadersRow() starts a row as well, so
            // the declarations have to come before it.
            if (table.IsLayoutLocked)
                throw std::runtime_error("TableSetupColumn() must come before the table's first row");
            // The library fills its column array in declaration order and counts as it goes: in a
            // table of 3 columns a fourth declaration would have no column to describe.
            if (table.DeclColumnsCount >= table.ColumnsCount)
                throw std::runtime_error("TableSetupColumn() called more times than the table has columns");
            // These bits report state back through TableGetColumnFlags(), so flags read from there
            // cannot be passed in again unless the status bits are masked out first.
            if ((flags & (ImGuiTableColumnFlags_StatusMask_ | ImGuiTableColumnFlags_NoDirectResize_)) != 0)
                throw py::value_error("TableSetupColumn() flags hold status bits that only the library sets");
            const int width = flags & ImGuiTableColumnFlags_WidthMask_;
            const int indent = flags & ImGuiTableColumnFlags_IndentMask_;
            // A value with at most one bit set gives zero when ANDed with itself minus one: 8 & 7
            // is 0, but 24 & 23 is 16, which shows that two policies were chosen. No bit at all
            // also passes, since 0 & -1 is 0, and leaves the choice to the table.
            if ((width & (width - 1)) != 0 || (indent & (indent - 1)) != 0)
                throw py::value_error("TableSetupColumn() flags choose two width or two indent policies");
            // A bare number is ambiguous between a width in pixels and a stretch weight, so a
            // policy has to be known. A positive 100 is refused in a table with default sizing,
            // but accepted once the column's flags name a width policy or the table has
            // ImGuiTableFlags_ScrollX. Zero, the default, passes.
            if (table.IsDefaultSizingPolicy && width == 0 && (table.Flags & ImGuiTableFlags_ScrollX) == 0 &&
                init_width_or_weight > 0.0f)
                throw py::value_error("TableSetupColumn() can only take a width or weight when a sizing policy is "
                                      "set in BeginTable() or in the column's flags");
            ImGui::TableSetupColumn(label.c_str(), flags, init_width_or_weight, user_id);
        },
        py::arg("label"), py::arg("flags") = 0, py::arg("init_width_or_weight") = 0.0f, py::arg("user_id") = 0);
    m.def(
        "TableSetupScrollFreeze",
        [](int cols, int rows) {
            const ImGuiTable& table = currentTable("TableSetupScrollFreeze");
            // Frozen rows and columns are part of the layout that the first row locks, so the
            // request has to be in place before then.
            if (table.IsLayoutLocked)
                throw std::runtime_error("TableSetupScrollFreeze() must come before the table's first row");
            if (cols < 0 || cols >= IMGUI_TABLE_MAX_COLUMNS || rows < 0 || rows >= 128)
                throw py::value_error("TableSetupScrollFreeze() takes 0 to 63 columns and 0 to 127 rows");
            ImGui::TableSetupScrollFreeze(cols, rows);
        },
        py::arg("cols"), py::arg("rows"), "lock columns/rows so they stay visible when scrolled.");
    m.def(
        "TableHeadersRow",
        [] {
            // No current column is needed, as it is for TableHeader(): the library starts the
            // header row and visits the columns itself.
            currentTable("TableHeadersRow");
            ImGui::TableHeadersRow();
        },
        "submit all headers cells based on data provided to TableSetupColumn() + submit context menu");
    m.def(
        "TableHeader",
        [](const std::string& label) {
            // CurrentColumn is -1 between the start of a row and its first cell, and the library
            // has no cell to put the header in until then. Indexing its columns with -1 would read
            // outside the array.
            if (currentTable("TableHeader").CurrentColumn < 0)
                throw std::runtime_error("TableHeader() needs a current column: call TableNextColumn() first");
            ImGui::TableHeader(checkedLabel(label));
        },
        py::arg("label"), "submit one header cell manually (rarely used)");
    m.def(
        "TableGetSortSpecs",
        []() -> ImGuiTableSortSpecs* {
            // A context is enough, without a frame, because the null test below covers the case in
            // which no table is open.
            requireContext("TableGetSortSpecs");
            ImGuiTable* table = context().CurrentTable;
            // A null pointer reaches Python as None, so a script sees the same answer outside a
            // table as for a table that is not sorting.
            return table == nullptr ? nullptr : ImGui::TableGetSortSpecs();
        },
        ref,
        "get latest sort specs for the table (NULL if not sorting).  Lifetime: don't hold on this pointer over "
        "multiple frames or past any subsequent call to BeginTable().");
    // This and the next two getters need no table check: outside a table the library answers 0
    // itself. As 0 is also a valid column or row index, that answer does not prove that a table is
    // open.
    m.def("TableGetColumnCount", withContext("TableGetColumnCount", [] { return ImGui::TableGetColumnCount(); }),
          "return number of columns (value passed to BeginTable)");
    m.def("TableGetColumnIndex", withContext("TableGetColumnIndex", [] { return ImGui::TableGetColumnIndex(); }),
          "return current column index.");
    m.def("TableGetRowIndex", withContext("TableGetRowIndex", [] { return ImGui::TableGetRowIndex(); }),
          "return current row index.");
    m.def(
        "TableGetColumnName",
        [](int column_n) -> std::optional<std::string> {
            requireContext("TableGetColumnName");
            const ImGuiTable* table = context().CurrentTable;
            // No table gives None, whereas a column the table does not have raises IndexError in
            // the next step.
            if (table == nullptr)
                return std::nullopt;
            // The default -1 is resolved to the current column before the library sees it, so
            // calling this before the first cell of a row raises IndexError.
            const char* name = ImGui::TableGetColumnName(columnOrCurrent("TableGetColumnName", *table, column_n, false));
            // The name is copied into a std::string, since the pointer leads into storage the
            // table owns. A null pointer has to be caught first, as a std::string cannot be built
            // from one.
            return name == nullptr ? std::nullopt : std::optional<std::string>(name);
        },
        py::arg("column_n") = -1,
        "return \"\" if column didn't have a name declared by TableSetupColumn(). Pass -1 to use current column.");
    m.def(
        "TableGetColumnFlags",
        [](int column_n) {
            requireContext("TableGetColumnFlags");
            const ImGuiTable* table = context().CurrentTable;
            // Outside a table the answer is 0, meaning no flags, rather than None. The lambda's
            // return type is deduced, so this int has to match the type of the library's flags,
            // which is int as well.
            if (table == nullptr)
                return 0;
            // One index past the last column is allowed here and not for the name: the library
            // keeps a hovered state for the space right of the columns. In a table of 3 columns,
            // column 3 can be asked whether it is hovered.
            return ImGui::TableGetColumnFlags(columnOrCurrent("TableGetColumnFlags", *table, column_n, true));
        },
        py::arg("column_n") = -1,
        "return column flags so you can query their Enabled/Visible/Sorted/Hovered status flags. Pass -1 to use "
        "current column.");
    m.def(
        "TableSetColumnEnabled",
        [](int column_n, StrictBool v) {
            const ImGuiTable& table = currentTable("TableSetColumnEnabled");
            // A negative column_n is replaced by the current column here, so the library receives
            // a real index. The change made by the library shows from the next frame on.
            ImGui::TableSetColumnEnabled(columnOrCurrent("TableSetColumnEnabled", table, column_n, false), v);
        },
        py::arg("column_n"), py::arg("v"),
        "change user accessible enabled/disabled state of a column. Set to false to hide the column. User can use the "
        "context menu to change this themselves (right-click in headers, or right-click in columns body with "
        "ImGuiTableFlags_ContextMenuInBody)");
    m.def("TableGetHoveredColumn", withContext("TableGetHoveredColumn", [] { return ImGui::TableGetHoveredColumn(); }),
          "May use (TableGetColumnFlags() & ImGuiTableColumnFlags_IsHovered) instead. Return hovered column. return -1 "
          "when table is not hovered. return columns_count if the unused space at the right of visible columns is "
          "hovered.");
    m.def(
        "TableSetBgColor",
        [](ImGuiTableBgTarget target, ImU32 color, int column_n) {
            const ImGuiTable& table = currentTable("TableSetBgColor");
            // Called for its range check alone. With the default -1 it throws unless a cell has
            // been entered, because there would be no cell to colour.
            if (target == ImGuiTableBgTarget_CellBg)
                columnOrCurrent("TableSetBgColor", table, column_n, false);
            else if (target == ImGuiTableBgTarget_RowBg0 || target == ImGuiTableBgTarget_RowBg1) {
                // A row background spans the whole row, so a column number given with it is
                // refused rather than ignored.
                if (column_n != -1)
                    throw py::value_error("TableSetBgColor() takes column_n -1 for a row background");
            } else
                throw py::value_error("TableSetBgColor() target must be ImGuiTableBgTarget_RowBg0, _RowBg1 or _CellBg");
            ImGui::TableSetBgColor(target, color, column_n);
        },
        py::arg("target"), py::arg("color"), py::arg("column_n") = -1,
        "change the color of a cell, row, or column. See ImGuiTableBgTarget_ flags for details.");

    m.def(
        "Columns",
        [](int count, const OptionalText& id_, StrictBool borders) {
            requireFrame("Columns");
            // The lower bound is 1 and not 0 because a count of 1 is how a script goes back to a
            // single column.
            if (count < 1 || count > kMaxColumns)
                throw py::value_error("Columns() count must be from 1 to " + std::to_string(kMaxColumns));
            // No scope is recorded, as there is no matching End: a further call ends the set that
            // is open and begins the next one, so Columns(3) is closed by Columns(1).
            ImGui::Columns(count, textOrNull(id_), borders);
        },
        py::arg("count") = 1, py::arg("id_") = py::none(), py::arg("borders") = true);
    m.def("NextColumn", inFrame("NextColumn", [] { ImGui::NextColumn(); }),
          "next column, defaults to current row or next row if the current row is finished");
    m.def("GetColumnIndex", inFrame("GetColumnIndex", [] { return ImGui::GetColumnIndex(); }),
          "get current column index");
    m.def(
        "GetColumnWidth",
        [](int column_index) {
            requireFrame("GetColumnWidth");
            // The pointer may be null. The limit of 0 then passed has no effect, since
            // columnIndex() checks the range only when there is a set, and the library answers
            // with the width still available in the window.
            const ImGuiOldColumns* columns = context().CurrentWindow->DC.CurrentColumns;
            return ImGui::GetColumnWidth(columnIndex("GetColumnWidth", column_index, columns ? columns->Count : 0));
        },
        py::arg("column_index") = -1,
        "get column width (in pixels). pass -1 to use current column");
    m.def(
        "SetColumnWidth",
        [](int column_index, float width) {
            // Unlike the getter, this refuses a window without columns, so columns.Count can be
            // read without a null test.
            const ImGuiOldColumns& columns = currentColumns("SetColumnWidth");
            ImGui::SetColumnWidth(columnIndex("SetColumnWidth", column_index, columns.Count), width);
        },
        py::arg("column_index"), py::arg("width"), "set column width (in pixels). pass -1 to use current column");
    m.def(
        "GetColumnOffset",
        [](int column_index) {
            requireFrame("GetColumnOffset");
            const ImGuiOldColumns* columns = context().CurrentWindow->DC.CurrentColumns;
            // The extra index is the right edge of the last column. Without a set the library
            // returns 0.
            return ImGui::GetColumnOffset(columnIndex("GetColumnOffset", column_index, columns ? columns->Count + 1 : 0));
        },
        py::arg("column_index") = -1,
        "get position of column line (in pixels, from the left side of the contents region). pass -1 to use current "
        "column, otherwise 0..GetColumnsCount() inclusive. column 0 is typically 0.0f");
    m.def(
        "SetColumnOffset",
        [](int column_index, float offset_x) {
            const ImGuiOldColumns& columns = currentColumns("SetColumnOffset");
            ImGui::SetColumnOffset(columnIndex("SetColumnOffset", column_index, columns.Count), offset_x);
        },
        py::arg("column_index"), py::arg("offset_x"),
        "set position of column line (in pixels, from the left side of the contents region). pass -1 to use current "
        "column");
    m.def("GetColumnsCount", inFrame("GetColumnsCount", [] { return ImGui::GetColumnsCount(); }));

    m.def(
        "BeginTabBar",
        [](const std::string& str_id, ImGuiTabBarFlags flags) {
            requireFrame("BeginTabBar");
            return opened(ImGui::BeginTabBar(checkedLabel(str_id), flags), Scope::kTabBar);
        },
        py::arg("str_id"), py::arg("flags") = 0, "create and append into a TabBar");
    m.def(
        "EndTabBar", [] { closeScope(Scope::kTabBar, "EndTabBar", [] { ImGui::EndTabBar(); }); },
        "only call EndTabBar() if BeginTabBar() returns true!");
    m.def(
        "BeginTabItem",
        [](const std::string& label, OptionalFlag p_open, ImGuiTabItemFlags flags) {
            requireTabBar("BeginTabItem");
            // An item left open is caught here: after BeginTabItem("A") returned True, the
            // innermost scope is the tab item, so BeginTabItem("B") is refused until EndTabItem()
            // is called. An unselected tab returns False, opens no scope and can be followed
            // directly by the next one.
            if (!innermostScope(Scope::kTabBar))
                throw std::runtime_error("BeginTabItem() must come directly inside BeginTabBar(): end what is open first");
            if ((flags & ImGuiTabItemFlags_Button) != 0)
                throw py::value_error("BeginTabItem() flags hold the button bit: use TabItemButton()");
            // Works as in BeginPopupModal(): None means no close button and comes back as None,
            // while a bool is passed by pointer and returned with the library's change.
            bool open = p_open ? p_open->value : true;
            const bool shown = opened(ImGui::BeginTabItem(checkedLabel(label), p_open ? &open : nullptr, flags), Scope::kTabItem);
            return std::make_tuple(shown, p_open ? OptionalFlag(StrictBool{open}) : std::nullopt);
        },
        py::arg("label"), py::arg("p_open") = py::none(), py::arg("flags") = 0,
        "create a Tab. Returns true if the Tab is selected.");
    m.def(
        "EndTabItem", [] { closeScope(Scope::kTabItem, "EndTabItem", [] { ImGui::EndTabItem(); }); },
        "only call EndTabItem() if BeginTabItem() returns true!");
    m.def(
        "TabItemButton",
        [](const std::string& label, ImGuiTabItemFlags flags) {
            requireTabBar("TabItemButton");
            // A tab button has no End function and no contents, so its result is returned directly
            // and no scope opens.
            return ImGui::TabItemButton(checkedLabel(label), flags);
        },
        py::arg("label"), py::arg("flags") = 0,
        "create a Tab behaving like a button. return true when clicked. cannot be selected in the tab bar.");
    // No tab bar is required, because the label may also name a docked window outside any tab bar
    // begun by the script.
    m.def("SetTabItemClosed",
          inFrame("SetTabItemClosed",
                  [](const std::string& tab_or_docked_window_label) {
                      ImGui::SetTabItemClosed(tab_or_docked_window_label.c_str());
                  }),
          py::arg("tab_or_docked_window_label"),
          "notify TabBar or Docking system of a closed tab/window ahead (useful to reduce visual flicker on reorderable "
          "tab bars). For tab-bar: call after BeginTabBar() and before Tab submissions. Otherwise call with a window "
          "name.");

    // A negative auto_open_depth, the default, leaves the library's own depth for opening tree
    // nodes while logging; the same goes for the file and clipboard versions.
    m.def("LogToTTY", inFrame("LogToTTY", [](int auto_open_depth) { ImGui::LogToTTY(auto_open_depth); }),
          py::arg("auto_open_depth") = -1, "start logging to tty (stdout)");
    m.def("LogToFile",
          inFrame("LogToFile",
                  [](int auto_open_depth, const OptionalText& filename) {
                      ImGuiContext& g = context();
                      // The library keeps one log at a time and ignores a request made while one
                      // is running. Returning first avoids testing, and perhaps creating, a file
                      // that would not be written.
                      if (g.LogEnabled)
                          return;
                      // c_str() ends at the first NUL, so a name such as "a\0b" would otherwise
                      // open a file called "a" without a word.
                      if (filename && filename->find('\0') != std::string::npos)
                          throw py::value_error("LogToFile() filename must not hold a NUL character");
                      // The library asserts on a file it cannot open: the script hears of it instead.
                      const char* name = filename ? filename->c_str() : g.IO.LogFilename;
                      // With neither a filename nor a configured one the library simply does
                      // nothing, so there is no file to try.
                      if (name != nullptr && name[0] != '\0') {
                          // Append mode keeps what the file already holds and creates it if it is
                          // missing, so the trial does no harm to an older log.
                          std::FILE* file = std::fopen(name, "ab");
                          if (file == nullptr)
                              throw std::runtime_error(std::string("LogToFile() cannot open '") + name +
                                                       "' to append to it");
                          // The trial handle is closed before the library opens the same name for
                          // itself; it serves only to show that opening works.
                          std::fclose(file);
                      }
                      // The original argument is passed on, not name: a null pointer makes the
                      // library choose its configured file, the same one that was tried above.
                      ImGui::LogToFile(auto_open_depth, textOrNull(filename));
                  }),
          py::arg("auto_open_depth") = -1, py::arg("filename") = py::none(), "start logging to file");
    m.def("LogToClipboard",
          inFrame("LogToClipboard", [](int auto_open_depth) { ImGui::LogToClipboard(auto_open_depth); }),
          py::arg("auto_open_depth") = -1, "start logging to OS clipboard");
    m.def("LogFinish", withContext("LogFinish", [] { ImGui::LogFinish(); }), "stop logging (close file, etc.)");
    m.def("LogButtons", inFrame("LogButtons", [] { ImGui::LogButtons(); }),
          "helper to display buttons for logging to tty/file/clipboard");
    // As in SetTooltip(), the text goes through "%s", so percent signs are logged as they stand.
    m.def("LogText", withContext("LogText", [](const std::string& fmt) { ImGui::LogText("%s", fmt.c_str()); }),
          py::arg("fmt"), "pass text data straight to log (without being displayed)");
}

} // namespace Quorvel::ImGuiModule
