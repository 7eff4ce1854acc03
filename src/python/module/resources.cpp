// quorvelc.resources: read access to the files embedded in the core, which the package's importer serves from.
#include "python/module/quorvelc_module.h"

#include "python/module/core_access.h"

#include "foundation/registry/globals.h"
#include "foundation/resources/resource_index.h"

namespace py = pybind11;

namespace Quorvel::PythonModule {

namespace {

// The embedded files are fixed once the core has started: their index is taken once, while the module is made on
// the core's thread, and read from any thread afterwards, so a Python thread may still import the package's modules.
const QvResource* gIndex = nullptr;

const QvResource& index(const char* function) {
    requireCoreRunning(function);
    return *gIndex;
}

// Up to the first NUL, as the names are C strings to the core.
std::string nameOf(py::handle name) {
    const std::string text = textArgument(name);
    return text.substr(0, text.find('\0'));
}

} // namespace

void initResources(py::module_& module) {
    requireCoreAccess("resources");
    gIndex = &QvGlobals->ctx().get<QvResource>();
    py::module_ resources = module.def_submodule("resources", "Resources module");
    resources.def("getString", [](py::object name) {
        const std::string text = Resources::getString(index("resources.getString"), nameOf(name));
        PyObject* decoded = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), nullptr);
        if (decoded == nullptr)
            throw py::error_already_set();
        return py::reinterpret_steal<py::str>(decoded);
    });
    resources.def("getBytes", [](py::object name) {
        const std::string key = nameOf(name);
        const std::string_view raw = index("resources.getBytes").findResource(key).getRaw(key);
        return py::bytes(raw.data(), raw.size());
    });
    resources.def("hasFile",
                  [](py::object name) { return Resources::hasFile(index("resources.hasFile"), nameOf(name)); });
    resources.def("ls", []() {
        py::list names;
        for (const auto& name : Resources::list(index("resources.ls")))
            names.append(py::str(name));
        return names;
    });
}

} // namespace Quorvel::PythonModule
