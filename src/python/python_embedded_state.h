// The interpreter state that the console half of PythonEmbedded shares with the rest of it. Internal.
#pragma once

#include <Python.h>

#include <string>

namespace Quorvel::PythonEmbeddedState {

// The thread state parked while no Python call runs; null while a caller holds it for good.
PyThreadState*& releasedThreadState();
// Runs source text in file mode, like PythonEmbedded::exec with no locals.
PyObject* run(const std::string& source, PyObject* globals, const char* fileName);

} // namespace Quorvel::PythonEmbeddedState
