// The built-in module "quorvelc": the system's Python API. PyInit_quorvelc_embedded is entered in the
// interpreter's built-in table under the name "quorvelc"; each submodule has its own init function, called by the
// module body in a fixed order. So far it holds the core functions, the types layer (value classes, enumerations,
// containers, records, Entity), the registry, math, logging, resources, host, handlers, scene, render, hid, properties,
// ui, geometry, layout, fn (the live-physics sets) and components submodules; the remaining interface bindings join
// it as they are written.
#pragma once

#include <Python.h>
#include <pybind11/pybind11.h>

#include <string>
#include <utility>
#include <vector>

PyObject* PyInit_quorvelc_embedded();

namespace Quorvel::PythonModule {

void py_init_module_quorvelc(pybind11::module_& module);
void initLogging(pybind11::module_& module);
void initScene(pybind11::module_& module);
// quorvelc.render.
void initRender(pybind11::module_& module);
// quorvelc.hid.
void initInput(pybind11::module_& module);
void initProperties(pybind11::module_& module);
// quorvelc.ui.
void initInterface(pybind11::module_& module);
// quorvelc.fn: the live-physics and timeline function sets.
void initFunctionSets(pybind11::module_& module);
// Gravity and Scene, which initFunctionSets registers in their place in quorvelc.fn.
void initGravityAndSceneSets(pybind11::module_& fn);
// Viewport and Window, which initFunctionSets registers in quorvelc.fn.
void initViewSets(pybind11::module_& fn);
void initGeometry(pybind11::module_& module);
// quorvelc.instrument: instruments written in Python.
void initInstruments(pybind11::module_& module);
void initResources(pybind11::module_& module);
void initHttps(pybind11::module_& module);
void initImGuiExt(pybind11::module_& module);
void initWidgets(pybind11::module_& module);
void initComponents(pybind11::module_& module);
void initHost(pybind11::module_& module);
// quorvelc.layout, right after the types: widget classes derive from its Node.
void initLayout(pybind11::module_& module);
// quorvelc.handlers, which holds only __getattr__ until the event bridge is installed.
void initEvents(pybind11::module_& module);

// The event bridge behind quorvelc.install() and quorvelc.uninstall(); both take the interpreter lock themselves
// and raise the interpreter's error (uninstall's AttributeError for a list attribute that a script deleted).
namespace Events {
void init();
void destroy();
} // namespace Events

// The UTF-8 text of a str; any other object is a TypeError (no implicit str()).
std::string textArgument(pybind11::handle value);
// The same text cut at its first NUL, for names that go on as C strings (paths, resource names).
std::string toCStr(pybind11::handle value);

// An integer enumeration made through Python's enum module, stored on the module with each member beside it.
pybind11::object makeIntEnum(pybind11::module_& module, const char* name,
                             const std::vector<std::pair<const char*, long>>& members);

} // namespace Quorvel::PythonModule
