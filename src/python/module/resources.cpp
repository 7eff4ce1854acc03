// quorvelc.resources: read access to the files embedded in the core, which the package's importer serves from.
#include "python/module/quorvelc_module.h"

#include "foundation/resources/resource_index.h"
#include "foundation/registry/globals.h"

namespace py = pybind11;

namespace Quorvel::PythonModule {

namespace {

const QvResource& index() {
    return QvGlobals->ctx().get<QvResource>();
}

// Up to the first NUL, as the names are C strings to the core.
std::string nameOf(py::handle name) {
    const std::string text = textArgument(name);
    return text.substr(0, text.find('\0'));
}

} // namespace

void initResources(py::module_& module) {
    py::module_ resources = module.def_submodule("resources", "Resources module");
    resources.def("getString", [](py::object name) {
        const std::string text = Resources::getString(index(), nameOf(name));
        PyObject* decoded = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), nullptr);
        if (decoded == nullptr)
            throw py::error_already_set();
        return py::reinterpret_steal<py::str>(decoded);
    });
    resources.def("getBytes", [](py::object name) {
        const std::string key = nameOf(name);
        const std::string_view raw = index().findResource(key).getRaw(key);
        return py::bytes(raw.data(), raw.size());
    });
    resources.def("hasFile", [](py::object name) { return Resources::hasFile(index(), nameOf(name)); });
    resources.def("ls", []() {
        py::list names;
        for (const auto& name : Resources::list(index()))
            names.append(py::str(name));
        return names;
    });
}

} // namespace Quorvel::PythonModule
