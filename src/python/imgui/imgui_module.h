// The built-in module "imgui": the immediate-mode GUI library for the system's Python code.
#pragma once

#include <Python.h>

PyObject* PyInit_imgui();
