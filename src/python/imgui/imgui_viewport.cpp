// Viewport: the platform window that hosts the GUI, as a checked reference (the context's main viewport holds for
// the frame in which it was handed out; one a script made belongs to its Python object).
#include "python/imgui/imgui_binding.h"

namespace Quorvel::ImGuiModule {

namespace {

template <class Class> void vectorField(Class& cls, const char* name, ImVec2 ImGuiViewport::*field, const char* doc) {
    cls.def_property(
        name, [field](ImGuiViewport& v) -> ImVec2& { return v.*field; },
        [field](ImGuiViewport& v, const ImVec2& value) { v.*field = value; },
        py::return_value_policy::reference_internal, doc);
}

} // namespace

void registerViewport(py::module_& m) {
    py::class_<ViewportRef> cls(
        m, "Viewport",
        "- Currently represents the Platform Window created by the application which is hosting our Dear ImGui "
        "windows.\n- In 'docking' branch with multi-viewport enabled, we extend this concept to have multiple active "
        "viewports.\n- In the future we will extend this concept further to also represent Platform Monitor and "
        "support a \"no main platform window\" operation mode.\n- About Main Area vs Work Area:\n  - Main Area = "
        "entire viewport.\n  - Work Area = entire viewport minus sections used by main menu bars (for platform "
        "windows), or by task bar (for platform monitor).\n  - Windows are generally trying to stay within the Work "
        "Area of their host viewport.");
    cls.def_property(
        "Flags", [](ImGuiViewport& v) { return v.Flags; }, [](ImGuiViewport& v, ImGuiViewportFlags f) { v.Flags = f; },
        "See ImGuiViewportFlags_");
    vectorField(cls, "Pos", &ImGuiViewport::Pos,
                "Main Area: Position of the viewport (Dear ImGui coordinates are the same as OS desktop/native "
                "coordinates)");
    vectorField(cls, "Size", &ImGuiViewport::Size, "Main Area: Size of the viewport.");
    vectorField(cls, "WorkPos", &ImGuiViewport::WorkPos,
                "Work Area: Position of the viewport minus task bars, menus bars, status bars (>= Pos)");
    vectorField(cls, "WorkSize", &ImGuiViewport::WorkSize,
                "Work Area: Size of the viewport minus task bars, menu bars, status bars (<= Size)");
    cls.def(py::init(&ownedViewport));
    cls.def(
        "GetCenter", [](ImGuiViewport& v) { return v.GetCenter(); }, "(private API)");
    cls.def(
        "GetWorkCenter", [](ImGuiViewport& v) { return v.GetWorkCenter(); }, "(private API)");
}

} // namespace Quorvel::ImGuiModule
