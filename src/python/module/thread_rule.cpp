// The check sits in place of pybind11's dispatcher in each function's method definition, which the interpreter reads
// at every call: one comparison of thread ids in front of the dispatch, and the binding's name looked up only when
// the call is refused.
#include "python/module/thread_rule.h"

#include "python/module/core_access.h"

#include <pybind11/detail/internals.h>

#include <set>
#include <unordered_map>
#include <vector>

namespace py = pybind11;

namespace Quorvel::PythonModule {

namespace {

using Dispatch = PyObject* (*)(PyObject*, PyObject*, PyObject*);

// Puts a check in front of pybind11 functions by overwriting the C entry point in their method
// definitions. applyThreadRule walks a module and its classes, records each binding's qualified
// name and reach in one shared table, and picks the replacement that fits the reach. At call time
// that replacement either hands the call on to pybind11's dispatcher or raises RuntimeError with
// the name found in the table.
Dispatch dispatchOf(PyObject* function) {
    return reinterpret_cast<Dispatch>(reinterpret_cast<void (*)()>(PyCFunction_GET_FUNCTION(function)));
}

// pybind11's own dispatcher, the one every function it makes starts with.
Dispatch pybindDispatch() {
    // The dispatcher is not public in pybind11, so its address is read from a throwaway function
    // that no walk has touched. This runs once, on the first call, and needs the interpreter lock
    // because it creates a Python object.
    static const Dispatch dispatch = [] {
        py::cpp_function probe([] {});
        return dispatchOf(probe.ptr());
    }();
    return dispatch;
}

struct Applied {
    std::map<std::string, Reach> byName;
    // By the function record behind each function object (its self), for the refusal's text.
    std::unordered_map<const void*, std::string> nameOfRecord;
};

// Filled while the modules are made and read on refusals, always under the interpreter lock.
Applied& applied() {
    // Never freed, so a refusal late in process exit can still read the names.
    static auto* table = new Applied;
    return *table;
}

// self is the capsule pybind11 stores its function record in. Passing the capsule's own name back
// satisfies the name check of PyCapsule_GetPointer. Returning null with an exception set is how a
// C function reports failure to the interpreter.
PyObject* refuse(PyObject* self) {
    const void* record = PyCapsule_GetPointer(self, PyCapsule_GetName(self));
    const auto found = applied().nameOfRecord.find(record);
    const std::string text = coreRefusal(found != applied().nameOfRecord.end() ? found->second : std::string("?"));
    PyErr_SetString(PyExc_RuntimeError, text.c_str());
    return nullptr;
}

// For Reach::kCore. On the core thread the three pointers pass through unchanged, since pybind11
// finds the overloads through self.
PyObject* coreDispatch(PyObject* self, PyObject* arguments, PyObject* keywords) {
    if (!onCoreThread())
        return refuse(self);
    return pybindDispatch()(self, arguments, keywords);
}

// For Reach::kFixedData: any thread may call until the core starts shutting down, after which even
// the core thread is refused.
PyObject* fixedDataDispatch(PyObject* self, PyObject* arguments, PyObject* keywords) {
    if (coreShuttingDown())
        return refuse(self);
    return pybindDispatch()(self, arguments, keywords);
}

// The type check must precede dispatchOf, which reads the object as a C function without checking.
// The two replacements count as bindings too, so a function met again after patching is still
// recognised.
bool isBinding(PyObject* object) {
    if (object == nullptr || !PyCFunction_Check(object))
        return false;
    const Dispatch dispatch = dispatchOf(object);
    return dispatch == pybindDispatch() || dispatch == &coreDispatch || dispatch == &fixedDataDispatch;
}

class Walk {
public:
    explicit Walk(std::string root) : root_(std::move(root)) {}

    void module(py::handle module) {
        // Stops endless recursion when modules hold each other as attributes.
        if (!seen_.insert(module.ptr()).second)
            return;
        const std::string name = py::str(module.attr("__name__"));
        for (auto [key, value] : py::reinterpret_borrow<py::dict>(PyModule_GetDict(module.ptr()))) {
            const std::string member = name + "." + std::string(py::str(key));
            if (PyModule_Check(value.ptr())) {
                if (owned(py::str(value.attr("__name__"))))
                    this->module(value);
            } else if (PyType_Check(value.ptr())) {
                cls(value);
            } else {
                function(value, member, std::nullopt);
            }
        }
    }

    // Classes the module registered that no attribute names (pybind11's own helper classes among them).
    void registered() {
        // The internals may be shared with other pybind11 modules, so cls filters by module name.
        // The types are copied out first because cls runs Python attribute lookups while the loop
        // goes on.
        std::vector<PyTypeObject*> types;
        for (const auto& entry : py::detail::get_internals().registered_types_py)
            types.push_back(entry.first);
        for (PyTypeObject* type : types)
            cls(py::handle(reinterpret_cast<PyObject*>(type)));
    }

private:
    // The added dot keeps out names that merely start alike: root "a" owns "a.b" but not "ab".
    bool owned(const std::string& moduleName) const {
        return moduleName == root_ || moduleName.rfind(root_ + ".", 0) == 0;
    }

    void cls(py::handle type) {
        if (!py::hasattr(type, "__module__") || !owned(py::str(type.attr("__module__"))))
            return;
        if (!seen_.insert(type.ptr()).second)
            return;
        const std::string name =
            std::string(py::str(type.attr("__module__"))) + "." + std::string(py::str(type.attr("__qualname__")));
        const std::optional<Reach> reach = declaredReach(type);
        // The raw dictionary holds only what the class itself defines, and keeps static methods
        // and properties as wrapper objects, which getattr would unwrap.
        PyObject* dict = reinterpret_cast<PyTypeObject*>(type.ptr())->tp_dict;
        for (auto [key, value] : py::reinterpret_borrow<py::dict>(dict)) {
            const std::string member = name + "." + std::string(py::str(key));
            PyObject* object = value.ptr();
            // A nested class looks up its own reach instead of taking this one. A property without
            // a setter or deleter yields None there, which isBinding turns away.
            if (PyType_Check(object))
                cls(value);
            else if (Py_IS_TYPE(object, &PyStaticMethod_Type) || Py_IS_TYPE(object, &PyClassMethod_Type))
                function(value.attr("__func__"), member, reach);
            else if (PyObject_TypeCheck(object, &PyProperty_Type))
                for (const char* accessor : {"fget", "fset", "fdel"})
                    function(value.attr(accessor), member, reach);
            else
                function(value, member, reach);
        }
    }

    // A method, and a property's accessor, is the function inside an instance method.
    void function(py::handle object, const std::string& name, std::optional<Reach> classReach) {
        if (PyInstanceMethod_Check(object.ptr()))
            object = PyInstanceMethod_GET_FUNCTION(object.ptr());
        if (!isBinding(object.ptr()))
            return;
        const void* record = PyCapsule_GetPointer(PyCFunction_GET_SELF(object.ptr()),
                                                  PyCapsule_GetName(PyCFunction_GET_SELF(object.ptr())));
        Applied& table = applied();
        // The first name wins: an alias of the same function object is skipped here.
        if (!table.nameOfRecord.emplace(record, name).second)
            return;
        // A reach noted for the exact name beats the class's, and kCore is the fallback. An
        // un-noted Mesh method gets kNothing from its class; an un-noted module function gets
        // kCore.
        const auto noted = notedReaches().find(name);
        const Reach reach = noted != notedReaches().end() ? noted->second : classReach.value_or(Reach::kCore);
        table.byName.emplace(name, reach);
        // pybind11 allocates a definition per function, so the change touches this binding alone.
        // Reach::kNothing leaves the dispatcher as it was.
        PyMethodDef* definition = reinterpret_cast<PyCFunctionObject*>(object.ptr())->m_ml;
        if (reach == Reach::kCore)
            definition->ml_meth = reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&coreDispatch));
        else if (reach == Reach::kFixedData)
            definition->ml_meth = reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&fixedDataDispatch));
    }

    std::string root_;
    std::set<PyObject*> seen_;
};

} // namespace

void applyThreadRule(py::module_& module) {
    Walk walk(py::str(module.attr("__name__")));
    walk.module(module);
    walk.registered();
}

const std::map<std::string, Reach>& threadRuleBindings() {
    return applied().byName;
}

} // namespace Quorvel::PythonModule
