#include "python/imgui/imgui_module.h"

#include "python/builtin_module.h"

// Stand-in until the GUI module's bindings land: registered before the interpreter starts, so "import imgui"
// already works.
PyObject* PyInit_imgui() {
    static PyModuleDef definition{};
    return Quorvel::PythonModule::createBuiltinModule("imgui", definition, [](pybind11::module_&) {});
}
