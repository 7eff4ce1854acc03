// quorvelc.host: the installed host interface for scripts, and the base class of hosts written in Python.
//
// An instance of a Python subclass of Interface holds a PyQvHostInterface; an instance of Interface itself holds a
// plain host whose operations are the core's defaults. setInterface keeps the Python object of the host it installs
// alive until another host replaces it, so a script that installs a host it does not keep (setInterface(MyHost()))
// leaves the core with a working host rather than a freed one. When the interpreter ends, the host that was
// installed before Python installed one of its own goes back in, so nothing in the core reaches a host whose
// interpreter is gone.
//
// Every method reaches the core through the host, so each is bound with the core's rule: it runs on the core's
// thread (where the core itself calls a Python host, whose methods may call the base class's), and from no thread
// once shut-down has begun, when the host and the core behind it are being taken apart.
#include "python/module/bound_types.h"
#include "python/module/core_binding.h"
#include "python/module/host_trampoline.h"
#include "python/module/value_classes.h"

#include "scene/host/host.h"

#include <functional>
#include <stdexcept>
#include <string>

namespace Quorvel::PythonModule {

namespace {

using Host::Interface;

// The host installed from Python and the native host it displaced. Never destroyed: the Python reference may only
// be dropped with the interpreter lock held, which a static destructor at process exit cannot take.
struct QvPythonInstalledHost {
    PyObject* held{nullptr};
    Interface* heldHost{nullptr};
    Interface* native{nullptr};
    bool releaseRegistered{false};
};
QvPythonInstalledHost& installedHost() {
    static auto* record = new QvPythonInstalledHost;
    return *record;
}

void replace(Interface* host) {
    // No wake() of the replaced host may still be running when this returns; none enters Python, but the wait
    // must not hold the interpreter lock against threads that need it.
    py::gil_scoped_release release;
    Host::setInterface(host);
}

void releaseAtExit() {
    QvPythonInstalledHost& record = installedHost();
    if (record.heldHost != nullptr && Host::getInterface() == record.heldHost)
        replace(record.native);
    PyObject* held = record.held;
    record.held = nullptr;
    record.heldHost = nullptr;
    Py_XDECREF(held);
}

void setInterface(Interface& host) {
    QvPythonInstalledHost& record = installedHost();
    py::object object = py::cast(&host, py::return_value_policy::reference);
    const bool ownedByPython = reinterpret_cast<py::detail::instance*>(object.ptr())->owned;
    Interface* current = Host::getInterface();
    if (current != record.heldHost)
        record.native = current;
    if (!record.releaseRegistered) {
        py::module_::import("atexit").attr("register")(py::cpp_function(&releaseAtExit));
        record.releaseRegistered = true;
    }
    replace(&host);
    PyObject* previous = record.held;
    record.held = ownedByPython ? object.release().ptr() : nullptr;
    record.heldHost = ownedByPython ? &host : nullptr;
    if (!ownedByPython)
        record.native = &host;
    // Dropped only now: nothing in the core reaches the replaced host any more.
    Py_XDECREF(previous);
}

py::object getInterface() {
    Interface* host = Host::getInterface();
    if (host == nullptr)
        return py::none();
    return py::cast(host, py::return_value_policy::reference);
}

// A member of quorvelc.logging.LogLevel or an int equal to one's value.
QvLoggingLevel logLevel(py::handle level) {
    py::object cls = py::module_::import("quorvelc").attr("logging").attr("LogLevel");
    const bool member = PyLong_Check(level.ptr()) && !PyBool_Check(level.ptr()) &&
                        py::bool_(cls.attr("_value2member_map_").attr("__contains__")(level));
    if (!member)
        throw py::type_error("level: expected a quorvelc.logging.LogLevel");
    return static_cast<QvLoggingLevel>(level.cast<int>());
}

QvStatus setClipboardImage(Interface& host, py::handle data) {
    if (PyBytes_Check(data.ptr())) {
        char* bytes = nullptr;
        Py_ssize_t size = 0;
        PyBytes_AsStringAndSize(data.ptr(), &bytes, &size);
        return host.setClipboardImage(reinterpret_cast<const unsigned char*>(bytes), static_cast<std::size_t>(size));
    }
    if (PyByteArray_Check(data.ptr())) {
        const std::string copy(PyByteArray_AsString(data.ptr()),
                               static_cast<std::size_t>(PyByteArray_Size(data.ptr())));
        return host.setClipboardImage(reinterpret_cast<const unsigned char*>(copy.data()), copy.size());
    }
    throw std::invalid_argument("setClipboardImage() expects bytes or bytearray");
}

using Cls = py::class_<Interface, PyQvHostInterface>;

void frameAndSceneMethods(Cls& cls, py::object defaultLevel) {
    bindFunction(cls, "getName", &Interface::getName);
    bindFunction(cls, "getAbsoluteFrame", &Interface::getAbsoluteFrame);
    bindFunction(cls, "setAbsoluteFrame", &Interface::setAbsoluteFrame, py::arg("frame"));
    bindFunction(cls, "getRelativeFrame", &Interface::getRelativeFrame);
    bindFunction(cls, "setRelativeFrame", &Interface::setRelativeFrame, py::arg("frame"));
    bindFunction(
        cls, "newScene", [](Interface& h, StrictBool force) { return h.newScene(force); }, py::arg("force") = false);
    bindFunction(cls, "openScene", &Interface::openScene, py::arg("fname"));
    bindFunction(cls, "saveScene", &Interface::saveScene, py::arg("fname"));
    bindFunction(cls, "ls", &Interface::ls);
    bindFunction(cls, "clear", &Interface::clear);
    bindFunction(cls, "flush", &Interface::flush);
    bindFunction(cls, "commit", &Interface::commit);
    bindFunction(cls, "getKeyframes", &Interface::getKeyframes);
    bindFunction(cls, "saveOptions", &Interface::saveOptions);
    bindFunction(cls, "loadOptions", &Interface::loadOptions);
    bindFunction(
        cls, "requestFile",
        [](Interface& h, const std::string& caption, const std::string& dir, const std::string& filter, int options) {
            std::string path = h.requestFile(caption, dir, filter, options);
            if (path.empty())
                throw std::invalid_argument("Cancelled");
            return path;
        },
        py::arg("caption") = "", py::arg("dir") = "", py::arg("filter") = "", py::arg("options") = 0,
        "Request a file path from the host, `filter` as Qt has it, e.g. \"FBX (*.fbx)\", `options` of "
        "`RequestFileOptions`. Raises ValueError if cancelled.");
    bindFunction(cls, "undo", &Interface::undo);
    bindFunction(cls, "redo", &Interface::redo);
    bindFunction(cls, "play", &Interface::play);
    bindFunction(cls, "pause", &Interface::pause);
    bindFunction(cls, "setPlaybackRange", &Interface::setPlaybackRange, py::arg("minFrame"), py::arg("maxFrame"),
                 py::arg("startFrame"), py::arg("endFrame"));
    bindFunction(cls, "getPlaybackRange", &Interface::getPlaybackRange);
    bindFunction(cls, "setPlaybackRate", &Interface::setPlaybackRate, py::arg("hz"));
    bindFunction(cls, "getPlaybackRate", &Interface::getPlaybackRate);
    bindFunction(
        cls, "select", [](Interface& h, QvEntity entity, StrictBool append) { return h.select(entity, append); },
        py::arg("entity"), py::arg("append") = false);
    bindFunction(
        cls, "setSelection",
        [](Interface& h, const std::vector<QvEntity>& selection, StrictBool undoable) {
            return h.setSelection(selection, undoable);
        },
        py::arg("selection"), py::arg("undoable") = false);
    bindFunction(cls, "getSelection", &Interface::getSelection);
    bindFunction(cls, "setCamera", &Interface::setCamera, py::arg("camera"));
    bindFunction(cls, "getCamera", &Interface::getCamera);
    bindFunction(cls, "copy", &Interface::copy);
    bindFunction(
        cls, "paste", [](Interface& h, StrictBool keyframe) { return h.paste(keyframe); }, py::arg("keyframe"));
    bindFunction(
        cls, "quit", [](Interface& h, StrictBool force) { h.quit(force); }, py::arg("force"));
    bindFunction(cls, "userEvent", &Interface::userEvent, py::arg("eventName"));
    bindFunction(cls, "setParent", &Interface::setParent, py::arg("child"), py::arg("parent") = QvNull);
    bindFunction(
        cls, "message",
        [](Interface& h, const std::string& message, py::object level) { h.message(message, logLevel(level)); },
        py::arg("message"), py::arg("level") = defaultLevel);
    bindFunction(cls, "create", &Interface::create, py::arg("arch"), py::arg("name"), py::arg("parent") = QvNull);
    bindFunction(cls, "duplicate", &Interface::duplicate, py::arg("entity"));
    bindFunction(
        cls, "connect",
        [](Interface& h, QvEntity src, const NameArgument& srcProperty, QvEntity dst, const NameArgument& dstProperty) {
            return h.connect(src, srcProperty.text, dst, dstProperty.text);
        },
        py::arg("src"), py::arg("srcProperty"), py::arg("dst"), py::arg("dstProperty"));
    bindFunction(
        cls, "disconnect",
        [](Interface& h, QvEntity src, const NameArgument& srcProperty, QvEntity dst, const NameArgument& dstProperty) {
            return h.disconnect(src, srcProperty.text, dst, dstProperty.text);
        },
        py::arg("src"), py::arg("srcProperty"), py::arg("dst"), py::arg("dstProperty"));
    bindFunction(cls, "assign", &Interface::assign, py::arg("member"), py::arg("of"));
    bindFunction(cls, "remove", &Interface::remove, py::arg("entity"));
    bindFunction(
        cls, "redraw", [](Interface& h, StrictBool currentViewOnly) { return h.redraw(currentViewOnly); },
        py::arg("currentViewOnly") = false);
    bindFunction(
        cls, "addProperty",
        [](Interface& h, QvEntity entity, const NameArgument& name, QvPropertyType type) {
            return h.addProperty(entity, name.text, type);
        },
        py::arg("entity"), py::arg("name"), py::arg("type"));
}

template <class Getter> void getter(Cls& cls, const char* name, Getter get) {
    bindFunction(
        cls, name,
        [get](const Interface& h, QvEntity entity, const NameArgument& property) {
            return std::invoke(get, h, entity, property.text);
        },
        py::arg("entity"), py::arg("name"));
}

template <class T, class Setter> void setter(Cls& cls, const char* name, Setter set) {
    bindFunction(
        cls, name,
        [set](Interface& h, QvEntity entity, const NameArgument& property, T value, StrictBool undoable) {
            return (h.*set)(entity, property.text, value, undoable);
        },
        py::arg("entity"), py::arg("name"), py::arg("value"), py::arg("undoable") = false);
}

void propertyMethods(Cls& cls) {
    getter(cls, "getType", &Interface::getType);
    getter(cls, "getMatrix", &Interface::getMatrix);
    getter(cls, "getColor", &Interface::getColor);
    getter(cls, "getMesh", &Interface::getMesh);
    getter(cls, "getTime", &Interface::getTime);
    getter(cls, "getEntity", &Interface::getEntity);
    getter(cls, "getReference", &Interface::getReference);
    getter(cls, "getReferences", &Interface::getReferences);
    getter(cls, "getBoolean", &Interface::getBoolean);
    getter(cls, "getInteger", &Interface::getInteger);
    getter(cls, "getEnum", &Interface::getEnum);
    getter(cls, "getField", &Interface::getField);
    getter(cls, "getScalar", &Interface::getScalar);
    getter(cls, "getScalar3", &Interface::getScalar3);
    getter(cls, "getLinear", &Interface::getLinear);
    getter(cls, "getLinear3", &Interface::getLinear3);
    getter(cls, "getAngular", [](const Interface& h, QvEntity entity, const std::string& name) {
        return static_cast<double>(h.getAngular(entity, name));
    });
    getter(cls, "getAngular3", &Interface::getAngular3);
    getter(cls, "getString", &Interface::getString);

    setter<const Math::Matrix4d&>(cls, "setMatrix", &Interface::setMatrix);
    setter<double>(cls, "setTime", &Interface::setTime);
    setter<const QvMesh&>(cls, "setMesh", &Interface::setMesh);
    setter<const QvColor&>(cls, "setColor", &Interface::setColor);
    setter<QvEntity>(cls, "setEntity", &Interface::setEntity);
    setter<const std::string&>(cls, "setReference", &Interface::setReference);
    setter<const std::vector<std::string>&>(cls, "setReferences", &Interface::setReferences);
    bindFunction(
        cls, "setBoolean",
        [](Interface& h, QvEntity entity, const NameArgument& name, StrictBool value, StrictBool undoable) {
            return h.setBoolean(entity, name.text, value, undoable);
        },
        py::arg("entity"), py::arg("name"), py::arg("value"), py::arg("undoable") = false);
    setter<int>(cls, "setInteger", &Interface::setInteger);
    setter<std::int16_t>(cls, "setEnum", &Interface::setEnum);
    setter<const std::string&>(cls, "setField", &Interface::setField);
    setter<double>(cls, "setScalar", &Interface::setScalar);
    setter<const Math::Vector3d&>(cls, "setScalar3", &Interface::setScalar3);
    setter<double>(cls, "setLinear", &Interface::setLinear);
    setter<const Math::Vector3d&>(cls, "setLinear3", &Interface::setLinear3);
    bindFunction(
        cls, "setAngular",
        [](Interface& h, QvEntity entity, const NameArgument& name, double value, StrictBool undoable) {
            return h.setAngular(entity, name.text, Math::Rad<double>{value}, undoable);
        },
        py::arg("entity"), py::arg("name"), py::arg("value"), py::arg("undoable") = false);
    setter<const QvEulerRotation&>(cls, "setAngular3", &Interface::setAngular3);
    setter<const std::string&>(cls, "setString", &Interface::setString);
}

void optionMethods(Cls& cls) {
    bindFunction(cls, "getIntegerOption", &Interface::getIntegerOption, py::arg("name"), py::arg("defaultValue") = 0);
    bindFunction(cls, "getScalarOption", &Interface::getScalarOption, py::arg("name"), py::arg("defaultValue") = 0.0);
    bindFunction(
        cls, "getBooleanOption",
        [](const Interface& h, const std::string& name, StrictBool defaultValue) {
            return h.getBooleanOption(name, defaultValue);
        },
        py::arg("name"), py::arg("defaultValue") = false);
    bindFunction(cls, "getStringOption", &Interface::getStringOption, py::arg("name"), py::arg("defaultValue") = "");
    bindFunction(cls, "setIntegerOption", &Interface::setIntegerOption, py::arg("name"), py::arg("value"));
    bindFunction(cls, "setScalarOption", &Interface::setScalarOption, py::arg("name"), py::arg("value"));
    bindFunction(
        cls, "setBooleanOption",
        [](Interface& h, const std::string& name, StrictBool value) { h.setBooleanOption(name, value); },
        py::arg("name"), py::arg("value"));
    bindFunction(cls, "setStringOption", &Interface::setStringOption, py::arg("name"), py::arg("value"));
    bindFunction(cls, "setClipboardImage", &setClipboardImage, py::arg("data"));
    bindFunction(cls, "openUrl", &Interface::openUrl, py::arg("url"));
}

} // namespace

void initHost(py::module_& module) {
    py::module_ host = defineSubmodule(module, "host", "Host module");
    Cls cls(host, "Interface");
    cls.def(py::init<>());
    // The logging submodule exists by now: the default level is one of its members.
    frameAndSceneMethods(cls, module.attr("logging").attr("LogLevel").attr("kInfo"));
    propertyMethods(cls);
    optionMethods(cls);

    py::module_ options = defineSubmodule(host, "RequestFileOptions", "Options of Interface.requestFile");
    options.attr("kNone") = static_cast<int>(Host::RequestFileOptions::kNone);
    options.attr("kForce") = static_cast<int>(Host::RequestFileOptions::kForce);
    options.attr("kExisting") = static_cast<int>(Host::RequestFileOptions::kExisting);

    bindFunction(host, "setInterface", &setInterface, "");
    bindFunction(host, "getInterface", &getInterface, "");
}

} // namespace Quorvel::PythonModule
