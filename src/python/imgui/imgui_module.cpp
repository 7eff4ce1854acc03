#include "python/imgui/imgui_module.h"

#include "foundation/stand_ins.h"
#include "python/builtin_module.h"

// Stand-in until the GUI module's bindings land: registered before the interpreter starts, so "import imgui"
// already works.
PyObject* PyInit_imgui() {
    Quorvel::StandIns::reached("GUI module bindings", "PyInit_imgui");
    // Process-wide, with nothing to destroy: the interpreter keeps a pointer to it for as long as the process lives.
    static PyModuleDef definition{};
    return Quorvel::PythonModule::createBuiltinModule("imgui", definition, [](pybind11::module_&) {});
}
