// quorvelc.resources: read access to the files embedded in the core, which the package's importer serves from.
// A name holding a NUL is refused: the core would read it only up to the NUL, as another file's name.
#include "python/module/bound_types.h"
#include "python/module/core_access.h"
#include "python/module/core_binding.h"

#include "foundation/registry/globals.h"
#include "foundation/resources/resource_index.h"

namespace py = pybind11;

namespace Quorvel::PythonModule {

void initResources(py::module_& module) {
    requireCoreAccess("quorvelc.resources");
    // The embedded files are fixed once the core has started: their index is taken once, while the module is made on
    // the core's thread, and read from any thread afterwards, so a Python thread may still import the package's
    // modules. The functions hold it themselves; it lives in the registry context until shut-down, which they
    // refuse.
    const QvResource* files = &QvGlobals->ctx().get<QvResource>();
    auto index = [files]() -> const QvResource& { return *files; };
    py::module_ resources = defineSubmodule(module, "resources", "Resources module");
    bindFunction<Reach::kFixedData>(
        resources, "getString",
        [index](py::object name) {
            const std::string text = Resources::getString(index(), nameText(name));
            PyObject* decoded = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), nullptr);
            if (decoded == nullptr)
                throw py::error_already_set();
            return py::reinterpret_steal<py::str>(decoded);
        },
        py::arg("name"), py::pos_only());
    bindFunction<Reach::kFixedData>(
        resources, "getBytes",
        [index](py::object name) {
            const std::string key = nameText(name);
            const std::string_view raw = index().findResource(key).getRaw(key);
            return py::bytes(raw.data(), raw.size());
        },
        py::arg("name"), py::pos_only());
    bindFunction<Reach::kFixedData>(
        resources, "hasFile", [index](py::object name) { return Resources::hasFile(index(), nameText(name)); },
        py::arg("name"), py::pos_only());
    bindFunction<Reach::kFixedData>(resources, "ls", [index]() { return Resources::list(index()); });
}

} // namespace Quorvel::PythonModule
