// How the module binds a function or method: bindFunction() wraps it so that every call first checks where it may run
// (the rules of core_access.h) under the function's qualified name, the name its refusal and its errors give
// ("scene.getCurrent" for quorvelc.scene.getCurrent, "host.Interface.create" for a method of quorvelc.host.Interface).
// The wrapper keeps the function's own parameter list, which is what pybind11 converts and signatures show; the check
// runs once the arguments are converted, before the body.
//
// What a function reaches is said where it is bound, and every bound name is recorded with it, so a test can walk
// the module and find any function bound around the rule.
#pragma once

#include "python/module/core_access.h"

#include <pybind11/pybind11.h>

#include <functional>
#include <map>
#include <string>
#include <utility>

namespace Quorvel::PythonModule {

enum class Reach {
    // The core: on the core's thread only (where the core calls a Python host, too), until shut-down begins.
    kCore,
    // Data fixed while the core runs (the embedded files, the console's buffer): any thread, until shut-down begins.
    kFixedData,
    // Neither: values and the module's own state under the interpreter lock. Any thread, any time.
    kNothing,
};

// "<submodule>.<name>" or "<submodule>.<Class>.<name>", without the leading "quorvelc.".
std::string qualifiedName(pybind11::handle scope, const char* name);

// Every function bound through bindFunction() so far, by qualified name. Filled while the module is made, on one
// thread.
const std::map<std::string, Reach>& boundFunctions();

namespace BindingDetail {

void noteBound(const std::string& name, Reach reach);

inline void check(Reach reach, const char* name) {
    if (reach == Reach::kCore)
        requireCoreAccess(name);
    else if (reach == Reach::kFixedData)
        requireCoreRunning(name);
}

template <class Function> struct SignatureOf { using type = pybind11::detail::function_signature_t<Function>; };
template <class Result, class... Arguments> struct SignatureOf<Result (*)(Arguments...)> {
    using type = Result(Arguments...);
};
template <class Result, class Class, class... Arguments> struct SignatureOf<Result (Class::*)(Arguments...)> {
    using type = Result(Class&, Arguments...);
};
template <class Result, class Class, class... Arguments> struct SignatureOf<Result (Class::*)(Arguments...) const> {
    using type = Result(const Class&, Arguments...);
};

template <class Signature> struct Checked;
template <class Result, class... Arguments> struct Checked<Result(Arguments...)> {
    template <class Function> static auto wrap(Reach reach, std::string name, Function function) {
        return [reach, name = std::move(name), function = std::move(function)](Arguments... arguments) -> Result {
            check(reach, name.c_str());
            return std::invoke(function, std::forward<Arguments>(arguments)...);
        };
    }
};

} // namespace BindingDetail

// Binds function under name in scope (a module or a class), checked for reach. A class's methods take their object
// as the first parameter, as pybind11's own def does.
template <Reach reach = Reach::kCore, class Scope, class Function, class... Extra>
Scope& bindFunction(Scope& scope, const char* name, Function function, const Extra&... extra) {
    using Signature = typename BindingDetail::SignatureOf<std::decay_t<Function>>::type;
    std::string qualified = qualifiedName(scope, name);
    BindingDetail::noteBound(qualified, reach);
    scope.def(name, BindingDetail::Checked<Signature>::wrap(reach, std::move(qualified), std::move(function)),
              extra...);
    return scope;
}

// As bindFunction, for a static method of a class: called on the class, without an object.
template <Reach reach = Reach::kCore, class Class, class Function, class... Extra>
Class& bindStaticFunction(Class& cls, const char* name, Function function, const Extra&... extra) {
    using Signature = typename BindingDetail::SignatureOf<std::decay_t<Function>>::type;
    std::string qualified = qualifiedName(cls, name);
    BindingDetail::noteBound(qualified, reach);
    cls.def_static(name, BindingDetail::Checked<Signature>::wrap(reach, std::move(qualified), std::move(function)),
                   extra...);
    return cls;
}

} // namespace Quorvel::PythonModule
