// quorvelc.resources: read access to the files embedded in the core, which the package's importer serves from.
// Names are taken up to their first NUL, as they are C strings to the core.
#include "python/module/bound_types.h"
#include "python/module/core_access.h"

#include "foundation/registry/globals.h"
#include "foundation/resources/resource_index.h"

namespace py = pybind11;

namespace Quorvel::PythonModule {

void initResources(py::module_& module) {
    requireCoreAccess("resources");
    // The embedded files are fixed once the core has started: their index is taken once, while the module is made on
    // the core's thread, and read from any thread afterwards, so a Python thread may still import the package's
    // modules. The functions hold it themselves; it lives in the registry context until shut-down, which they
    // refuse.
    const QvResource* files = &QvGlobals->ctx().get<QvResource>();
    auto index = [files](const char* function) -> const QvResource& {
        requireCoreRunning(function);
        return *files;
    };
    py::module_ resources = module.def_submodule("resources", "Resources module");
    resources.def("getString", [index](py::object name) {
        const std::string key = toCStr(name);
        const std::string text = Resources::getString(index("resources.getString"), key);
        PyObject* decoded = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), nullptr);
        if (decoded == nullptr)
            throw py::error_already_set();
        return py::reinterpret_steal<py::str>(decoded);
    });
    resources.def("getBytes", [index](py::object name) {
        const std::string key = toCStr(name);
        const std::string_view raw = index("resources.getBytes").findResource(key).getRaw(key);
        return py::bytes(raw.data(), raw.size());
    });
    resources.def("hasFile", [index](py::object name) {
        const std::string key = toCStr(name);
        return Resources::hasFile(index("resources.hasFile"), key);
    });
    resources.def("ls", [index]() { return Resources::list(index("resources.ls")); });
}

} // namespace Quorvel::PythonModule
