// What a binding reaches, said where it is bound. Every binding of a built-in module is checked by the thread rule
// (thread_rule.h) once the module is made, whether or not it is bound through these helpers: a binding reaches the
// core unless it is said here that it does not, either for the one function (bindFunction with another reach) or
// for every member of a class (declareReach). Names are qualified in full: "quorvelc.scene.getCurrent" for a
// function of a module, "quorvelc.host.Interface.create" for a method of a class.
#pragma once

#include <pybind11/pybind11.h>

#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace Quorvel::PythonModule {

// Ordered from the strictest: a name noted twice keeps the stricter reach.
enum class Reach {
    // The core: on the core's thread only (where the core calls a Python host, too), until shut-down begins.
    kCore,
    // Data fixed while the core runs (the embedded files, the console's buffer): any thread, until shut-down begins.
    kFixedData,
    // Neither: values and the module's own state under the interpreter lock. Any thread, any time.
    kNothing,
};

// "<module>.<name>" or "<module>.<Class>.<name>", the module named in full.
std::string qualifiedName(pybind11::handle scope, const char* name);

// Every reach noted by bindFunction so far, by qualified name. Filled while the modules are made, on one thread.
const std::map<std::string, Reach>& notedReaches();
// The reach declared for every member of the class, or of the nearest base class that has one.
std::optional<Reach> declaredReach(pybind11::handle cls);

// Every member of the class (methods, constructors, properties, operators) reaches `reach`, unless a member is bound
// with a reach of its own.
void declareReach(pybind11::handle cls, Reach reach);

namespace BindingDetail {

void noteBound(const std::string& name, Reach reach);

template <class Result, class... Arguments> auto behindLambda(Result (*function)(Arguments...)) {
    return [function](Arguments... arguments) -> Result { return function(std::forward<Arguments>(arguments)...); };
}

// A plain function pointer is bound behind a lambda: pybind11 would keep the type information of its function type,
// which the core library would then export.
template <class Function> decltype(auto) callable(Function&& function) {
    using Decayed = std::decay_t<Function>;
    if constexpr (std::is_pointer_v<Decayed> && std::is_function_v<std::remove_pointer_t<Decayed>>)
        return behindLambda(function);
    else
        return std::forward<Function>(function);
}

} // namespace BindingDetail

// Binds function under name in scope (a module or a class) and notes its reach. A class's methods take their object
// as the first parameter, as pybind11's own def does.
template <Reach reach = Reach::kCore, class Scope, class Function, class... Extra>
Scope& bindFunction(Scope& scope, const char* name, Function&& function, const Extra&... extra) {
    BindingDetail::noteBound(qualifiedName(scope, name), reach);
    scope.def(name, BindingDetail::callable(std::forward<Function>(function)), extra...);
    return scope;
}

// As bindFunction, for a static method of a class: called on the class, without an object.
template <Reach reach = Reach::kCore, class Class, class Function, class... Extra>
Class& bindStaticFunction(Class& cls, const char* name, Function&& function, const Extra&... extra) {
    BindingDetail::noteBound(qualifiedName(cls, name), reach);
    cls.def_static(name, BindingDetail::callable(std::forward<Function>(function)), extra...);
    return cls;
}

// Binds a constructor (py::init) of the class and notes its reach under "<Class>.__init__".
template <Reach reach = Reach::kCore, class Class, class Init, class... Extra>
Class& bindConstructor(Class& cls, Init&& init, const Extra&... extra) {
    BindingDetail::noteBound(qualifiedName(cls, "__init__"), reach);
    cls.def(std::forward<Init>(init), extra...);
    return cls;
}

} // namespace Quorvel::PythonModule
