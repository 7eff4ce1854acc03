// The body every built-in pybind11 module's init function shares: create the module under its name, let `fill`
// add its contents, apply the thread rule to all of them (thread_rule.h), and turn any failure into the ImportError
// the interpreter expects from an init function.
#pragma once

#include "python/module/thread_rule.h"

#include <Python.h>
#include <pybind11/pybind11.h>

#include <exception>

namespace Quorvel::PythonModule {

// `definition` must outlive the interpreter (a function-local static does).
template <class Fill> PyObject* createBuiltinModule(const char* name, PyModuleDef& definition, Fill&& fill) {
    namespace py = pybind11;
    try {
        py::module_ module = py::module_::create_extension_module(name, nullptr, &definition);
        fill(module);
        applyThreadRule(module);
        return module.release().ptr();
    } catch (py::error_already_set& error) {
        py::raise_from(error, PyExc_ImportError, "Encountered an error while initializing the extension.");
        return nullptr;
    } catch (const std::exception& error) {
        PyErr_SetString(PyExc_ImportError, error.what());
        return nullptr;
    }
}

} // namespace Quorvel::PythonModule
