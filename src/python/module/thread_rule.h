// The thread rule of the built-in modules: once a module is made, every binding in it is checked for where it may
// run, before pybind11 so much as converts its arguments (a conversion may reach the core too). The walk takes every
// function of the module and its submodules, and every method, constructor, static method and property accessor of
// every class the module registered, nested classes included. Each gets the check of its reach (core_binding.h):
// the core unless its binding said otherwise. A call that may not run raises RuntimeError with the refusal of
// core_access.h under the binding's qualified name. No binding is left out by how it was bound, and none is added
// afterwards: the modules are complete when they are made.
#pragma once

#include "python/module/core_binding.h"

#include <pybind11/pybind11.h>

#include <map>
#include <string>

namespace Quorvel::PythonModule {

// Applies the rule to everything the module holds. Needs the interpreter lock; run once per module, as it is made.
void applyThreadRule(pybind11::module_& module);

// Every binding the rule was applied to so far, by qualified name (a property by its own name, for both accessors).
const std::map<std::string, Reach>& threadRuleBindings();

} // namespace Quorvel::PythonModule
