#include "python/emb_module.h"

#include <cstring>
#include <exception>
#include <new>

namespace {

// A callback pointer rather than an inline std::function: the generic allocator zero-fills the object, and a null
// pointer is a well-defined "no callback".
struct StreamObject {
    PyObject_HEAD emb::Callback* callback;
};

// One of sys.stdout and sys.stderr as the module replaces it.
struct StreamSlot {
    PyObject* replacement = nullptr;
    // A strong reference: the interpreter may drop its own stream object while it is replaced, and a borrowed
    // pointer would then be restored dangling.
    PyObject* saved = nullptr;
    // Filled by describeType before PyType_Ready; static types are immortal, so they start with one reference.
    PyTypeObject type{};
};

PyObject* stdoutIsatty(PyObject*, PyObject*);
PyObject* stderrIsatty(PyObject*, PyObject*);
PyObject* stdoutFileno(PyObject*, PyObject*);
PyObject* stdoutEncoding(PyObject*, void*);
PyObject* stdoutErrors(PyObject*, void*);
PyObject* streamWrite(PyObject*, PyObject*);
PyObject* streamFlush(PyObject*, PyObject*);

// The two streams, and the definitions the interpreter keeps pointers to: the interpreter writes into the module
// definition and the types, and takes the tables as writable.
struct EmbModuleState {
    StreamSlot out;
    StreamSlot err;
    PyMethodDef stdoutMethods[5] = {
        {"write", streamWrite, METH_VARARGS, "sys.stdout.write"},
        {"flush", streamFlush, METH_VARARGS, "sys.stdout.flush"},
        {"isatty", stdoutIsatty, METH_VARARGS, "sys.stdout.isatty"},
        {"fileno", stdoutFileno, METH_VARARGS, "sys.stdout.fileno"},
        {nullptr, nullptr, 0, nullptr},
    };
    PyMethodDef stderrMethods[4] = {
        {"write", streamWrite, METH_VARARGS, "sys.stderr.write"},
        {"flush", streamFlush, METH_VARARGS, "sys.stderr.flush"},
        {"isatty", stderrIsatty, METH_VARARGS, "sys.stderr.isatty"},
        {nullptr, nullptr, 0, nullptr},
    };
    PyGetSetDef stdoutGetSet[3] = {
        {"encoding", stdoutEncoding, nullptr, "sys.stdout.encoding", nullptr},
        {"errors", stdoutErrors, nullptr, "sys.stdout.errors", nullptr},
        {nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    PyModuleDef definition = {PyModuleDef_HEAD_INIT, "emb", nullptr, -1, nullptr, nullptr, nullptr, nullptr, nullptr};
};

// Process-wide and never destroyed: the interpreter keeps pointers into it, and objects of the two types may outlive
// finalisation.
EmbModuleState& moduleState() {
    static auto* instance = new EmbModuleState;
    return *instance;
}

void streamDealloc(PyObject* self) {
    delete reinterpret_cast<StreamObject*>(self)->callback;
    Py_TYPE(self)->tp_free(self);
}

PyObject* streamWrite(PyObject* self, PyObject* args) {
    emb::Callback* callback = reinterpret_cast<StreamObject*>(self)->callback;
    if (callback == nullptr || !*callback)
        return PyLong_FromSize_t(0);
    const char* text = nullptr;
    if (!PyArg_ParseTuple(args, "s", &text))
        return nullptr;
    const std::size_t size = std::strlen(text);
    // A C++ exception must not unwind through the interpreter's frames: it becomes a Python error instead.
    try {
        (*callback)(std::string(text, size));
    } catch (const std::bad_alloc&) {
        return PyErr_NoMemory();
    } catch (const std::exception& error) {
        PyErr_SetString(PyExc_RuntimeError, error.what());
        return nullptr;
    }
    return PyLong_FromSize_t(size);
}

PyObject* streamFlush(PyObject*, PyObject*) {
    Py_RETURN_NONE;
}

PyObject* isattyOf(PyObject* saved) {
    if (saved != nullptr && PyObject_HasAttrString(saved, "isatty")) {
        PyObject* result = PyObject_CallMethod(saved, "isatty", nullptr);
        if (result != nullptr)
            return result;
        PyErr_Clear();
    }
    Py_RETURN_FALSE;
}

PyObject* stdoutIsatty(PyObject*, PyObject*) {
    return isattyOf(moduleState().out.saved);
}

PyObject* stderrIsatty(PyObject*, PyObject*) {
    return isattyOf(moduleState().err.saved);
}

PyObject* stdoutFileno(PyObject*, PyObject*) {
    PyObject* saved = moduleState().out.saved;
    if (saved != nullptr && PyObject_HasAttrString(saved, "fileno"))
        return PyObject_CallMethod(saved, "fileno", nullptr);
    PyErr_SetString(PyExc_OSError, "sys.stdout has no file descriptor");
    return nullptr;
}

PyObject* savedTextAttribute(const char* name, const char* fallback) {
    if (PyObject* saved = moduleState().out.saved; saved != nullptr) {
        PyObject* value = PyObject_GetAttrString(saved, name);
        if (value != nullptr && PyUnicode_Check(value))
            return value;
        Py_XDECREF(value);
        PyErr_Clear();
    }
    return PyUnicode_FromString(fallback);
}

PyObject* stdoutEncoding(PyObject*, void*) {
    return savedTextAttribute("encoding", "utf-8");
}

PyObject* stdoutErrors(PyObject*, void*) {
    return savedTextAttribute("errors", "strict");
}

void describeType(PyTypeObject& type, const char* name, const char* doc, PyMethodDef* methods, PyGetSetDef* getset) {
    if (Py_REFCNT(&type) == 0)
        Py_SET_REFCNT(&type, 1);
    type.tp_name = name;
    type.tp_basicsize = sizeof(StreamObject);
    type.tp_itemsize = 0;
    type.tp_dealloc = streamDealloc;
    type.tp_flags = Py_TPFLAGS_DEFAULT;
    type.tp_doc = doc;
    type.tp_methods = methods;
    type.tp_getset = getset;
    type.tp_new = PyType_GenericNew;
}

void install(const char* name, StreamSlot& slot, emb::Callback callback) {
    if (slot.replacement == nullptr) {
        PyObject* current = PySys_GetObject(name);
        Py_XINCREF(current);
        Py_XDECREF(slot.saved);
        slot.saved = current;
        slot.replacement = slot.type.tp_alloc(&slot.type, 0);
        if (slot.replacement == nullptr) {
            PyErr_Clear();
            return;
        }
    }
    auto* object = reinterpret_cast<StreamObject*>(slot.replacement);
    delete object->callback;
    object->callback = new emb::Callback(std::move(callback));
    PySys_SetObject(name, slot.replacement);
}

void reset(const char* name, StreamSlot& slot) {
    if (slot.saved != nullptr)
        PySys_SetObject(name, slot.saved);
    Py_XDECREF(slot.replacement);
    slot.replacement = nullptr;
}

} // namespace

namespace emb {

void set_stdout(Callback callback) {
    install("stdout", moduleState().out, std::move(callback));
}

void set_stderr(Callback callback) {
    install("stderr", moduleState().err, std::move(callback));
}

void reset_stdout() {
    reset("stdout", moduleState().out);
}

void reset_stderr() {
    reset("stderr", moduleState().err);
}

} // namespace emb

PyMODINIT_FUNC PyInit_emb() {
    EmbModuleState& state = moduleState();
    state.out.replacement = nullptr;
    state.err.replacement = nullptr;
    state.out.saved = nullptr;
    state.err.saved = nullptr;

    PyObject* module = PyModule_Create2(&state.definition, 1013);

    PyTypeObject& stderrType = state.err.type;
    describeType(stderrType, "emb.StderrType", "emb.Stderr objects", state.stderrMethods, nullptr);
    if (PyType_Ready(&stderrType) < 0) {
        Py_XDECREF(module);
        return nullptr;
    }
    PyTypeObject& stdoutType = state.out.type;
    describeType(stdoutType, "emb.StdoutType", "emb.Stdout objects", state.stdoutMethods, state.stdoutGetSet);
    if (module == nullptr || PyType_Ready(&stdoutType) < 0) {
        Py_XDECREF(module);
        return nullptr;
    }

    Py_INCREF(&stdoutType);
    PyModule_AddObject(module, "Stdout", reinterpret_cast<PyObject*>(&stdoutType));
    Py_INCREF(&stderrType);
    PyModule_AddObject(module, "Stderr", reinterpret_cast<PyObject*>(&stderrType));
    return module;
}
