// The built-in module "imgui": the immediate-mode GUI library for the system's Python code. For now a stand-in,
// an empty module, until the GUI module's bindings replace it.
#pragma once

#include <Python.h>

PyObject* PyInit_imgui();
