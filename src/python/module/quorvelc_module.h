// The built-in module "quorvelc": the system's Python API. PyInit_quorvelc_embedded is entered in the
// interpreter's built-in table under the name "quorvelc". Importing it makes the module and its submodules empty;
// their contents are made all at once, on the core's thread, when a script first reaches for a name in any of them
// (fillQuorvelc), by the module body calling each submodule's init function in a fixed order: the core functions, the
// types layer (value classes, enumerations, containers, records, Entity), layout, widgets, math, logging, host,
// handlers, scene, render, hid, properties, ui, fn, geometry, instrument, resources, https, archetypes, animation,
// physics, io, registry, components and imgui_ext.
#pragma once

#include <Python.h>
#include <pybind11/pybind11.h>

#include <string>
#include <utility>
#include <vector>

PyObject* PyInit_quorvelc_embedded();

namespace Quorvel::PythonModule {

void py_init_module_quorvelc(pybind11::module_& module);
// Makes the contents of the imported module now, if they are not made yet: what the first name a script reaches for
// does. False with the interpreter's error set: ImportError when quorvelc is not imported or its making failed,
// RuntimeError off the core's thread (the module is then left to be made there). True while it is being made.
// Needs the interpreter lock.
bool fillQuorvelc();
// A submodule `name` of `parent`, as pybind11's def_submodule makes it but without entering it in the interpreter's
// module table: the module is made out of other threads' sight and takes the place of its entry only once complete.
pybind11::module_ defineSubmodule(pybind11::module_& parent, const char* name, const char* doc);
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
