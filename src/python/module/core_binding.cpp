/*
 * Keeps one process-wide table of what bindings reach, filled while modules are made and read back
 * afterwards. Functions are keyed by the text from qualifiedName, classes by their type object.
 * noteBound and declareReach write the table; notedReaches and declaredReach read it.
 */
#include "python/module/core_binding.h"

#include <algorithm>
#include <unordered_map>

namespace py = pybind11;

namespace Quorvel::PythonModule {

namespace {

struct DeclaredReaches {
    std::map<std::string, Reach> functions;
    // Class objects live as long as the interpreter that made them, which outlives every lookup here.
    std::unordered_map<PyObject*, Reach> classes;
};

DeclaredReaches& declared() {
    // Never deleted, so it stays usable during static destruction at exit.
    static auto* table = new DeclaredReaches;
    return *table;
}

} // namespace

std::string qualifiedName(py::handle scope, const char* name) {
    std::string prefix;
    if (PyModule_Check(scope.ptr()))
        prefix = py::str(scope.attr("__name__"));
    else
        prefix =
            std::string(py::str(scope.attr("__module__"))) + "." + std::string(py::str(scope.attr("__qualname__")));
    return prefix + "." + name;
}

const std::map<std::string, Reach>& notedReaches() {
    return declared().functions;
}

std::optional<Reach> declaredReach(py::handle cls) {
    const auto& classes = declared().classes;
    if (!PyType_Check(cls.ptr()))
        return std::nullopt;
    PyObject* mro = reinterpret_cast<PyTypeObject*>(cls.ptr())->tp_mro;
    if (mro == nullptr || !PyTuple_Check(mro))
        return std::nullopt;
    // The method resolution order begins with the class itself, so its own declaration wins over a
    // base's.
    for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(mro); ++i) {
        const auto found = classes.find(PyTuple_GET_ITEM(mro, i));
        if (found != classes.end())
            return found->second;
    }
    return std::nullopt;
}

void declareReach(py::handle cls, Reach reach) {
    // A second declaration replaces the first, unlike in noteBound.
    declared().classes[cls.ptr()] = reach;
}

void BindingDetail::noteBound(const std::string& name, Reach reach) {
    const auto [entry, added] = declared().functions.emplace(name, reach);
    // Overloads share one name: kNothing followed by kCore leaves kCore, in either order.
    if (!added)
        entry->second = std::min(entry->second, reach);
}

} // namespace Quorvel::PythonModule
