#include "python/imgui/imgui_module.h"

#include <pybind11/pybind11.h>

#include <exception>

namespace py = pybind11;

// Registered before the interpreter starts; the bindings are filled in here as the GUI code needs them.
PyObject* PyInit_imgui() {
    static PyModuleDef definition{};
    try {
        py::module_ module = py::module_::create_extension_module("imgui", nullptr, &definition);
        return module.release().ptr();
    } catch (py::error_already_set& error) {
        py::raise_from(error, PyExc_ImportError, "Encountered an error while initializing the extension.");
        return nullptr;
    } catch (const std::exception& error) {
        PyErr_SetString(PyExc_ImportError, error.what());
        return nullptr;
    }
}
