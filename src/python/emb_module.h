// The built-in module "emb": replacements for sys.stdout and sys.stderr that hand every written text to a native
// callback. The embedded interpreter registers PyInit_emb before start, imports the module once and installs its
// two callbacks; the reset functions give Python its own streams back before finalisation. Every function here
// needs the interpreter lock.
#pragma once

#include <Python.h>

#include <functional>
#include <string>

namespace emb {

using Callback = std::function<void(std::string)>;

// Installs or replaces the callback; the first installation remembers the stream it replaces.
void set_stdout(Callback callback);
void set_stderr(Callback callback);
// Puts the remembered stream back and drops the replacement object; the remembered stream stays known.
void reset_stdout();
void reset_stderr();

} // namespace emb

PyMODINIT_FUNC PyInit_emb();
