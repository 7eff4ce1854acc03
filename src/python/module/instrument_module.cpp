// quorvelc.instrument: instruments written in Python. Instrument wraps the core's instrument base; a Python
// subclass owns a PyQvInstrument, whose slots call the subclass's overrides. The module keeps every instrument it
// registered alive by a strong reference under its registered name, so the core's registry (which owns nothing)
// never reaches a destroyed object while the name is registered.
//
// dispatch is entered from the solver's step and the physics substeps, with or without the interpreter lock held
// further up, and takes it for the whole call, and a reference to the object with it. A Python error in it (in an
// override or a slot the base routing reaches), a handler that is not callable, or a result that is no Status, is
// printed with its traceback to sys.stderr, which the embedded host sends to the log, and dispatch answers kFailure:
// the step goes on.
#include "python/module/binding_support.h"
#include "python/module/bound_types.h"
#include "python/module/core_binding.h"
#include "python/module/quorvelc_module.h"

#include "foundation/registry/globals.h"
#include "physics/instruments/instrument_base.h"
#include "records/instrument_registry.h"
#include "ui/layout/yoga_node.h"

#include <map>
#include <string>

namespace Quorvel::PythonModule {

namespace {

class PyQvInstrument final : public QvInstrumentBase {
public:
    using QvInstrumentBase::QvInstrumentBase;

    QvStatus dispatch(QvInstrumentEvent event) const override {
        py::gil_scoped_acquire gil;
        // A handler may unregister the instrument and drop the last reference to it: the object lives on until
        // the call is over.
        const py::object self = py::cast(static_cast<const QvInstrumentBase*>(this), py::return_value_policy::reference);
        try {
            if (py::function override = py::get_override(static_cast<const QvInstrumentBase*>(this), "dispatch"))
                return override(event).cast<QvStatus>();
            return QvInstrumentBase::dispatch(event);
        } catch (py::error_already_set& error) {
            report(pythonErrorText(error));
        } catch (const py::cast_error& error) {
            report(std::string("TypeError: ") + error.what() + "\n");
        } catch (py::builtin_exception& error) {
            // A handler that is not callable (noteOn = 5) fails in pybind11 before Python sees it.
            error.set_error();
            report(pythonErrorText(py::error_already_set()));
        }
        return kFailure;
    }
    QvStatus noteSetup(QvInstrumentEvent event) const override {
        PYBIND11_OVERRIDE(QvStatus, QvInstrumentBase, noteSetup, event);
    }
    QvStatus noteTeardown(QvInstrumentEvent event) const override {
        PYBIND11_OVERRIDE(QvStatus, QvInstrumentBase, noteTeardown, event);
    }
    QvStatus noteOn(QvInstrumentEvent event) const override {
        PYBIND11_OVERRIDE(QvStatus, QvInstrumentBase, noteOn, event);
    }
    QvStatus noteOff(QvInstrumentEvent event) const override {
        PYBIND11_OVERRIDE(QvStatus, QvInstrumentBase, noteOff, event);
    }
    QvStatus valueChange(QvInstrumentEvent event) const override {
        PYBIND11_OVERRIDE(QvStatus, QvInstrumentBase, valueChange, event);
    }
    QvStatus reset(QvInstrumentEvent event) const override {
        PYBIND11_OVERRIDE(QvStatus, QvInstrumentBase, reset, event);
    }
    QvStatus draw(Yoga::Node* node) const override { PYBIND11_OVERRIDE(QvStatus, QvInstrumentBase, draw, node); }

private:
    // The error stream of the interpreter; the error itself has been taken by the caller.
    static void report(const std::string& text) {
        try {
            py::module_::import("sys").attr("stderr").attr("write")(text);
        } catch (py::error_already_set&) {
            PyErr_Clear();
        }
    }
};

// The Python objects registered from this module, by registered name. A process-wide record, never destroyed: the
// references it holds must not be released after the interpreter is finalised.
std::map<std::string, py::object>& registered() {
    static auto* table = new std::map<std::string, py::object>();
    return *table;
}

QvInstrumentRegistry& coreRegistry() {
    return QvGlobals->ctx().get<QvInstrumentRegistry>();
}

std::string textOf(py::handle name) {
    if (!PyUnicode_Check(name.ptr()))
        throw py::type_error("the instrument name must be a str");
    return name.cast<std::string>();
}

void bindInstrument(py::class_<QvInstrumentBase, PyQvInstrument>& cls) {
    cls.def(py::init<>(), "Constructor");
    cls.def_property(
        "name", [](const QvInstrumentBase& self) { return self.name; },
        [](QvInstrumentBase& self, py::handle value) {
            if (!PyUnicode_Check(value.ptr()))
                throw py::type_error("name must be a str");
            self.name = value.cast<std::string>();
        });
    cls.def_readwrite("icon", &QvInstrumentBase::icon);
    using Slot = QvStatus (QvInstrumentBase::*)(QvInstrumentEvent) const;
    const std::pair<const char*, Slot> slots[] = {
        {"dispatch", &QvInstrumentBase::dispatch},
        {"noteSetup", &QvInstrumentBase::noteSetup},
        {"noteTeardown", &QvInstrumentBase::noteTeardown},
        {"noteOn", &QvInstrumentBase::noteOn},
        {"noteOff", &QvInstrumentBase::noteOff},
        {"valueChange", &QvInstrumentBase::valueChange},
        {"reset", &QvInstrumentBase::reset},
    };
    for (const auto& [name, slot] : slots)
        bindFunction<Reach::kNothing>(
            cls, name, [slot](const QvInstrumentBase& self, QvInstrumentEvent event) { return (self.*slot)(event); },
            py::arg("event"), py::pos_only());
    bindFunction<Reach::kNothing>(
        cls, "draw", [](const QvInstrumentBase& self, Yoga::Node* node) { return self.draw(node); }, py::arg("node"),
        py::pos_only());
}

} // namespace

void initInstruments(py::module_& module) {
    py::module_ instrument = defineSubmodule(module, "instrument", "");
    py::class_<QvInstrumentBase, PyQvInstrument> cls(instrument, "Instrument");
    bindInstrument(cls);

    bindFunction(
        instrument, "ls",
        [] {
            py::list out;
            const auto& table = registered();
            for (QvInstrumentBase* object : coreRegistry().ls()) {
                const auto found = table.find(object->name);
                out.append(found != table.end() ? found->second : py::cast(object, py::return_value_policy::reference));
            }
            return out;
        },
        "Return all registered instruments");
    bindFunction<Reach::kNothing>(
        instrument, "find",
        [](py::handle name) -> py::object {
            const auto found = registered().find(textOf(name));
            return found != registered().end() ? found->second : py::none();
        },
        "Return instrument registered as `name` if any", py::arg("name"), py::pos_only());
    bindFunction(
        instrument, "register",
        [](py::handle name, py::object object) {
            const std::string text = textOf(name);
            if (registered().contains(text))
                throw py::key_error(text + " already registered");
            auto* base = object.cast<QvInstrumentBase*>();
            if (coreRegistry().add(text, base) != kSuccess)
                throw py::key_error(text + " already registered");
            registered().emplace(text, std::move(object));
            return kSuccess;
        },
        "Register instrument by `name`", py::arg("name"), py::arg("object"), py::pos_only());
    bindFunction(
        instrument, "unregister",
        [](py::handle name) {
            const std::string text = textOf(name);
            const auto found = registered().find(text);
            if (found == registered().end())
                throw py::key_error(text + " not registered");
            coreRegistry().remove(text);
            // Released last: the object may be destroyed here, and the core no longer names it.
            py::object object = std::move(found->second);
            registered().erase(found);
            return kSuccess;
        },
        "Remove registered instrument by `name`", py::arg("name"), py::pos_only());
}

} // namespace Quorvel::PythonModule
