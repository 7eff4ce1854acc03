// The event bridge: quorvelc.handlers holds one Python list per handler name, and while the bridge is installed a
// forwarder on the registry context's dispatcher calls every callable of its list each time its event is sent.
//
// A callable that raises is reported with its traceback on the warning stream and the delivery goes on with the
// next callable. Letting the Python error travel on as a C++ exception would carry it through the dispatcher into
// whatever sent the event: the frame step of a host, the scene graph's poll, an option write, where it would skip
// the later listeners and the rest of the sender's work, or leave the library through its C interface.
//
// Forwarders take the interpreter lock themselves, so an event may come from a call made in Python (lock held) or
// from the frame step and rendering (lock released). The record of lists is read without the lock only to learn
// whether the bridge is installed.
#include "python/module/bound_types.h"
#include "python/module/core_binding.h"
#include "python/module/value_classes.h"
#include "records/core_event_records.h"

#include "foundation/graph/graph_events.h"
#include "foundation/logging.h"
#include "foundation/registry/dispatcher.h"
#include "foundation/registry/globals.h"
#include "records/window_event_records.h"
#include "scene/frames.h"
#include "scene/host/option_cache.h"
#include "scene/selection.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Quorvel::PythonModule {

namespace {

// The lists in the order of the record; the values index Handlers::lists.
enum HandlerList : std::size_t {
    kAttributeSet,
    kSaveState,
    kRestoreState,
    kEvaluateStartState,
    kEvaluateCurrentState,
    kEvaluateMembers,
    kParseInputGeometry,
    kOptionSet,
    kSelectionChanged,
    kExecuteCommand,
    kUserEvent,
    kRendererInitialised,
    kPostRender,
    kPreRender,
    kWindowEvent,
    kPreExport,
    kViewportResized,
    kManipulatorEntered,
    kManipulatorExited,
    kUndoInvalidated,
    kTopologyChanged,
    kRemovedUnremoved,
    kSimulationResumed,
    kSimulationStarted,
    kSimulationStopped,
    kSimulationRetargeted,
    kHandlerLists,
};

// The attribute names, in the order in which install sets them and uninstall deletes them.
constexpr std::array<std::pair<const char*, HandlerList>, kHandlerLists> kAttributes{{
    {"attributeSet", kAttributeSet},
    {"optionSet", kOptionSet},
    {"saveState", kSaveState},
    {"restoreState", kRestoreState},
    {"evaluateStartState", kEvaluateStartState},
    {"evaluateCurrentState", kEvaluateCurrentState},
    {"evaluateMembers", kEvaluateMembers},
    {"selectionChanged", kSelectionChanged},
    {"parseInputGeometry", kParseInputGeometry},
    {"executeCommand", kExecuteCommand},
    {"userEvent", kUserEvent},
    {"rendererInitialised", kRendererInitialised},
    {"preRender", kPreRender},
    {"postRender", kPostRender},
    {"windowEvent", kWindowEvent},
    {"viewportResized", kViewportResized},
    {"preExport", kPreExport},
    {"manipulatorEntered", kManipulatorEntered},
    {"manipulatorExited", kManipulatorExited},
    {"undoInvalidated", kUndoInvalidated},
    {"topologyChanged", kTopologyChanged},
    {"removedUnremoved", kRemovedUnremoved},
    {"simulationResumed", kSimulationResumed},
    {"simulationStarted", kSimulationStarted},
    {"simulationStopped", kSimulationStopped},
    {"simulationRetargeted", kSimulationRetargeted},
}};

struct Handlers {
    std::array<py::list, kHandlerLists> lists;
};

// The installed record; one interpreter per process. Never destroyed: the lists may only be released with the
// interpreter lock held, which a static destructor at process exit cannot take.
struct QvPythonEventBridge {
    std::atomic<Handlers*> handlers{nullptr};
};
QvPythonEventBridge& bridge() {
    static auto* state = new QvPythonEventBridge;
    return *state;
}

// Calls every callable that the list holds when the delivery begins, each with arguments of its own.
template <class Arguments> void deliver(HandlerList list, Arguments arguments) {
    if (bridge().handlers.load(std::memory_order_acquire) == nullptr)
        return;
    py::gil_scoped_acquire lock;
    Handlers* handlers = bridge().handlers.load(std::memory_order_acquire);
    if (handlers == nullptr)
        return;
    const py::list callables(handlers->lists[list]);
    for (py::handle callable : callables) {
        try {
            py::tuple args = arguments();
            py::object result = py::reinterpret_steal<py::object>(PyObject_Call(callable.ptr(), args.ptr(), nullptr));
            if (!result)
                throw py::error_already_set();
        } catch (const py::error_already_set& error) {
            _QvWarning() << pythonErrorText(error) << std::flush;
        } catch (const std::exception& error) {
            _QvWarning() << error.what() << "\n" << std::flush;
        }
    }
}

py::tuple none() {
    return py::tuple();
}

void evaluateMembers(QvEvaluateMembersEvent& event) {
    deliver(kEvaluateMembers, [&] { return py::make_tuple(event.entity); });
}
void onSelectionChanged(QvSelectionChangedEvent&) {
    deliver(kSelectionChanged, none);
}
void onUndoInvalidated(QvUndoInvalidated&) {
    deliver(kUndoInvalidated, none);
}
void onTopologyChanged(QvTopologyChangedEvent&) {
    deliver(kTopologyChanged, none);
}
void onRemovedUnremoved(QvRemovedUnremovedEvent& event) {
    deliver(kRemovedUnremoved, [&] { return py::make_tuple(static_cast<std::uint64_t>(event.id)); });
}
void onSimulationResumed(QvSimulationResumedEvent& event) {
    deliver(kSimulationResumed, [&] { return py::make_tuple(event.fromFrame, event.toFrame); });
}
void onSimulationStarted(QvSimulationStartedEvent&) {
    deliver(kSimulationStarted, none);
}
void onSimulationStopped(QvSimulationStoppedEvent&) {
    deliver(kSimulationStopped, none);
}
void onSimulationRetargeted(QvSimulationRetargetedEvent& event) {
    deliver(kSimulationRetargeted, [&] { return py::make_tuple(event.simFrame, event.prevTarget, event.newTarget); });
}
void onPreExport(QvPreExportEvent& event) {
    deliver(kPreExport, [&] { return py::make_tuple(event.entity); });
}
void onSaveState(QvRenderSaveStateEvent&) {
    deliver(kSaveState, none);
}
void onRestoreState(QvRenderRestoreStateEvent&) {
    deliver(kRestoreState, none);
}
void onOptionSet(QvOptionSetEvent& event) {
    deliver(kOptionSet, [&] { return py::make_tuple(py::str(event.name)); });
}
void onRendererInitialised(QvRendererInitialisedEvent&) {
    deliver(kRendererInitialised, none);
}
void preRender(QvPreRenderEvent&) {
    deliver(kPreRender, none);
}
void postRender(QvPostRenderEvent&) {
    deliver(kPostRender, none);
}
void manipulatorEntered(QvManipulatorEnteredEvent&) {
    deliver(kManipulatorEntered, none);
}
void manipulatorExited(QvManipulatorExitedEvent&) {
    deliver(kManipulatorExited, none);
}
void onWindowEvent(QvWindowEvent& event) {
    deliver(kWindowEvent, [&] { return py::make_tuple(py::cast(event, py::return_value_policy::copy)); });
}
void onWindowResizeEvent(QvWindowResizeEvent& event) {
    deliver(kViewportResized, [&] { return py::make_tuple(py::cast(event, py::return_value_policy::copy)); });
}

template <class E> Ecs::Sink<void(E&)> QvOn() {
    return QvGlobals->ctx().get<Ecs::Dispatcher>().sink<E>();
}

// Connecting removes an equal connection first, so the bridge is never connected twice to one event.
void connectForwarders() {
    QvOn<QvEvaluateMembersEvent>().connect<&evaluateMembers>();
    QvOn<QvSelectionChangedEvent>().connect<&onSelectionChanged>();
    QvOn<QvUndoInvalidated>().connect<&onUndoInvalidated>();
    QvOn<QvTopologyChangedEvent>().connect<&onTopologyChanged>();
    QvOn<QvRemovedUnremovedEvent>().connect<&onRemovedUnremoved>();
    QvOn<QvSimulationResumedEvent>().connect<&onSimulationResumed>();
    QvOn<QvSimulationStartedEvent>().connect<&onSimulationStarted>();
    QvOn<QvSimulationStoppedEvent>().connect<&onSimulationStopped>();
    QvOn<QvSimulationRetargetedEvent>().connect<&onSimulationRetargeted>();
    QvOn<QvPreExportEvent>().connect<&onPreExport>();
    QvOn<QvRenderSaveStateEvent>().connect<&onSaveState>();
    QvOn<QvRenderRestoreStateEvent>().connect<&onRestoreState>();
    QvOn<QvOptionSetEvent>().connect<&onOptionSet>();
    QvOn<QvRendererInitialisedEvent>().connect<&onRendererInitialised>();
    QvOn<QvPreRenderEvent>().connect<&preRender>();
    QvOn<QvPostRenderEvent>().connect<&postRender>();
    QvOn<QvManipulatorEnteredEvent>().connect<&manipulatorEntered>();
    QvOn<QvManipulatorExitedEvent>().connect<&manipulatorExited>();
    QvOn<QvWindowEvent>().connect<&onWindowEvent>();
    QvOn<QvWindowResizeEvent>().connect<&onWindowResizeEvent>();
}

void disconnectForwarders() {
    QvOn<QvEvaluateMembersEvent>().disconnect<&evaluateMembers>();
    QvOn<QvSelectionChangedEvent>().disconnect<&onSelectionChanged>();
    QvOn<QvUndoInvalidated>().disconnect<&onUndoInvalidated>();
    QvOn<QvTopologyChangedEvent>().disconnect<&onTopologyChanged>();
    QvOn<QvRemovedUnremovedEvent>().disconnect<&onRemovedUnremoved>();
    QvOn<QvSimulationResumedEvent>().disconnect<&onSimulationResumed>();
    QvOn<QvSimulationStartedEvent>().disconnect<&onSimulationStarted>();
    QvOn<QvSimulationStoppedEvent>().disconnect<&onSimulationStopped>();
    QvOn<QvSimulationRetargetedEvent>().disconnect<&onSimulationRetargeted>();
    QvOn<QvPreExportEvent>().disconnect<&onPreExport>();
    QvOn<QvRenderSaveStateEvent>().disconnect<&onSaveState>();
    QvOn<QvRenderRestoreStateEvent>().disconnect<&onRestoreState>();
    QvOn<QvOptionSetEvent>().disconnect<&onOptionSet>();
    QvOn<QvRendererInitialisedEvent>().disconnect<&onRendererInitialised>();
    QvOn<QvPreRenderEvent>().disconnect<&preRender>();
    QvOn<QvPostRenderEvent>().disconnect<&postRender>();
    QvOn<QvManipulatorEnteredEvent>().disconnect<&manipulatorEntered>();
    QvOn<QvManipulatorExitedEvent>().disconnect<&manipulatorExited>();
    QvOn<QvWindowEvent>().disconnect<&onWindowEvent>();
    QvOn<QvWindowResizeEvent>().disconnect<&onWindowResizeEvent>();
}

Handlers& getHandlers() {
    if (Handlers* handlers = bridge().handlers.load(std::memory_order_acquire))
        return *handlers;
    auto* handlers = new Handlers;
    bridge().handlers.store(handlers, std::memory_order_release);
    return *handlers;
}

py::module_ handlersModule() {
    return py::module_::import("quorvelc").attr("handlers").cast<py::module_>();
}

} // namespace

namespace Events {

void init() {
    py::gil_scoped_acquire lock;
    Handlers& handlers = getHandlers();
    py::module_ module = handlersModule();
    for (const auto& [name, list] : kAttributes)
        module.attr(name) = handlers.lists[list];
    connectForwarders();
}

void destroy() {
    py::gil_scoped_acquire lock;
    py::module_ module = handlersModule();
    for (const auto& [name, list] : kAttributes) {
        if (PyObject_DelAttrString(module.ptr(), name) != 0)
            throw py::error_already_set();
    }
    disconnectForwarders();
    delete bridge().handlers.exchange(nullptr, std::memory_order_acq_rel);
}

} // namespace Events

void initEvents(py::module_& module) {
    py::module_ handlers =
        defineSubmodule(module, "handlers", "Handlers module: Call `quorvelc.install()` before you use.");
    bindFunction<Reach::kNothing>(handlers, "__getattr__", [](const py::str& name) -> py::object {
        const std::string text = name.cast<std::string>();
        if (text.rfind("__", 0) == 0)
            return py::none();
        throw std::runtime_error("Unknown handler '" + text + "', have you called `quorvelc.install()`?");
    });
}

} // namespace Quorvel::PythonModule
