#include "python/module/host_trampoline.h"

#include "python/module/bound_types.h"
#include "python/module/value_classes.h"

#include "foundation/logging.h"

#include <spdlog/spdlog.h>

#include <stdexcept>
#include <utility>

namespace Quorvel::PythonModule {

enum PyQvHostInterface::Operation : std::uint8_t {
    kGetName,
    kNewScene,
    kOpenScene,
    kLs,
    kClear,
    kRequestFile,
    kUndo,
    kRedo,
    kMessage,
    kPlay,
    kPause,
    kSetPlaybackRange,
    kGetPlaybackRange,
    kSetPlaybackRate,
    kGetPlaybackRate,
    kRedraw,
    kFlush,
    kCommit,
    kSaveOptions,
    kLoadOptions,
    kSelect,
    kGetSelection,
    kSetSelection,
    kGetCamera,
    kSetCamera,
    kSetAbsoluteFrame,
    kGetAbsoluteFrame,
    kSetRelativeFrame,
    kGetRelativeFrame,
    kCopy,
    kPaste,
    kQuit,
    kCreate,
    kDuplicate,
    kRemove,
    kSetParent,
    kAssign,
    kConnect,
    kDisconnect,
    kAddProperty,
    kHasProperty,
    kGetType,
    kGetBoolean,
    kGetInteger,
    kGetEnum,
    kGetColor,
    kGetMatrix,
    kGetMesh,
    kGetScalar,
    kGetScalar3,
    kGetLinear,
    kGetLinear3,
    kGetAngular3,
    kGetAngular,
    kGetString,
    kGetTime,
    kGetEntity,
    kGetReference,
    kGetReferences,
    kGetKeyframes,
    kSetBoolean,
    kSetMatrix,
    kSetMesh,
    kSetInteger,
    kSetEnum,
    kSetColor,
    kSetScalar,
    kSetScalar3,
    kSetLinear,
    kSetLinear3,
    kSetAngular,
    kSetAngular3,
    kSetString,
    kSetTime,
    kSetEntity,
    kSetReference,
    kSetReferences,
    kSetField,
    kGetField,
    kGetIntegerOption,
    kGetScalarOption,
    kGetBooleanOption,
    kGetStringOption,
    kSetIntegerOption,
    kSetScalarOption,
    kSetBooleanOption,
    kSetStringOption,
    kOperationCount,
};

namespace {

static_assert(PyQvHostInterface::kOperationCount == PyQvHostInterface::kOperations);

constexpr std::array<const char*, PyQvHostInterface::kOperations> kNames{
    "getName",
    "newScene",
    "openScene",
    "ls",
    "clear",
    "requestFile",
    "undo",
    "redo",
    "message",
    "play",
    "pause",
    "setPlaybackRange",
    "getPlaybackRange",
    "setPlaybackRate",
    "getPlaybackRate",
    "redraw",
    "flush",
    "commit",
    "saveOptions",
    "loadOptions",
    "select",
    "getSelection",
    "setSelection",
    "getCamera",
    "setCamera",
    "setAbsoluteFrame",
    "getAbsoluteFrame",
    "setRelativeFrame",
    "getRelativeFrame",
    "copy",
    "paste",
    "quit",
    "create",
    "duplicate",
    "remove",
    "setParent",
    "assign",
    "connect",
    "disconnect",
    "addProperty",
    "hasProperty",
    "getType",
    "getBoolean",
    "getInteger",
    "getEnum",
    "getColor",
    "getMatrix",
    "getMesh",
    "getScalar",
    "getScalar3",
    "getLinear",
    "getLinear3",
    "getAngular3",
    "getAngular",
    "getString",
    "getTime",
    "getEntity",
    "getReference",
    "getReferences",
    "getKeyframes",
    "setBoolean",
    "setMatrix",
    "setMesh",
    "setInteger",
    "setEnum",
    "setColor",
    "setScalar",
    "setScalar3",
    "setLinear",
    "setLinear3",
    "setAngular",
    "setAngular3",
    "setString",
    "setTime",
    "setEntity",
    "setReference",
    "setReferences",
    "setField",
    "getField",
    "getIntegerOption",
    "getScalarOption",
    "getBooleanOption",
    "getStringOption",
    "setIntegerOption",
    "setScalarOption",
    "setBooleanOption",
    "setStringOption",
};

constexpr const char* kPureVirtual = "tried to call a pure virtual function";

// The interpreter lock of the calling thread, taken through the thread-state interface so that a thread that holds
// it already nests.
class InterpreterLock {
public:
    InterpreterLock() : state_(PyGILState_Ensure()) {}
    InterpreterLock(const InterpreterLock&) = delete;
    InterpreterLock& operator=(const InterpreterLock&) = delete;
    ~InterpreterLock() { PyGILState_Release(state_); }

private:
    PyGILState_STATE state_;
};

// The Python calls of host operations in progress on this thread, innermost last: a Python method that calls the
// bound method of its own operation (through super()) comes back here and must not call itself again.
struct CallRecord {
    PyObject* owner;
    int op;
};
std::vector<CallRecord>& callChain() {
    thread_local std::vector<CallRecord> chain;
    return chain;
}

class ChainEntry {
public:
    ChainEntry(PyObject* owner, int op) { callChain().push_back({owner, op}); }
    ChainEntry(const ChainEntry&) = delete;
    ChainEntry& operator=(const ChainEntry&) = delete;
    ~ChainEntry() { callChain().pop_back(); }
};

bool reentered(PyObject* owner, int op) {
    const auto& chain = callChain();
    return !chain.empty() && chain.back().owner == owner && chain.back().op == op;
}

std::string missingMethod(PyObject* owner, const char* name, const char* reason) {
    py::handle type(reinterpret_cast<PyObject*>(Py_TYPE(owner)));
    const std::string qualified =
        py::str(type.attr("__module__")).cast<std::string>() + "." + py::str(type.attr("__name__")).cast<std::string>();
    return "nanobind::detail::get_trampoline('" + qualified + "::" + name + "()'): " + reason + "!";
}

// The methods bound on quorvelc.host.Interface are the binding's own functions: a subclass that inherits one does
// not define the operation.
bool isBindingFunction(PyObject* attribute) {
    PyObject* function = PyMethod_Check(attribute) ? PyMethod_GET_FUNCTION(attribute) : attribute;
    return PyCFunction_Check(function);
}

// Arguments: new Python objects holding copies.
py::object toPython(QvEntity entity) {
    return py::cast(entity);
}
py::object toPython(const std::string& text) {
    return py::str(text);
}
py::object toPython(bool flag) {
    return py::bool_(flag);
}
py::object toPython(int number) {
    return py::int_(number);
}
py::object toPython(std::int16_t number) {
    return py::int_(number);
}
py::object toPython(double number) {
    return py::float_(number);
}
py::object toPython(Math::Rad<double> angle) {
    return py::float_(static_cast<double>(angle));
}
py::object toPython(QvArchetype kind) {
    return py::cast(kind);
}
py::object toPython(QvPropertyType type) {
    return py::cast(type);
}
py::object toPython(QvLoggingLevel level) {
    return py::module_::import("quorvelc.logging").attr("LogLevel")(static_cast<int>(level));
}
py::object toPython(const std::vector<QvEntity>& entities) {
    py::list list;
    for (QvEntity entity : entities)
        list.append(py::cast(entity));
    return list;
}
template <class T> py::object toPython(const T& value) {
    return py::cast(value, py::return_value_policy::copy);
}

// Results: copied out of the Python object with the binding's conversions, which throw py::cast_error.
template <class R> R fromPython(py::handle result) {
    if constexpr (std::is_same_v<R, std::string>) {
        return textArgument(result);
    } else if constexpr (std::is_same_v<R, bool>) {
        return py::cast<StrictBool>(result).value;
    } else if constexpr (std::is_same_v<R, Math::Rad<double>>) {
        return Math::Rad<double>{py::cast<double>(result)};
    } else if constexpr (std::is_same_v<R, std::vector<QvEntity>>) {
        if (!PySequence_Check(result.ptr()) || PyUnicode_Check(result.ptr()))
            throw py::cast_error("expected a sequence of quorvelc.types.Entity");
        std::vector<QvEntity> entities;
        for (py::handle item : py::reinterpret_borrow<py::sequence>(result))
            entities.push_back(py::cast<QvEntity>(item));
        return entities;
    } else {
        return py::cast<R>(result);
    }
}

void logFailure(const char* name, const std::string& text) {
    Logging::get(QvLoggingName::kHost)
        ->error("Python host operation {} failed, its failure value is used:\n{}", name, text);
}

} // namespace

PyQvHostInterface::~PyQvHostInterface() {
    if (!Py_IsInitialized())
        return;
    InterpreterLock lock;
    for (PyObject*& name : names_)
        Py_CLEAR(name);
}

PyObject* PyQvHostInterface::owner() const {
    if (owner_ == nullptr) {
        const auto* type = py::detail::get_type_info(typeid(Host::Interface));
        owner_ = py::detail::get_object_handle(static_cast<const Host::Interface*>(this), type).ptr();
        if (owner_ == nullptr)
            throw std::runtime_error("quorvelc.host: the host's Python object is gone");
    }
    return owner_;
}

PyQvHostInterface::Route PyQvHostInterface::decide(Operation op, bool isRequired) const {
    const Route route = routes_[op].load(std::memory_order_acquire);
    if (route != Route::kUndecided)
        return route;
    PyObject* self = owner();
    PyObject* name = PyUnicode_InternFromString(kNames[op]);
    if (name == nullptr) {
        PyErr_Clear();
        throw std::runtime_error(missingMethod(self, kNames[op], "could not intern string"));
    }
    PyObject* attribute = PyObject_GetAttr(self, name);
    bool defined = attribute != nullptr && !isBindingFunction(attribute);
    Py_XDECREF(attribute);
    if (attribute == nullptr) {
        const bool missing = PyErr_ExceptionMatches(PyExc_AttributeError) != 0;
        PyErr_Clear();
        if (!missing) {
            Py_DECREF(name);
            throw std::runtime_error(missingMethod(self, kNames[op], "lookup failed"));
        }
    }
    if (!defined) {
        Py_DECREF(name);
        if (isRequired)
            throw std::runtime_error(missingMethod(self, kNames[op], kPureVirtual));
        routes_[op].store(Route::kNative, std::memory_order_release);
        return Route::kNative;
    }
    names_[op] = name;
    routes_[op].store(Route::kPython, std::memory_order_release);
    return Route::kPython;
}

namespace {

// The result of an operation without one: whatever the Python method returns is dropped.
struct NoResult {};

template <class R> R convertResult(py::handle result) {
    if constexpr (std::is_same_v<R, NoResult>)
        return NoResult{};
    else
        return fromPython<R>(result);
}

// Inside a catch handler: a call that came from Python gets its exception back; one that the core made on its own
// has the failure logged, and the caller gives the operation's failure value.
void failed(bool calledFromPython, const char* name) {
    if (calledFromPython)
        throw;
    try {
        throw;
    } catch (const py::error_already_set& error) {
        InterpreterLock lock;
        logFailure(name, pythonErrorText(error));
    } catch (const std::exception& error) {
        logFailure(name, std::string(error.what()) + "\n");
    } catch (...) {
        logFailure(name, "unknown exception\n");
    }
}

} // namespace

template <class R, class... A> R PyQvHostInterface::required(Operation op, R failure, const A&... args) const {
    const bool calledFromPython = PyGILState_Check() != 0;
    try {
        InterpreterLock lock;
        decide(op, true);
        PyObject* self = owner();
        if (reentered(self, op))
            throw std::runtime_error(std::string("nanobind::detail::get_trampoline('") + kNames[op] +
                                     "()'): " + kPureVirtual + "!");
        const ChainEntry entry(self, op);
        return convertResult<R>(py::handle(self).attr(py::handle(names_[op]))(toPython(args)...));
    } catch (...) {
        failed(calledFromPython, kNames[op]);
    }
    return failure;
}

template <class... A> void PyQvHostInterface::requiredVoid(Operation op, const A&... args) const {
    required(op, NoResult{}, args...);
}

template <class Native, class... A>
auto PyQvHostInterface::optional(Operation op, Native native, const A&... args) const {
    using R = decltype(native());
    if (routes_[op].load(std::memory_order_acquire) == Route::kNative)
        return native();
    const bool calledFromPython = PyGILState_Check() != 0;
    try {
        InterpreterLock lock;
        PyObject* self = owner();
        if (decide(op, false) == Route::kPython && !reentered(self, op)) {
            const ChainEntry entry(self, op);
            return fromPython<R>(py::handle(self).attr(py::handle(names_[op]))(toPython(args)...));
        }
    } catch (...) {
        failed(calledFromPython, kNames[op]);
        return R{};
    }
    return native();
}

std::string PyQvHostInterface::getName() const {
    return required(kGetName, std::string());
}
QvEntity PyQvHostInterface::newScene(bool force) {
    return required(kNewScene, QvNull, force);
}
QvEntity PyQvHostInterface::openScene(const std::string& fname) {
    return required(kOpenScene, QvNull, fname);
}
std::vector<QvEntity> PyQvHostInterface::ls() {
    return required(kLs, std::vector<QvEntity>{});
}
QvStatus PyQvHostInterface::clear() {
    return required(kClear, kFailure);
}
std::string PyQvHostInterface::requestFile(const std::string& caption, const std::string& dir,
                                           const std::string& filter, int options) {
    return required(kRequestFile, std::string(), caption, dir, filter, options);
}
bool PyQvHostInterface::undo() {
    return required(kUndo, false);
}
bool PyQvHostInterface::redo() {
    return required(kRedo, false);
}
void PyQvHostInterface::message(const std::string& message, QvLoggingLevel level) {
    requiredVoid(kMessage, message, level);
}
void PyQvHostInterface::play() {
    requiredVoid(kPlay);
}
void PyQvHostInterface::pause() {
    requiredVoid(kPause);
}
QvStatus PyQvHostInterface::setPlaybackRange(int minFrame, int maxFrame, int startFrame, int endFrame) {
    return required(kSetPlaybackRange, kFailure, minFrame, maxFrame, startFrame, endFrame);
}
std::vector<int> PyQvHostInterface::getPlaybackRange() const {
    return required(kGetPlaybackRange, std::vector<int>{});
}
QvStatus PyQvHostInterface::setPlaybackRate(int hz) {
    return required(kSetPlaybackRate, kFailure, hz);
}
int PyQvHostInterface::getPlaybackRate() const {
    return required(kGetPlaybackRate, 0);
}
QvStatus PyQvHostInterface::redraw(bool currentViewOnly) {
    return required(kRedraw, kFailure, currentViewOnly);
}
QvStatus PyQvHostInterface::flush() {
    return required(kFlush, kFailure);
}
QvStatus PyQvHostInterface::commit() {
    return required(kCommit, kFailure);
}
QvStatus PyQvHostInterface::saveOptions() {
    return required(kSaveOptions, kFailure);
}
QvStatus PyQvHostInterface::loadOptions() {
    return required(kLoadOptions, kFailure);
}
QvStatus PyQvHostInterface::select(QvEntity entity, bool append) {
    return required(kSelect, kFailure, entity, append);
}
std::vector<QvEntity> PyQvHostInterface::getSelection() {
    return required(kGetSelection, std::vector<QvEntity>{});
}
QvStatus PyQvHostInterface::setSelection(const std::vector<QvEntity>& selection, bool undoable) {
    return required(kSetSelection, kFailure, selection, undoable);
}
QvCameraTarget PyQvHostInterface::getCamera() {
    return required(kGetCamera, QvCameraTarget{});
}
void PyQvHostInterface::setCamera(const QvCameraTarget& camera) {
    requiredVoid(kSetCamera, camera);
}
void PyQvHostInterface::setAbsoluteFrame(int frame) {
    requiredVoid(kSetAbsoluteFrame, frame);
}
int PyQvHostInterface::getAbsoluteFrame() {
    return required(kGetAbsoluteFrame, 0);
}
void PyQvHostInterface::setRelativeFrame(int frame) {
    requiredVoid(kSetRelativeFrame, frame);
}
int PyQvHostInterface::getRelativeFrame() {
    return required(kGetRelativeFrame, 0);
}
QvStatus PyQvHostInterface::copy() {
    return required(kCopy, kFailure);
}
QvStatus PyQvHostInterface::paste(bool keyframe) {
    return required(kPaste, kFailure, keyframe);
}
void PyQvHostInterface::quit(bool force) {
    requiredVoid(kQuit, force);
}
QvEntity PyQvHostInterface::create(QvArchetype arch, const std::string& name, QvEntity parent) {
    return required(kCreate, QvNull, arch, name, parent);
}
QvEntity PyQvHostInterface::duplicate(QvEntity entity) {
    return required(kDuplicate, QvNull, entity);
}
QvStatus PyQvHostInterface::remove(QvEntity entity) {
    return required(kRemove, kFailure, entity);
}
QvStatus PyQvHostInterface::setParent(QvEntity child, QvEntity parent) {
    return required(kSetParent, kFailure, child, parent);
}
QvStatus PyQvHostInterface::assign(QvEntity member, QvEntity of) {
    return required(kAssign, kFailure, member, of);
}
QvStatus PyQvHostInterface::connect(QvEntity src, const std::string& srcProperty, QvEntity dst,
                                    const std::string& dstProperty) {
    return required(kConnect, kFailure, src, srcProperty, dst, dstProperty);
}
QvStatus PyQvHostInterface::disconnect(QvEntity src, const std::string& srcProperty, QvEntity dst,
                                       const std::string& dstProperty) {
    return required(kDisconnect, kFailure, src, srcProperty, dst, dstProperty);
}
QvStatus PyQvHostInterface::addProperty(QvEntity entity, const std::string& name, QvPropertyType type) {
    return required(kAddProperty, kFailure, entity, name, type);
}
bool PyQvHostInterface::hasProperty(QvEntity entity, const std::string& name) {
    return required(kHasProperty, false, entity, name);
}
QvPropertyType PyQvHostInterface::getType(QvEntity entity, const std::string& name) const {
    return required(kGetType, QvPropertyType::kInvalid, entity, name);
}
bool PyQvHostInterface::getBoolean(QvEntity entity, const std::string& name) const {
    return required(kGetBoolean, false, entity, name);
}
int PyQvHostInterface::getInteger(QvEntity entity, const std::string& name) const {
    return required(kGetInteger, 0, entity, name);
}
std::int16_t PyQvHostInterface::getEnum(QvEntity entity, const std::string& name) const {
    return required(kGetEnum, std::int16_t{0}, entity, name);
}
QvColor PyQvHostInterface::getColor(QvEntity entity, const std::string& name) const {
    return required(kGetColor, QvColor{}, entity, name);
}
Math::Matrix4<double> PyQvHostInterface::getMatrix(QvEntity entity, const std::string& name) const {
    return required(kGetMatrix, Math::Matrix4<double>{}, entity, name);
}
QvMesh PyQvHostInterface::getMesh(QvEntity entity, const std::string& name) const {
    return required(kGetMesh, QvMesh{}, entity, name);
}
double PyQvHostInterface::getScalar(QvEntity entity, const std::string& name) const {
    return required(kGetScalar, 0.0, entity, name);
}
Math::Vector3<double> PyQvHostInterface::getScalar3(QvEntity entity, const std::string& name) const {
    return required(kGetScalar3, Math::Vector3<double>{}, entity, name);
}
double PyQvHostInterface::getLinear(QvEntity entity, const std::string& name) const {
    return required(kGetLinear, 0.0, entity, name);
}
Math::Vector3<double> PyQvHostInterface::getLinear3(QvEntity entity, const std::string& name) const {
    return required(kGetLinear3, Math::Vector3<double>{}, entity, name);
}
QvEulerRotation PyQvHostInterface::getAngular3(QvEntity entity, const std::string& name) const {
    return required(kGetAngular3, QvEulerRotation{}, entity, name);
}
Math::Rad<double> PyQvHostInterface::getAngular(QvEntity entity, const std::string& name) const {
    return required(kGetAngular, Math::Rad<double>{}, entity, name);
}
std::string PyQvHostInterface::getString(QvEntity entity, const std::string& name) const {
    return required(kGetString, std::string(), entity, name);
}
double PyQvHostInterface::getTime(QvEntity entity, const std::string& name) const {
    return required(kGetTime, 0.0, entity, name);
}
QvEntity PyQvHostInterface::getEntity(QvEntity entity, const std::string& name) const {
    return required(kGetEntity, QvNull, entity, name);
}
std::string PyQvHostInterface::getReference(QvEntity entity, const std::string& name) const {
    return required(kGetReference, std::string(), entity, name);
}
std::vector<std::string> PyQvHostInterface::getReferences(QvEntity entity, const std::string& name) const {
    return optional(
        kGetReferences, [&] { return Interface::getReferences(entity, name); }, entity, name);
}
std::vector<int> PyQvHostInterface::getKeyframes(QvEntity entity) const {
    return required(kGetKeyframes, std::vector<int>{}, entity);
}
QvStatus PyQvHostInterface::setBoolean(QvEntity entity, const std::string& name, bool value, bool undoable) {
    return required(kSetBoolean, kFailure, entity, name, value, undoable);
}
QvStatus PyQvHostInterface::setMatrix(QvEntity entity, const std::string& name, const Math::Matrix4<double>& value,
                                      bool undoable) {
    return required(kSetMatrix, kFailure, entity, name, value, undoable);
}
QvStatus PyQvHostInterface::setMesh(QvEntity entity, const std::string& name, const QvMesh& value, bool undoable) {
    return required(kSetMesh, kFailure, entity, name, value, undoable);
}
QvStatus PyQvHostInterface::setInteger(QvEntity entity, const std::string& name, int value, bool undoable) {
    return required(kSetInteger, kFailure, entity, name, value, undoable);
}
QvStatus PyQvHostInterface::setEnum(QvEntity entity, const std::string& name, std::int16_t value, bool undoable) {
    return required(kSetEnum, kFailure, entity, name, value, undoable);
}
QvStatus PyQvHostInterface::setColor(QvEntity entity, const std::string& name, const QvColor& value, bool undoable) {
    return required(kSetColor, kFailure, entity, name, value, undoable);
}
QvStatus PyQvHostInterface::setScalar(QvEntity entity, const std::string& name, double value, bool undoable) {
    return required(kSetScalar, kFailure, entity, name, value, undoable);
}
QvStatus PyQvHostInterface::setScalar3(QvEntity entity, const std::string& name, const Math::Vector3<double>& value,
                                       bool undoable) {
    return required(kSetScalar3, kFailure, entity, name, value, undoable);
}
QvStatus PyQvHostInterface::setLinear(QvEntity entity, const std::string& name, double value, bool undoable) {
    return required(kSetLinear, kFailure, entity, name, value, undoable);
}
QvStatus PyQvHostInterface::setLinear3(QvEntity entity, const std::string& name, const Math::Vector3<double>& value,
                                       bool undoable) {
    return required(kSetLinear3, kFailure, entity, name, value, undoable);
}
QvStatus PyQvHostInterface::setAngular(QvEntity entity, const std::string& name, Math::Rad<double> value,
                                       bool undoable) {
    return required(kSetAngular, kFailure, entity, name, value, undoable);
}
QvStatus PyQvHostInterface::setAngular3(QvEntity entity, const std::string& name, const QvEulerRotation& value,
                                        bool undoable) {
    return required(kSetAngular3, kFailure, entity, name, value, undoable);
}
QvStatus PyQvHostInterface::setString(QvEntity entity, const std::string& name, const std::string& value,
                                      bool undoable) {
    return required(kSetString, kFailure, entity, name, value, undoable);
}
QvStatus PyQvHostInterface::setTime(QvEntity entity, const std::string& name, double value, bool undoable) {
    return required(kSetTime, kFailure, entity, name, value, undoable);
}
QvStatus PyQvHostInterface::setEntity(QvEntity entity, const std::string& name, QvEntity value, bool undoable) {
    return required(kSetEntity, kFailure, entity, name, value, undoable);
}
QvStatus PyQvHostInterface::setReference(QvEntity entity, const std::string& name, const std::string& value,
                                         bool undoable) {
    return required(kSetReference, kFailure, entity, name, value, undoable);
}
QvStatus PyQvHostInterface::setReferences(QvEntity entity, const std::string& name,
                                          const std::vector<std::string>& value, bool undoable) {
    return optional(
        kSetReferences, [&] { return Interface::setReferences(entity, name, value, undoable); }, entity, name, value,
        undoable);
}
QvStatus PyQvHostInterface::setField(QvEntity entity, const std::string& name, const std::string& field,
                                     bool undoable) {
    return required(kSetField, kFailure, entity, name, field, undoable);
}
std::string PyQvHostInterface::getField(QvEntity entity, const std::string& name) const {
    return required(kGetField, std::string(), entity, name);
}
int PyQvHostInterface::getIntegerOption(const std::string& name, int defaultValue) const {
    return required(kGetIntegerOption, defaultValue, name, defaultValue);
}
double PyQvHostInterface::getScalarOption(const std::string& name, double defaultValue) const {
    return required(kGetScalarOption, defaultValue, name, defaultValue);
}
bool PyQvHostInterface::getBooleanOption(const std::string& name, bool defaultValue) const {
    return required(kGetBooleanOption, defaultValue, name, defaultValue);
}
std::string PyQvHostInterface::getStringOption(const std::string& name, const std::string& defaultValue) const {
    return required(kGetStringOption, defaultValue, name, defaultValue);
}
void PyQvHostInterface::setIntegerOption(const std::string& name, int value) {
    requiredVoid(kSetIntegerOption, name, value);
}
void PyQvHostInterface::setScalarOption(const std::string& name, double value) {
    requiredVoid(kSetScalarOption, name, value);
}
void PyQvHostInterface::setBooleanOption(const std::string& name, bool value) {
    requiredVoid(kSetBooleanOption, name, value);
}
void PyQvHostInterface::setStringOption(const std::string& name, const std::string& value) {
    requiredVoid(kSetStringOption, name, value);
}

} // namespace Quorvel::PythonModule
