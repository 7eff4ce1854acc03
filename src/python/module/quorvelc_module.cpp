#include "python/module/quorvelc_module.h"

#include "python/module/bound_types.h"
#include "python/module/core_access.h"
#include "python/module/core_binding.h"
#include "python/module/thread_rule.h"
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
#include <string_view>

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
    py::module_ m = defineSubmodule(module, "archetypes", "Archetype module");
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
    py::module_ animation = defineSubmodule(module, "animation", "Animation module");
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

    py::module_ physics = defineSubmodule(module, "physics", "Physics module");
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
    py::module_ io = defineSubmodule(module, "io", "Import and export module");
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

namespace Quorvel::PythonModule {

namespace {

// Every module the fill makes below quorvelc. They are entered in the interpreter's module table at import, empty,
// so that `import quorvelc.logging` and `from quorvelc.math import Vector3` find them before the fill has run; the
// fill then fills these same objects, since a submodule is made through the table.
constexpr const char* kSubmodules[] = {
    "quorvelc.types",      "quorvelc.layout",    "quorvelc.widgets", "quorvelc.widgets.Note",
    "quorvelc.math",       "quorvelc.logging",   "quorvelc.host",    "quorvelc.host.RequestFileOptions",
    "quorvelc.handlers",   "quorvelc.scene",     "quorvelc.render",  "quorvelc.hid",
    "quorvelc.properties", "quorvelc.ui",        "quorvelc.fn",      "quorvelc.geometry",
    "quorvelc.instrument", "quorvelc.resources", "quorvelc.https",   "quorvelc.archetypes",
    "quorvelc.animation",  "quorvelc.physics",   "quorvelc.io",      "quorvelc.registry",
    "quorvelc.components", "quorvelc.imgui_ext"};

// The module of the running interpreter and how far its contents are made; one interpreter at a time, and each
// import of the module (one per interpreter) starts over.
struct QvQuorvelcFill {
    enum class Stage { kPending, kFilling, kFilled, kFailed };
    PyObject* module{nullptr};
    // The module as made, before its contents moved to `module`; held for the life of the interpreter.
    PyObject* made{nullptr};
    Stage stage{Stage::kPending};
    std::string failure;
};
QvQuorvelcFill& fillState() {
    static QvQuorvelcFill state;
    return state;
}

bool isDunder(std::string_view name) {
    return name.size() > 4 && name.substr(0, 2) == "__" && name.substr(name.size() - 2) == "__";
}

// The hooks are plain C functions, not bindings, so that the thread rule's walk leaves them alone: they refuse
// other threads themselves.
PyObject* lazyGetattr(PyObject* module, PyObject* name);
PyObject* lazyDir(PyObject* module, PyObject*);
PyMethodDef kGetattrDefinition{"__getattr__", lazyGetattr, METH_O, nullptr};
PyMethodDef kDirDefinition{"__dir__", lazyDir, METH_NOARGS, nullptr};

// Only the hooks themselves: a module may have been given a __getattr__ of its own while it was made.
void removeHooks(PyObject* module) {
    PyObject* dict = PyModule_GetDict(module);
    for (PyMethodDef* definition : {&kGetattrDefinition, &kDirDefinition}) {
        PyObject* hook = PyDict_GetItemString(dict, definition->ml_name);
        if (hook != nullptr && PyCFunction_Check(hook) &&
            reinterpret_cast<PyCFunctionObject*>(hook)->m_ml == definition &&
            PyDict_DelItemString(dict, definition->ml_name) != 0)
            PyErr_Clear();
    }
}

void installHooks(PyObject* module) {
    PyObject* dict = PyModule_GetDict(module);
    for (PyMethodDef* definition : {&kGetattrDefinition, &kDirDefinition}) {
        PyObject* function = PyCFunction_New(definition, module);
        if (function == nullptr || PyDict_SetItemString(dict, definition->ml_name, function) != 0) {
            Py_XDECREF(function);
            throw py::error_already_set();
        }
        Py_DECREF(function);
    }
}

std::vector<PyObject*> lazyModules() {
    std::vector<PyObject*> modules{fillState().module};
    for (const char* name : kSubmodules)
        if (PyObject* submodule = PyImport_AddModule(name))
            modules.push_back(submodule);
        else
            PyErr_Clear();
    return modules;
}

void unknownName(PyObject* module, PyObject* name) {
    PyErr_Format(PyExc_AttributeError, "module '%s' has no attribute '%S'", PyModule_GetName(module), name);
}

PyObject* lazyGetattr(PyObject* module, PyObject* name) {
    const char* text = PyUnicode_Check(name) ? PyUnicode_AsUTF8(name) : nullptr;
    if (text == nullptr) {
        PyErr_Clear();
        unknownName(module, name);
        return nullptr;
    }
    // The interpreter's own questions (a loader, a spec, a path) are answered by the module as it is; the names
    // star-import asks for are all of them.
    const std::string_view wanted(text);
    if (isDunder(wanted) && wanted != "__all__") {
        unknownName(module, name);
        return nullptr;
    }
    // Until the module is made, another thread is refused what it reaches for, in the words the thread rule would
    // give it, so that it never sees half a module.
    if (!onCoreThread()) {
        const std::string refusal = coreRefusal(std::string(PyModule_GetName(module)) + "." + text);
        PyErr_SetString(PyExc_RuntimeError, refusal.c_str());
        return nullptr;
    }
    if (!fillQuorvelc())
        return nullptr;
    PyObject* value = PyDict_GetItemWithError(PyModule_GetDict(module), name);
    if (value != nullptr)
        return Py_NewRef(value);
    if (PyErr_Occurred() == nullptr)
        unknownName(module, name);
    return nullptr;
}

PyObject* lazyDir(PyObject* module, PyObject*) {
    if (!fillQuorvelc())
        return nullptr;
    return PyDict_Keys(PyModule_GetDict(module));
}

// Moves what the making put into `made` to the module other threads see: submodules to their entries in the
// interpreter's module table (made there now if the list above lacks one), each filled the same way. Dictionary
// stores only, so no other thread runs in between.
void publish(PyObject* made, PyObject* published) {
    const std::string name = PyModule_GetName(made);
    PyObject* from = PyModule_GetDict(made);
    PyObject* to = PyModule_GetDict(published);
    PyObject* key = nullptr;
    PyObject* value = nullptr;
    Py_ssize_t position = 0;
    while (PyDict_Next(from, &position, &key, &value)) {
        const std::string_view member = PyUnicode_AsUTF8(key);
        if (member == "__name__" || member == "__package__" || member == "__loader__" || member == "__spec__" ||
            (member == "__doc__" && value == Py_None))
            continue;
        PyObject* stored = value;
        if (PyModule_Check(value) && PyModule_GetName(value) == name + "." + std::string(member)) {
            stored = PyImport_AddModule(PyModule_GetName(value));
            if (stored == nullptr)
                throw py::error_already_set();
            publish(value, stored);
        }
        if (PyDict_SetItem(to, key, stored) != 0)
            throw py::error_already_set();
    }
}

} // namespace

bool fillQuorvelc() {
    QvQuorvelcFill& state = fillState();
    switch (state.stage) {
    case QvQuorvelcFill::Stage::kFilled:
    case QvQuorvelcFill::Stage::kFilling:
        return true;
    case QvQuorvelcFill::Stage::kFailed:
        PyErr_SetString(PyExc_ImportError, state.failure.c_str());
        return false;
    case QvQuorvelcFill::Stage::kPending:
        break;
    }
    if (state.module == nullptr) {
        PyErr_SetString(PyExc_ImportError, "quorvelc is not imported");
        return false;
    }
    // The module reads the core's records while it is made: another thread is refused as the core's functions
    // refuse it, and the module is left for the core's thread to make.
    if (!onCoreThread()) {
        PyErr_SetString(PyExc_RuntimeError, coreRefusal("quorvelc").c_str());
        return false;
    }
    // The module is made apart, out of other threads' sight (making it runs Python, which lets other threads run),
    // guarded by the thread rule, and only then put in place. Until then the hooks refuse other threads.
    state.stage = QvQuorvelcFill::Stage::kFilling;
    try {
        py::module_ made = py::reinterpret_steal<py::module_>(PyModule_New("quorvelc"));
        if (!made)
            throw py::error_already_set();
        py_init_module_quorvelc(made);
        applyThreadRule(made);
        publish(made.ptr(), state.module);
        // The bindings keep their module as the scope they were made in.
        state.made = made.release().ptr();
        for (PyObject* module : lazyModules())
            removeHooks(module);
        state.stage = QvQuorvelcFill::Stage::kFilled;
        return true;
    } catch (py::error_already_set& error) {
        state.failure = std::string("quorvelc: ") + error.what();
    } catch (const std::exception& error) {
        state.failure = std::string("quorvelc: ") + error.what();
    } catch (...) {
        state.failure = "quorvelc: unknown error while initializing the extension";
    }
    state.stage = QvQuorvelcFill::Stage::kFailed;
    PyErr_SetString(PyExc_ImportError, state.failure.c_str());
    return false;
}

py::module_ defineSubmodule(py::module_& parent, const char* name, const char* doc) {
    const char* parentName = PyModule_GetName(parent.ptr());
    if (parentName == nullptr)
        throw py::error_already_set();
    auto submodule = py::reinterpret_steal<py::module_>(PyModule_New((std::string(parentName) + "." + name).c_str()));
    if (!submodule)
        throw py::error_already_set();
    if (doc != nullptr)
        submodule.attr("__doc__") = py::str(doc);
    parent.attr(name) = submodule;
    return submodule;
}

} // namespace Quorvel::PythonModule

// Importing makes the module and its submodules empty; their contents are made, all at once and in their fixed
// order, when a script first reaches for a name in any of them (or lists them). A script that only imports, or a
// tool that imports the module to ask for its version, pays for nothing else.
PyObject* PyInit_quorvelc_embedded() {
    namespace Module = Quorvel::PythonModule;
    static PyModuleDef definition{};
    // The interpreter calls this through C: nothing may unwind out of it, whatever the body throws.
    try {
        py::module_ module = py::module_::create_extension_module("quorvelc", nullptr, &definition);
        module.attr("__doc__") = Module::kModuleDoc;
        module.attr("__version__") = Quorvel::kVersionString;
        Module::QvQuorvelcFill& state = Module::fillState();
        state = {};
        state.module = module.ptr();
        for (PyObject* lazy : Module::lazyModules())
            Module::installHooks(lazy);
        return module.release().ptr();
    } catch (py::error_already_set& error) {
        py::raise_from(error, PyExc_ImportError, "Encountered an error while initializing the extension.");
        return nullptr;
    } catch (...) {
        PyErr_SetString(PyExc_ImportError, "quorvelc: unknown error while initializing the extension");
        return nullptr;
    }
}
