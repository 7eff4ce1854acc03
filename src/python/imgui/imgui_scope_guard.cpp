// The begin/end pairs of widgets, menus, popups, tables, tab bars, trees, tooltips, drag and drop and list clips,
// checked on the binding's side: the library asserts (ending the process) on an end without its begin, on an end
// whose inner stacks are unbalanced, and on a window or frame that ends with one of these still open. Each open
// scope remembers the window it lives in and the stack sizes it began with.
#include "python/imgui/imgui_binding.h"

#include <imgui/imgui_internal.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Quorvel::ImGuiModule {

namespace {

// The names go into error messages. ownsWindow says that the begin opens a window which only its
// matching end may close.
struct ScopeName {
    const char* begin;
    const char* end;
    bool ownsWindow;
};

ScopeName nameOf(Scope kind) {
    switch (kind) {
    case Scope::kCombo:
        return {"BeginCombo", "EndCombo", true};
    case Scope::kTree:
        return {"TreeNode", "TreePop", false};
    case Scope::kListBox:
        return {"BeginListBox", "EndListBox", true};
    case Scope::kMenuBar:
        return {"BeginMenuBar", "EndMenuBar", false};
    case Scope::kMainMenuBar:
        return {"BeginMainMenuBar", "EndMainMenuBar", true};
    case Scope::kMenu:
        return {"BeginMenu", "EndMenu", true};
    case Scope::kTooltip:
        return {"BeginTooltip", "EndTooltip", true};
    case Scope::kPopup:
        return {"BeginPopup", "EndPopup", true};
    case Scope::kTable:
        return {"BeginTable", "EndTable", false};
    case Scope::kTabBar:
        return {"BeginTabBar", "EndTabBar", false};
    case Scope::kTabItem:
        return {"BeginTabItem", "EndTabItem", false};
    case Scope::kDragSource:
        // The false here is not final: openScope works the value out from the flags of the drag in
        // progress.
        return {"BeginDragDropSource", "EndDragDropSource", false};
    case Scope::kDragTarget:
        return {"BeginDragDropTarget", "EndDragDropTarget", false};
    case Scope::kClipper:
        return {"ListClipper.Begin", "ListClipper.End", false};
    }
    // Empty strings rather than null, because callers build std::string messages from these
    // pointers.
    return {"", "", false};
}

// A snapshot of stack depths. Entries up to these depths belong to code outside the scope, and
// what lies above them was pushed inside it.
struct Sizes {
    // The legacy columns the window had, which an end inside the scope would close under the wrong owner.
    const ImGuiOldColumns* columns{nullptr};
    int disabled{0};
    int id{0};
    int color{0};
    int styleVar{0};
    int font{0};
    int group{0};
    int itemFlags{0};
    int itemWidth{0};
    int textWrap{0};
};

// The window pointer is only compared with the current window. keepAlive holds the Python object a
// scope depends on, which for a clipper is the very object callEnd needs.
struct OpenScope {
    Scope kind;
    ImGuiWindow* window;
    bool ownsWindow;
    Sizes sizes;
    py::object keepAlive;
};

// One GUI context, one thread: the scopes of the frame in progress.
std::vector<OpenScope>& scopes() {
    // Never freed, so no static destructor releases Python references after the interpreter has
    // shut down.
    static auto* open = new std::vector<OpenScope>;
    return *open;
}

// Needs a current context and a current window, as both are dereferenced without a check.
Sizes currentSizes() {
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    const ImGuiWindow& window = *g.CurrentWindow;
    // Filled by position, so the order must follow the members of Sizes. Nearly all are int, and a
    // swapped pair would compile and then compare the wrong stacks.
    return {window.DC.CurrentColumns, g.DisabledStackSize,  window.IDStack.Size,
            g.ColorStack.Size,        g.StyleVarStack.Size, g.FontStack.Size,
            g.GroupStack.Size,        g.ItemFlagsStack.Size, window.DC.ItemWidthStack.Size,
            window.DC.TextWrapPosStack.Size};
}

void note(std::string& messages, const std::string& text) {
    if (!messages.empty())
        messages += "; ";
    messages += text;
}

// Pops what was pushed inside the scope and not popped, so that its end finds the stacks as it left them. Columns
// and disabled blocks go first: each ends by popping an item width or item flags of its own.
void rebalance(const Sizes& sizes, std::string& messages) {
    ImGuiContext& g = *ImGui::GetCurrentContext();
    ImGuiWindow* window = g.CurrentWindow;
    // With a depth of 5 now and 3 at the start, it notes "x2" and pops twice. A stack at or below
    // its starting depth is left alone, as nothing can be pushed back for it.
    const auto recover = [&](int now, int then, const char* call, void (*pop)()) {
        if (now > then)
            note(messages, "missing " + std::string(call) + " x" + std::to_string(now - then));
        for (int i = then; i < now; ++i)
            pop();
    };
    // Columns that were already open when the scope began are not closed here; they belong to the
    // code around it.
    if (window->DC.CurrentColumns != nullptr && window->DC.CurrentColumns != sizes.columns) {
        note(messages, "missing Columns(1)");
        ImGui::EndColumns();
    }
    recover(g.DisabledStackSize, sizes.disabled, "EndDisabled()", [] { ImGui::EndDisabled(); });
    recover(g.GroupStack.Size, sizes.group, "EndGroup()", [] { ImGui::EndGroup(); });
    recover(window->IDStack.Size, sizes.id, "PopID()", [] { ImGui::PopID(); });
    // The lambda is needed because a function with a default argument does not convert to a
    // pointer that takes none.
    recover(g.ColorStack.Size, sizes.color, "PopStyleColor()", [] { ImGui::PopStyleColor(); });
    recover(g.StyleVarStack.Size, sizes.styleVar, "PopStyleVar()", [] { ImGui::PopStyleVar(); });
    recover(g.FontStack.Size, sizes.font, "PopFont()", [] { ImGui::PopFont(); });
    // Each depth is read only when its line runs, so item flags already removed by EndDisabled
    // above are not counted or popped a second time.
    recover(g.ItemFlagsStack.Size, sizes.itemFlags, "PopItemFlag()", [] { ImGui::PopItemFlag(); });
    recover(window->DC.ItemWidthStack.Size, sizes.itemWidth, "PopItemWidth()", [] { ImGui::PopItemWidth(); });
    recover(window->DC.TextWrapPosStack.Size, sizes.textWrap, "PopTextWrapPos()", [] { ImGui::PopTextWrapPos(); });
}

// Used when the guard itself has to end a scope; closeScope runs the callback its caller passes
// instead. The stacks must have been rebalanced first.
void callEnd(Scope kind, const py::object& keepAlive) {
    switch (kind) {
    case Scope::kCombo:
        ImGui::EndCombo();
        break;
    case Scope::kTree:
        ImGui::TreePop();
        break;
    case Scope::kListBox:
        ImGui::EndListBox();
        break;
    case Scope::kMenuBar:
        ImGui::EndMenuBar();
        break;
    case Scope::kMainMenuBar:
        ImGui::EndMainMenuBar();
        break;
    case Scope::kMenu:
        ImGui::EndMenu();
        break;
    case Scope::kTooltip:
        ImGui::EndTooltip();
        break;
    case Scope::kPopup:
        ImGui::EndPopup();
        break;
    case Scope::kTable:
        ImGui::EndTable();
        break;
    case Scope::kTabBar:
        ImGui::EndTabBar();
        break;
    case Scope::kTabItem:
        ImGui::EndTabItem();
        break;
    case Scope::kDragSource:
        ImGui::EndDragDropSource();
        break;
    case Scope::kDragTarget:
        ImGui::EndDragDropTarget();
        break;
    case Scope::kClipper:
        keepAlive.cast<ImGuiListClipper&>().End();
        break;
    }
}

// Ends the innermost scope after recovering its stacks.
void endInnermost(std::string& messages) {
    // The list must not be empty. The entry is moved out before any library call, so the list no
    // longer shows a scope whose end is running, while keepAlive lives until callEnd has returned.
    OpenScope scope = std::move(scopes().back());
    scopes().pop_back();
    rebalance(scope.sizes, messages);
    note(messages, std::string("missing ") + nameOf(scope.kind).end + "()");
    callEnd(scope.kind, scope.keepAlive);
}

} // namespace

// Call it after the library's begin has succeeded. Only then is the window a popup or combo opened
// the current one, and only then do the recorded depths include what the begin itself pushed and
// its end will pop.
void openScope(Scope kind, py::object keepAlive) {
    ImGuiContext& g = *ImGui::GetCurrentContext();
    bool ownsWindow = nameOf(kind).ownsWindow;
    // A drag source opens its preview tooltip unless told not to.
    if (kind == Scope::kDragSource)
        ownsWindow = (g.DragDropSourceFlags & ImGuiDragDropFlags_SourceNoPreviewTooltip) == 0;
    scopes().push_back({kind, g.CurrentWindow, ownsWindow, currentSizes(), std::move(keepAlive)});
}

// Looks at any depth and in any window, unlike innermostScope.
bool scopeOpen(Scope kind) {
    return std::any_of(scopes().begin(), scopes().end(), [kind](const OpenScope& s) { return s.kind == kind; });
}

// True only when this scope could be closed right now: nothing was opened inside it, and no other
// window has become current since.
bool innermostScope(Scope kind) {
    return !scopes().empty() && scopes().back().kind == kind &&
           scopes().back().window == ImGui::GetCurrentContext()->CurrentWindow;
}

// The checks raise before the library or the list is touched, so after such an error the scope is
// still open and can be closed properly.
void closeScope(Scope kind, const char* function, const std::function<void()>& end) {
    requireFrame(function);
    const ScopeName name = nameOf(kind);
    std::vector<OpenScope>& open = scopes();
    // Two mistakes are told apart. With no scope of this kind open, the begin is missing. With a
    // table open and a tab bar begun inside it, ending the table names EndTabBar() as the call to
    // make first.
    if (open.empty() || open.back().kind != kind) {
        if (std::none_of(open.begin(), open.end(), [kind](const OpenScope& s) { return s.kind == kind; }))
            throw std::runtime_error(std::string(function) + "() without a matching " + name.begin + "()");
        throw std::runtime_error(std::string(function) + "() called while " + nameOf(open.back().kind).begin +
                                 "() is still open inside it: call " + nameOf(open.back().kind).end + "() first");
    }
    if (open.back().window != ImGui::GetCurrentContext()->CurrentWindow)
        throw std::runtime_error(std::string(function) + "() called while a window begun after " + name.begin +
                                 "() is still open: end that window first");
    OpenScope scope = std::move(open.back());
    open.pop_back();
    std::string messages;
    rebalance(scope.sizes, messages);
    end();
    // Raised only after end() has run, so by the time the script sees the error the scope is
    // closed and the stacks are level.
    if (!messages.empty())
        throw std::runtime_error(std::string("unbalanced GUI calls before ") + function + "(): " + messages);
}

// With all false, ends the scopes of the current window and stops at the first that lives in
// another. With all true, empties the list and ends windows on the way. What had to be repaired is
// added to messages for the caller to report.
void unwindScopes(bool all, std::string& messages, const char* function) {
    ImGuiContext& g = *ImGui::GetCurrentContext();
    std::vector<OpenScope>& open = scopes();
    while (!open.empty()) {
        const OpenScope& top = open.back();
        if (!all) {
            if (top.window != g.CurrentWindow)
                return;
            // Scopes begun inside that window come off the list first. With a popup and a table
            // inside it, the table is ended, then the popup raises and stays open.
            if (top.ownsWindow)
                throw std::runtime_error(std::string(function) + "() cannot end the window that " +
                                         nameOf(top.kind).begin + "() opened: call " + nameOf(top.kind).end +
                                         "() instead");
        } else {
            // Windows a script began inside the scope and left open end first, as the library's recovery ends them.
            while (g.CurrentWindow != top.window && g.CurrentWindowStack.Size > 1)
                endWindowLeftOpen(messages);
            // The scope's window is no longer on the window stack. Its end would act on the wrong
            // window, so the entry is dropped without calling it.
            if (g.CurrentWindow != top.window) {
                open.pop_back();
                continue;
            }
        }
        endInnermost(messages);
    }
}

// Forgets the scopes without calling their ends and releases the Python objects they held, so the
// interpreter lock must be held.
void clearScopes() {
    scopes().clear();
}

// Gives the depth below which a pop would take entries pushed before the innermost scope of the
// current window. With three colours pushed before a table and two inside it, the floor is 3 and
// two may be popped. Without a scope in this window it is 0.
int scopeFloor(Stack stack) {
    const ImGuiWindow* window = ImGui::GetCurrentContext()->CurrentWindow;
    for (auto scope = scopes().rbegin(); scope != scopes().rend(); ++scope) {
        // Skipped rather than ending the search, as a scope of the current window can lie beneath
        // scopes of other windows.
        if (scope->window != window)
            continue;
        switch (stack) {
        case Stack::kColor:
            return scope->sizes.color;
        case Stack::kStyleVar:
            return scope->sizes.styleVar;
        case Stack::kFont:
            return scope->sizes.font;
        case Stack::kItemFlags:
            return scope->sizes.itemFlags;
        case Stack::kID:
            return scope->sizes.id;
        case Stack::kItemWidth:
            return scope->sizes.itemWidth;
        case Stack::kTextWrapPos:
            return scope->sizes.textWrap;
        }
    }
    return 0;
}

// The same search as scopeFloor, for the group stack.
int scopeGroupFloor() {
    const ImGuiWindow* window = ImGui::GetCurrentContext()->CurrentWindow;
    for (auto scope = scopes().rbegin(); scope != scopes().rend(); ++scope)
        if (scope->window == window)
            return scope->sizes.group;
    return 0;
}

// Removes the record without calling End or levelling any stack. It searches from the innermost
// scope outwards and may take an entry from the middle of the list; false means no open scope uses
// this clipper.
bool dropClipperScope(const ImGuiListClipper* clipper) {
    std::vector<OpenScope>& open = scopes();
    for (auto scope = open.end(); scope != open.begin();) {
        --scope;
        // The kind is tested first because the object held by another kind of scope need not
        // convert to a clipper, and a failed cast raises.
        if (scope->kind == Scope::kClipper && scope->keepAlive.cast<const ImGuiListClipper*>() == clipper) {
            // Also drops the scope's reference to the clipper; if it was the last one, the pointer
            // passed in is dead afterwards.
            open.erase(scope);
            return true;
        }
    }
    return false;
}

} // namespace Quorvel::ImGuiModule
