#include "python/module/quorvelc_module.h"

#include "python/builtin_module.h"

#include "foundation/context_records.h"
#include "foundation/frame_requests.h"
#include "foundation/registry/dispatcher.h"
#include "foundation/up_axis.h"
#include "foundation/version.h"
#include "scene/context.h"
#include "foundation/registry/globals.h"

#include <stdexcept>

namespace py = pybind11;

namespace Quorvel::PythonModule {

namespace {

constexpr const char* kModuleDoc =
    "\n        Quorvel Core\n        ------------\n\n        .. currentmodule:: quorvel\n\n"
    "        .. autosummary::\n           :toctree: _generate\n\n    ";

QvApplicationStateComponent& applicationState() {
    return QvGlobals->ctx().get<QvApplicationStateComponent>();
}

} // namespace

std::string textArgument(py::handle value) {
    if (!PyUnicode_Check(value.ptr()))
        throw py::type_error("expected a str");
    Py_ssize_t size = 0;
    const char* utf8 = PyUnicode_AsUTF8AndSize(value.ptr(), &size);
    if (utf8 == nullptr)
        throw py::error_already_set();
    return std::string(utf8, static_cast<std::size_t>(size));
}

py::object makeIntEnum(py::module_& module, const char* name,
                       const std::vector<std::pair<const char*, long>>& members) {
    py::list items;
    for (const auto& [member, value] : members)
        items.append(py::make_tuple(member, value));
    py::object intEnum = py::module_::import("enum").attr("IntEnum");
    py::object cls = intEnum(name, items, py::arg("module") = module.attr("__name__"));
    module.attr(name) = cls;
    for (const auto& member : members)
        module.attr(member.first) = cls.attr(member.first);
    return cls;
}

void py_init_module_quorvelc(py::module_& module) {
    module.attr("__doc__") = kModuleDoc;
    module.attr("__version__") = kVersionString;

    // Ending the process from inside a Python call would finalise the interpreter under its own frames: quit ends
    // the running script instead, and whoever started it shuts the core down with the code.
    module.def(
        "quit",
        [](int returnCode) {
            PyErr_SetObject(PyExc_SystemExit, py::int_(returnCode).ptr());
            throw py::error_already_set();
        },
        py::arg("returnCode") = 0, "Destroy Quorvel and quit the containing process");
    module.def("tick", []() { throw std::runtime_error("qv.tick() is deprecated, use qv.nextFrame()"); });
    module.def("nextFrame", []() {
        QvGlobals->ctx().get<Ecs::Dispatcher>().trigger(QvStepFrameEvent{});
        return static_cast<int>(kSuccess);
    });
    module.def("isNavigating", []() { return applicationState().isNavigating; });
    module.def("getTick", []() { return applicationState().tick; });
    module.def("upAxis", []() { return isZAxisUp() ? "z" : "y"; });
    module.def("context", []() { return QvGlobals->ctx().get<QvContext>(); });
    module.def("setContextState", [](std::uint32_t state) { return static_cast<int>(Scene::setContextState(state)); });
    module.def("unsetContextState",
               [](std::uint32_t state) { return static_cast<int>(Scene::unsetContextState(state)); });

    initLogging(module);
    initResources(module);
    initComponents(module);
}

void initComponents(py::module_& module) {
    py::module_ components = module.def_submodule("components", "Components module");
    py::class_<QvContext>(components, "Context")
        .def(py::init<>())
        .def_readwrite("state", &QvContext::state)
        .def_property(
            "evaluatorHint", [](const QvContext& context) { return static_cast<int>(context.evaluatorHint); },
            [](QvContext& context, int hint) {
                context.evaluatorHint = static_cast<QvEvaluatorHint>(static_cast<std::uint16_t>(hint));
            })
        .def_readwrite("evaluationMode", &QvContext::evaluationMode)
        .def_readwrite("isPlugin", &QvContext::isPlugin);
}

} // namespace Quorvel::PythonModule

PyObject* PyInit_quorvelc_embedded() {
    static PyModuleDef definition{};
    return Quorvel::PythonModule::createBuiltinModule("quorvelc", definition,
                                                      Quorvel::PythonModule::py_init_module_quorvelc);
}
