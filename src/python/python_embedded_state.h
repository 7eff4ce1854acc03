// The interpreter state that the console half of PythonEmbedded shares with the rest of it. Internal.
#pragma once

#include <Python.h>

#include <atomic>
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

// What the one interpreter of the process keeps between calls.
struct InterpreterState {
    bool started = false;
    bool finalised = false;
    // Python calls in progress on any thread; finalising under one of them would pull the frames away. Changed under
    // the interpreter lock, read by destroy without it.
    std::atomic<int> runDepth{0};
    // The exit status of the latest run that SystemExit ended; -1 when none.
    int exitCode = -1;
    // The thread state parked while no Python call runs; null while a caller holds it for good.
    PyThreadState* releasedThreadState = nullptr;
    // Interned once at start: every run asks its globals for it, and a per-frame run should not build the key anew.
    PyObject* builtinsKey = nullptr;
};

// Process-wide and never destroyed: asked before start-up and after shut-down, and Python may run on other threads
// while the process exits.
InterpreterState& interpreterState();
// Runs source text in file mode, like PythonEmbedded::exec with no locals; the caller holds the interpreter lock.
PyObject* run(const std::string& source, PyObject* globals, const char* fileName);

} // namespace Quorvel::PythonEmbeddedState
