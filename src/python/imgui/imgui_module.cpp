#include "python/imgui/imgui_module.h"

#include "python/builtin_module.h"
#include "python/imgui/imgui_binding.h"
#include "python/module/quorvelc_module.h"

#include <cfloat>

namespace {

namespace py = pybind11;

// The order is the module's registration order: value types first, since defaults of later functions are vectors;
// the value types' own additions last, so they are the last overloads of their names.
void registerModule(py::module_& module) {
    using namespace Quorvel::ImGuiModule;
    // The string lists of Combo and ListBox convert through the list class of quorvelc, which exists once quorvelc
    // is imported: a script that imports only this module finds it all the same, and start-up imports neither.
    py::module_::import("quorvelc");
    if (!Quorvel::PythonModule::fillQuorvelc())
        throw py::error_already_set();
    module.attr("FLT_MIN") = py::float_(static_cast<double>(FLT_MIN));
    module.attr("FLT_MAX") = py::float_(static_cast<double>(FLT_MAX));
    registerValueTypes(module);
    registerWindowFunctions(module);
    registerLayoutFunctions(module);
    registerButtonFunctions(module);
    registerNumberFunctions(module);
    registerTreeListFunctions(module);
    registerPopupTableFunctions(module);
    registerDragDropFunctions(module);
    registerUtilityFunctions(module);
    registerEnumerations(module);
    registerSortSpecs(module);
    registerVectors(module);
    registerStyle(module);
    registerIO(module);
    registerCallbackRecords(module);
    registerTextUtilities(module);
    registerDrawRecords(module);
    registerDrawList(module);
    registerDrawData(module);
    registerFontRecords(module);
    registerFonts(module);
    registerViewport(module);
    registerTextInputFunctions(module);
    registerPayloadIds(module);
    registerValueTypeAdditions(module);
    registerDrawListAdditions(module);
    acceptPlacedElements();
}

} // namespace

PyObject* PyInit_imgui() {
    // Process-wide, with nothing to destroy: the interpreter keeps a pointer to it for as long as the process lives.
    static PyModuleDef definition{};
    return Quorvel::PythonModule::createBuiltinModule("imgui", definition, registerModule);
}
