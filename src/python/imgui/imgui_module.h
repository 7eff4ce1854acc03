// The built-in module "imgui": Dear ImGui's API for the system's Python code, under the library's own names. The
// interpreter's built-in table holds PyInit_imgui; the first import runs the registration pass once, and a failure
// in it makes the import raise ImportError. Every function acts on the library's current context, which the core
// creates; calls that would trip the library's assertions (unbalanced Begin/End or Push/Pop, a frame not begun)
// raise a Python error instead.
#pragma once

#include <Python.h>

PyObject* PyInit_imgui();
