#include "python/module/quorvelc_module.h"

#include "python/builtin_module.h"
#include "python/module/bound_types.h"
#include "python/module/core_access.h"
#include "python/module/value_classes.h"

#include "foundation/context_records.h"
#include "foundation/frame_requests.h"
#include "foundation/registry/dispatcher.h"
#include "foundation/registry/globals.h"
#include "foundation/stand_ins.h"
#include "foundation/up_axis.h"
#include "foundation/version.h"
#include "scene/archetype_kinds.h"
#include "scene/archetype_registry.h"
#include "scene/context.h"
#include "scene/modes.h"

#include <quorvel/fbx_options.h>
#include <quorvel/raycast_hit.h>

#include <stdexcept>

namespace py = pybind11;

namespace Quorvel::PythonModule {

namespace {

constexpr const char* kModuleDoc =
    "\n        Quorvel Core\n        ------------\n\n        .. currentmodule:: quorvel\n\n"
    "        .. autosummary::\n           :toctree: _generate\n\n    ";

// Whether quorvelc.install() has run without a matching uninstall(); one interpreter per process.
struct QvPythonEventSwitch {
    bool installed{false};
};
QvPythonEventSwitch& eventSwitch() {
    static QvPythonEventSwitch state;
    return state;
}

QvApplicationStateComponent& applicationState(const char* function) {
    requireCoreAccess(function);
    return QvGlobals->ctx().get<QvApplicationStateComponent>();
}

// The body of a function whose part is not reachable from Python yet: counted and reported once, then the value an
// absent part gives.
template <class Result> Result standIn(const char* part, const char* function, Result result) {
    requireCoreAccess(function);
    StandIns::reached(part, std::string("quorvelc.") + function);
    return result;
}

const QvArchetypeRegistry& archetypeRegistry(const char* function) {
    requireCoreAccess(function);
    return QvGlobals->ctx().get<QvArchetypeRegistry>();
}

py::object archetypeObject(const QvArchetypeRegistry& registry, QvArchetype kind) {
    QvArchetypeBase* object = registry.get(kind);
    if (object == nullptr)
        return py::none();
    return py::cast(object, py::return_value_policy::reference);
}

void topLevel(py::module_& module) {
    module.def("install", [] {
        requireCoreAccess("install");
        if (eventSwitch().installed)
            return false;
        Events::init();
        eventSwitch().installed = true;
        return true;
    });
    module.def("uninstall", [] {
        requireCoreAccess("uninstall");
        if (!eventSwitch().installed)
            return false;
        Events::destroy();
        eventSwitch().installed = false;
        return true;
    });
    module.def("installed", [] { return eventSwitch().installed; });
    // Ending the process from inside a Python call would finalise the interpreter under its own frames: quit ends
    // the running script instead, and whoever started it shuts the core down with the code.
    module.def(
        "quit",
        [](int returnCode) {
            PyErr_SetObject(PyExc_SystemExit, py::int_(returnCode).ptr());
            throw py::error_already_set();
        },
        py::arg("returnCode") = 0, "Destroy Quorvel and quit the containing process");
    module.def("getMode", [] {
        requireCoreAccess("getMode");
        return Scene::getMode();
    });
    module.def("setMode", [](QvMode mode) {
        requireCoreAccess("setMode");
        Scene::setMode(mode);
    });
    module.def("tick", []() { throw std::runtime_error("qv.tick() is deprecated, use qv.nextFrame()"); });
    module.def("nextFrame", [] {
        requireCoreAccess("nextFrame");
        QvGlobals->ctx().get<Ecs::Dispatcher>().trigger(QvStepFrameEvent{});
        return kSuccess;
    });
    module.def("manipulatorEnter", [] { return standIn("Manipulator requests", "manipulatorEnter", kFailure); });
    module.def("manipulatorExit", [] { return standIn("Manipulator requests", "manipulatorExit", kFailure); });
    module.def("isNavigating", []() { return applicationState("isNavigating").isNavigating; });
    module.def("getTick", []() { return applicationState("getTick").tick; });
    module.def("upAxis", []() {
        requireCoreAccess("upAxis");
        return isZAxisUp() ? "z" : "y";
    });
    module.def("context", []() {
        requireCoreAccess("context");
        return QvGlobals->ctx().get<QvContext>();
    });
    module.def("setContextState", [](QvContextState state) {
        requireCoreAccess("setContextState");
        return Scene::setContextState(state);
    });
    module.def("unsetContextState", [](QvContextState state) {
        requireCoreAccess("unsetContextState");
        return Scene::unsetContextState(state);
    });
}

void archetypes(py::module_& module) {
    py::module_ m = module.def_submodule("archetypes", "Archetype module");
    m.def(
        "ls",
        [] {
            const QvArchetypeRegistry& registry = archetypeRegistry("archetypes.ls");
            std::vector<QvArchetypeBase*> objects;
            for (QvArchetype kind : registry.order())
                objects.push_back(registry.get(kind));
            return objects;
        },
        py::return_value_policy::move, "Return all registered archetypes");
    m.def(
        "get", [](QvArchetype arch) { return archetypeObject(archetypeRegistry("archetypes.get"), arch); },
        py::arg("arch"), "Return QvArchetypeBase instance from `arch`");
    m.def(
        "fromEntity",
        [](QvEntity entity) {
            const QvArchetypeRegistry& registry = archetypeRegistry("archetypes.fromEntity");
            return archetypeObject(registry, Archetypes::archetype(entity));
        },
        py::arg("entity"), "Return QvArchetypeBase instance from `entity`");
}

// Animation, physics and export answer through subsystems that this module does not reach yet.
void standInSubmodules(py::module_& module) {
    py::module_ animation = module.def_submodule("animation", "Animation module");
    animation.def(
        "getMatrix",
        [](QvEntity, QvEntity) { return standIn("Animation evaluation", "animation.getMatrix", Math::Matrix4d{}); },
        py::arg("entity"), py::arg("scene"));
    animation.def(
        "evaluate", [](QvEntity, int) { return standIn("Animation evaluation", "animation.evaluate", py::dict()); },
        py::arg("scene"), py::arg("frame"), "Each animated Marker at an absolute `frame`, as {entity: matrix}");

    py::module_ physics = module.def_submodule("physics", "Physics module");
    const char* part = "Physics for Python";
    physics.def(
        "reset", [part](QvEntity) { return standIn(part, "physics.reset", kFailure); }, py::arg("entity"));
    for (const char* name : {"restore", "simulate", "fetch"}) {
        const std::string function = std::string("physics.") + name;
        physics.def(
            name, [part, function](QvEntity, int) { return standIn(part, function.c_str(), kFailure); },
            py::arg("entity"), py::arg("frame"));
    }
    physics.def(
        "isKinematic", [part](QvEntity) { return standIn(part, "physics.isKinematic", false); }, py::arg("entity"));
    physics.def(
        "getMass", [part](QvEntity) { return standIn(part, "physics.getMass", 0.0); }, py::arg("entity"));
    physics.def(
        "getAngularMass", [part](QvEntity) { return standIn(part, "physics.getAngularMass", Math::Vector3d{}); },
        py::arg("entity"));
    physics.def(
        "snapToAnimation", [part](QvEntity) { return standIn(part, "physics.snapToAnimation", kFailure); },
        py::arg("solver"));
    physics.def(
        "raycast",
        [part](QvEntity, const Math::Vector3d&, const Math::Vector3d&) {
            return standIn(part, "physics.raycast", QvRaycastHit{});
        },
        py::arg("scene"), py::arg("origin"), py::arg("direction"));
    physics.def(
        "getMatrix", [part](QvEntity) { return standIn(part, "physics.getMatrix", Math::Matrix4d{}); },
        py::arg("entity"));
    physics.def(
        "getCenterOfMass", [part](QvEntity) { return standIn(part, "physics.getCenterOfMass", Math::Vector3d{}); },
        py::arg("entity"));

    py::module_ io = module.def_submodule("io", "Import and export module");
    io.def(
        "exportFbx",
        [](const QvFBXExportOptions&) { return standIn("FBX export for Python", "io.exportFbx", py::bytes()); },
        py::arg("options"), "Return every solver, except the default solver, as a binary FBX file");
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

std::string toCStr(py::handle value) {
    const std::string text = textArgument(value);
    return text.substr(0, text.find('\0'));
}

py::object makeIntEnum(py::module_& module, const char* name,
                       const std::vector<std::pair<const char*, long>>& members) {
    EnumDefinition definition{name, {}};
    for (const auto& [member, value] : members)
        definition.members.push_back({member, value});
    return makeEnum(module, definition);
}

void py_init_module_quorvelc(py::module_& module) {
    module.attr("__doc__") = kModuleDoc;
    module.attr("__version__") = kVersionString;
    initTypes(module);
    topLevel(module);
    initMath(module);
    initLogging(module);
    initHost(module);
    initEvents(module);
    initScene(module);
    initInput(module);
    initProperties(module);
    initInterface(module);
    initGeometry(module);
    initResources(module);
    initHttps(module);
    archetypes(module);
    standInSubmodules(module);
    initRegistry(module);
    initComponents(module);
}

} // namespace Quorvel::PythonModule

PyObject* PyInit_quorvelc_embedded() {
    static PyModuleDef definition{};
    // The interpreter calls this through C: nothing may unwind out of it, whatever the body throws.
    try {
        return Quorvel::PythonModule::createBuiltinModule("quorvelc", definition, [](py::module_& module) {
            try {
                Quorvel::PythonModule::py_init_module_quorvelc(module);
            } catch (const py::error_already_set&) {
                throw;
            } catch (const std::exception&) {
                throw;
            } catch (...) {
                throw std::runtime_error("quorvelc: unknown error while initializing the extension");
            }
        });
    } catch (...) {
        PyErr_SetString(PyExc_ImportError, "quorvelc: unknown error while initializing the extension");
        return nullptr;
    }
}
