// The core's facade over the embedded Python: start-up with the system's built-in modules, its importer and its
// main script, the runs that the rest of the core and the exported interface ask for, the per-frame hook, the
// console, and shut-down.
//
// No Python failure leaves these functions as an exception: each is logged on the "Python" channel (errors raised
// by running code at error level, requests that could not be carried out at critical level) and reported as
// kFailure, or as empty text from eval. A run that SystemExit ends is no failure: it stops quietly, gives kSuccess
// for the code 0 and kFailure for any other, and the code is kept for exitCode(). Once the interpreter is gone
// (after destroy, or after cli) every run gives kFailure without touching Python. All calls belong on the thread
// that started the core, except getBuffer and clearBuffer, which any thread may call. The module's own functions
// that reach the core refuse any other thread, and refuse everyone once beginShutdown has succeeded.
#pragma once

#include <quorvel/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Quorvel::PythonSystem {

// kSuccess when the interpreter is up and the main script ran. Throws std::runtime_error when an embedded file
// the start-up needs is missing, and passes on the importer module's own failure.
QvStatus init(const std::vector<std::string>& argv);
QvStatus exec(const std::string& source);
QvStatus execFile(const std::filesystem::path& path);
// Runs the source under the script name with kExecutingScript set, then the package's flush hook and the host's.
QvStatus execScript(const std::string& source, const std::string& name);
// Runs the global script, then evaluates the expression: a str as it is, anything else as its repr().
std::string eval(const std::string& expression, const std::string& globalScript);
// The package's per-frame hook.
QvStatus update();
int interactive();
int cli(int argc, char** argv);
// The first step of the core's shut-down, before anything is torn down: kFailure, changing nothing, while a Python
// call is running (the core would go from under it when the call resumes); otherwise the module's core functions
// raise from now on.
QvStatus beginShutdown();
// Always kSuccess.
QvStatus destroy();
// A copy of the console text: the newest 4 MiB of it.
std::string getBuffer();
// kFailure when the console text was already empty.
QvStatus clearBuffer();
// The exit status of the latest run that SystemExit ended, -1 when none did.
int exitCode();
// The console's first lines: the product, its version and build, and how to start.
std::string banner();

} // namespace Quorvel::PythonSystem
