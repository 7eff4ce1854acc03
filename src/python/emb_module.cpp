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

PyObject* g_stdout = nullptr;
PyObject* g_stderr = nullptr;
// Strong references: the interpreter may drop its own stream objects while they are replaced, and a borrowed
// pointer would then be restored dangling.
PyObject* g_stdout_saved = nullptr;
PyObject* g_stderr_saved = nullptr;

// Filled by describeType before PyType_Ready; static types are immortal, so they start with one reference.
PyTypeObject StdoutType{};
PyTypeObject StderrType{};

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
    return isattyOf(g_stdout_saved);
}

PyObject* stderrIsatty(PyObject*, PyObject*) {
    return isattyOf(g_stderr_saved);
}

PyObject* stdoutFileno(PyObject*, PyObject*) {
    if (g_stdout_saved != nullptr && PyObject_HasAttrString(g_stdout_saved, "fileno"))
        return PyObject_CallMethod(g_stdout_saved, "fileno", nullptr);
    PyErr_SetString(PyExc_OSError, "sys.stdout has no file descriptor");
    return nullptr;
}

PyObject* savedTextAttribute(const char* name, const char* fallback) {
    if (g_stdout_saved != nullptr) {
        PyObject* value = PyObject_GetAttrString(g_stdout_saved, name);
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

PyMethodDef StdoutMethods[] = {
    {"write", streamWrite, METH_VARARGS, "sys.stdout.write"},
    {"flush", streamFlush, METH_VARARGS, "sys.stdout.flush"},
    {"isatty", stdoutIsatty, METH_VARARGS, "sys.stdout.isatty"},
    {"fileno", stdoutFileno, METH_VARARGS, "sys.stdout.fileno"},
    {nullptr, nullptr, 0, nullptr},
};

PyMethodDef StderrMethods[] = {
    {"write", streamWrite, METH_VARARGS, "sys.stderr.write"},
    {"flush", streamFlush, METH_VARARGS, "sys.stderr.flush"},
    {"isatty", stderrIsatty, METH_VARARGS, "sys.stderr.isatty"},
    {nullptr, nullptr, 0, nullptr},
};

PyGetSetDef StdoutGetSet[] = {
    {"encoding", stdoutEncoding, nullptr, "sys.stdout.encoding", nullptr},
    {"errors", stdoutErrors, nullptr, "sys.stdout.errors", nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

PyModuleDef EmbModule = {PyModuleDef_HEAD_INIT, "emb", nullptr, -1, nullptr, nullptr, nullptr, nullptr, nullptr};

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

void install(const char* name, PyObject*& replacement, PyObject*& saved, PyTypeObject& type, emb::Callback callback) {
    if (replacement == nullptr) {
        PyObject* current = PySys_GetObject(name);
        Py_XINCREF(current);
        Py_XDECREF(saved);
        saved = current;
        replacement = type.tp_alloc(&type, 0);
        if (replacement == nullptr) {
            PyErr_Clear();
            return;
        }
    }
    auto* object = reinterpret_cast<StreamObject*>(replacement);
    delete object->callback;
    object->callback = new emb::Callback(std::move(callback));
    PySys_SetObject(name, replacement);
}

void reset(const char* name, PyObject*& replacement, PyObject* saved) {
    if (saved != nullptr)
        PySys_SetObject(name, saved);
    Py_XDECREF(replacement);
    replacement = nullptr;
}

} // namespace

namespace emb {

void set_stdout(Callback callback) {
    install("stdout", g_stdout, g_stdout_saved, StdoutType, std::move(callback));
}

void set_stderr(Callback callback) {
    install("stderr", g_stderr, g_stderr_saved, StderrType, std::move(callback));
}

void reset_stdout() {
    reset("stdout", g_stdout, g_stdout_saved);
}

void reset_stderr() {
    reset("stderr", g_stderr, g_stderr_saved);
}

} // namespace emb

PyMODINIT_FUNC PyInit_emb() {
    g_stdout = nullptr;
    g_stderr = nullptr;
    g_stdout_saved = nullptr;
    g_stderr_saved = nullptr;

    PyObject* module = PyModule_Create2(&EmbModule, 1013);

    describeType(StderrType, "emb.StderrType", "emb.Stderr objects", StderrMethods, nullptr);
    if (PyType_Ready(&StderrType) < 0) {
        Py_XDECREF(module);
        return nullptr;
    }
    describeType(StdoutType, "emb.StdoutType", "emb.Stdout objects", StdoutMethods, StdoutGetSet);
    if (module == nullptr || PyType_Ready(&StdoutType) < 0) {
        Py_XDECREF(module);
        return nullptr;
    }

    Py_INCREF(&StdoutType);
    PyModule_AddObject(module, "Stdout", reinterpret_cast<PyObject*>(&StdoutType));
    Py_INCREF(&StderrType);
    PyModule_AddObject(module, "Stderr", reinterpret_cast<PyObject*>(&StderrType));
    return module;
}
