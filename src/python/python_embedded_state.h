// The interpreter state that the console half of PythonEmbedded shares with the rest of it. Internal.
#pragma once

#include <Python.h>

#include <string>

namespace Quorvel::PythonEmbeddedState {

// One owned reference, dropped on every way out; the interpreter lock must be held wherever it changes hands.
class Ref {
public:
    Ref() = default;
    explicit Ref(PyObject* object) : object_(object) {}
    ~Ref() { Py_XDECREF(object_); }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    PyObject* get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    void reset(PyObject* object) {
        Py_XDECREF(object_);
        object_ = object;
    }

private:
    PyObject* object_ = nullptr;
};

// The thread state parked while no Python call runs; null while a caller holds it for good.
PyThreadState*& releasedThreadState();
// Runs source text in file mode, like PythonEmbedded::exec with no locals; the caller holds the interpreter lock.
PyObject* run(const std::string& source, PyObject* globals, const char* fileName);

} // namespace Quorvel::PythonEmbeddedState
