// quorvelc.ui: small services of the interface layer for the Python interface: the named GUI fonts, the mouse
// cursor of this frame, the graph views drawn into a layout node, and the text the interpreter has printed. Each
// forwards to one entry point (the definition its exported function calls too), except popFont, which pops the GUI's
// font stack itself.
#include "python/module/bound_types.h"
#include "python/module/core_binding.h"
#include "python/module/input_enumerations.h"
#include "python/python_entry_points.h"
#include "ui/console_stubs.h"
#include "ui/input/mouse_input.h"
#include "ui/ui_entry_points.h"

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <string>

namespace Quorvel::PythonModule {

namespace {

// The graph views draw into a quorvelc.layout.Node, which the layout bindings bring; until they are part of the
// module no Python object is one, so every argument is refused as a node of another type is.
[[noreturn]] void refuseNode(const char* function) {
    throw py::type_error(std::string(function) + "(): expected a quorvelc.layout.Node");
}

} // namespace

void initInterface(py::module_& module) {
    py::module_ m = defineSubmodule(module, "ui", "UI module");
    bindFunction(m, "getFont", [] { return Entry::getFont(); });
    bindFunction(
        m, "pushFont",
        [](py::object name) {
            const std::string font = toCStr(name);
            return Entry::pushFont(font);
        },
        py::arg("name"), py::pos_only());
    // Popping without a GUI, or past the bottom of its font stack, would take the process down: an unpaired pop
    // does nothing.
    bindFunction(m, "popFont", [] {
        const ImGuiContext* context = ImGui::GetCurrentContext();
        if (context != nullptr && !context->FontStack.empty())
            ImGui::PopFont();
    });
    bindFunction(
        m, "Console", [](int flags) { return ImGuiExt::Console(flags) != 0; }, py::arg("flags"), py::pos_only());
    bindFunction(m, "ConsoleClear", [] { ImGuiExt::ConsoleClear(); });
    bindFunction(m, "TextEditor", [] { ImGuiExt::TextEditor(); });
    bindFunction(m, "TextEditorGetText", [] { return ImGuiExt::TextEditorGetText(); });
    bindFunction<Reach::kNothing>(m, "DependencyGraph", [](py::object) { refuseNode("DependencyGraph"); });
    bindFunction<Reach::kNothing>(m, "SceneGraph", [](py::object) { refuseNode("SceneGraph"); });
    makeEnum(m,
             EnumDefinition{"MouseCursor",
                            {{"kNone", -1},
                             {"kArrow", 0},
                             {"kTextInput", 1},
                             {"kResizeAll", 2},
                             {"kResizeNS", 3},
                             {"kResizeEW", 4},
                             {"kResizeNESW", 5},
                             {"kResizeNWSE", 6},
                             {"kHand", 7},
                             {"kWait", 8},
                             {"kProgress", 9},
                             {"kNotAllowed", 10},
                             {"kArrowDrag", 11},
                             {"kArrowMask", 12},
                             {"kArrowFreeze", 13}},
                            EnumKind::kInteger,
                            EnumSign::kSigned,
                            false},
             enumKey<MouseInput::Cursor>());
    bindFunction(
        m, "setMouseCursor", [](MouseInput::Cursor cursor) { MouseInput::setCursor(cursor); },
        "Change the mouse cursor, for this frame only", py::arg("cursor"), py::pos_only());
    // The printed text is kept safe for any thread, so a Python thread may read it too.
    bindFunction<Reach::kFixedData>(m, "getBuffer", [] { return Entry::pythonGetBuffer(); });
    bindFunction<Reach::kFixedData>(m, "clearBuffer", [] { return Entry::pythonClearBuffer(); });
}

} // namespace Quorvel::PythonModule
