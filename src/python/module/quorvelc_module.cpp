#include "python/module/quorvelc_module.h"

#include "python/builtin_module.h"
#include "python/module/bound_types.h"
#include "python/module/core_binding.h"
#include "python/module/value_classes.h"

#include "io/fbx/fbx_export.h"
#include "physics/physics_entry_points.h"
#include "samples/sample_entry_points.h"

#include "foundation/context_records.h"
#include "foundation/frame_requests.h"
#include "foundation/registry/dispatcher.h"
#include "foundation/registry/globals.h"
#include "foundation/up_axis.h"
#include "foundation/version.h"
#include "scene/archetype_kinds.h"
#include "scene/archetype_registry.h"
#include "scene/context.h"
#include "scene/modes.h"
#include "scene/scene_entry_points.h"
#include "ui/ui_entry_points.h"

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

QvApplicationStateComponent& applicationState() {
    return QvGlobals->ctx().get<QvApplicationStateComponent>();
}

py::object archetypeObject(QvArchetype kind) {
    QvArchetypeBase* object = QvGlobals->ctx().get<QvArchetypeRegistry>().get(kind);
    if (object == nullptr)
        return py::none();
    return py::cast(object, py::return_value_policy::reference);
}

void topLevel(py::module_& module) {
    bindFunction(module, "install", [] {
        if (eventSwitch().installed)
            return false;
        Events::init();
        eventSwitch().installed = true;
        return true;
    });
    bindFunction(module, "uninstall", [] {
        if (!eventSwitch().installed)
            return false;
        Events::destroy();
        eventSwitch().installed = false;
        return true;
    });
    bindFunction<Reach::kNothing>(module, "installed", [] { return eventSwitch().installed; });
    // Ending the process from inside a Python call would finalise the interpreter under its own frames: quit ends
    // the running script instead, and whoever started it shuts the core down with the code.
    bindFunction<Reach::kNothing>(
        module, "quit",
        [](int returnCode) {
            PyErr_SetObject(PyExc_SystemExit, py::int_(returnCode).ptr());
            throw py::error_already_set();
        },
        py::arg("returnCode") = 0, "Destroy Quorvel and quit the containing process");
    bindFunction(module, "getMode", [] { return Scene::getMode(); });
    bindFunction(
        module, "setMode", [](QvMode mode) { Scene::setMode(mode); }, py::arg("mode"), py::pos_only());
    bindFunction<Reach::kNothing>(module, "tick",
                                  []() { throw std::runtime_error("qv.tick() is deprecated, use qv.nextFrame()"); });
    bindFunction(module, "nextFrame", [] {
        const auto* frameStep = QvGlobals->ctx().find<QvFrameStep>();
        if (frameStep == nullptr || frameStep->step == nullptr)
            throw std::runtime_error("nextFrame: the core has registered no frame step");
        frameStep->step();
        return kSuccess;
    });
    bindFunction(module, "manipulatorEnter", [] { return Entry::manipulatorEnter(); });
    bindFunction(module, "manipulatorExit", [] { return Entry::manipulatorExit(); });
    bindFunction(module, "isNavigating", []() { return applicationState().isNavigating; });
    bindFunction(module, "getTick", []() { return applicationState().tick; });
    bindFunction(module, "upAxis", []() { return isZAxisUp() ? "z" : "y"; });
    bindFunction(module, "context", []() { return QvGlobals->ctx().get<QvContext>(); });
    bindFunction(
        module, "setContextState", [](QvContextState state) { return Scene::setContextState(state); }, py::arg("state"),
        py::pos_only());
    bindFunction(
        module, "unsetContextState", [](QvContextState state) { return Scene::unsetContextState(state); },
        py::arg("state"), py::pos_only());
}

void archetypes(py::module_& module) {
    py::module_ m = module.def_submodule("archetypes", "Archetype module");
    bindFunction(
        m, "ls",
        [] {
            const QvArchetypeRegistry& registry = QvGlobals->ctx().get<QvArchetypeRegistry>();
            std::vector<QvArchetypeBase*> objects;
            for (QvArchetype kind : registry.order())
                objects.push_back(registry.get(kind));
            return objects;
        },
        py::return_value_policy::move, "Return all registered archetypes");
    bindFunction(
        m, "get", [](QvArchetype arch) { return archetypeObject(arch); }, py::arg("arch"),
        "Return QvArchetypeBase instance from `arch`");
    bindFunction(
        m, "fromEntity", [](QvEntity entity) { return archetypeObject(Archetypes::archetype(entity)); },
        py::arg("entity"), "Return QvArchetypeBase instance from `entity`");
}

// The solver's evaluated animation and its physics scene, through the entry points the exported functions share, which
// answer a wrong or stale entity with their documented neutral values.
void animationAndPhysics(py::module_& module) {
    py::module_ animation = module.def_submodule("animation", "Animation module");
    bindFunction(
        animation, "getMatrix",
        [](QvEntity entity, QvEntity scene) {
            return Math::Matrix4d(Entry::animationGetMatrix(entity, scene, nullptr));
        },
        py::arg("entity"), py::arg("scene"));
    bindFunction(
        animation, "evaluate",
        [](QvEntity scene, int frame) {
            std::vector<QvEntity> entities;
            std::vector<Math::Matrix4d> matrices;
            Entry::animationEvaluate(scene, frame, entities, matrices);
            py::dict posed;
            for (std::size_t i = 0; i < entities.size() && i < matrices.size(); ++i)
                posed[py::cast(entities[i])] = py::cast(matrices[i]);
            return posed;
        },
        py::arg("scene"), py::arg("frame"), "Each animated Marker at an absolute `frame`, as {entity: matrix}");

    py::module_ physics = module.def_submodule("physics", "Physics module");
    bindFunction(physics, "reset", &Entry::physicsReset, py::arg("entity"));
    bindFunction(physics, "restore", &Entry::physicsRestore, py::arg("entity"), py::arg("frame"));
    bindFunction(physics, "simulate", &Entry::physicsSimulate, py::arg("entity"), py::arg("frame"));
    bindFunction(physics, "fetch", &Entry::physicsFetch, py::arg("entity"), py::arg("frame"));
    bindFunction(physics, "isKinematic", &Entry::physicsIsKinematic, py::arg("entity"));
    bindFunction(physics, "getMass", &Entry::physicsGetMass, py::arg("entity"));
    bindFunction(physics, "getAngularMass", &Entry::physicsGetAngularMass, py::arg("entity"));
    bindFunction(physics, "snapToAnimation", &Entry::physicsSnapToAnimation, py::arg("solver"));
    bindFunction(physics, "raycast", &Entry::physicsRaycast, py::arg("scene"), py::arg("origin"), py::arg("direction"));
    bindFunction(
        physics, "getMatrix", [](QvEntity entity) { return Entry::physicsGetMatrix(entity, nullptr); },
        py::arg("entity"));
    bindFunction(
        physics, "getCenterOfMass", [](QvEntity entity) { return Entry::physicsGetCenterOfMass(entity, nullptr); },
        py::arg("entity"));
}

// A refused export raises ValueError (a frame rate that is not finite and above 0, an end frame before the start
// frame, or more than a binary FBX file holds) or IndexError (a playback range without the frame an option of -1 stands
// for).
void exportSubmodule(py::module_& module) {
    py::module_ io = module.def_submodule("io", "Import and export module");
    bindFunction(
        io, "exportFbx",
        [](const QvFBXExportOptions& options) {
            const std::vector<std::uint8_t> bytes = FBX::encode(FBX::gather(options));
            return py::bytes(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        },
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
    initLayout(module);
    initWidgets(module);
    topLevel(module);
    initMath(module);
    initLogging(module);
    initHost(module);
    initEvents(module);
    initScene(module);
    initRender(module);
    initInput(module);
    initProperties(module);
    initInterface(module);
    initFunctionSets(module);
    initGeometry(module);
    initInstruments(module);
    initResources(module);
    initHttps(module);
    archetypes(module);
    animationAndPhysics(module);
    exportSubmodule(module);
    initRegistry(module);
    initComponents(module);
    initImGuiExt(module);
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
