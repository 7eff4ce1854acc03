// The exported entry points of the embedded Python. All are called on the thread that called QvInit, after a
// successful QvInit. None throws: a Python error is logged on the "Python" channel and reported through the
// result. A run that SystemExit ends is not an error: it stops, its status is kSuccess for the code 0 and
// kFailure otherwise, and QvPythonExitCode tells the code. Source holding a NUL byte is refused whole, as Python's
// own command line refuses it ("source code cannot contain null bytes"). The quorvelc module's functions that reach
// the core raise RuntimeError on any other thread than QvInit's, and on every thread once QvDestroy has begun.
#pragma once

#include <quorvel/export.h>
#include <quorvel/types.h>

#include <filesystem>
#include <string>

// Everything the embedded Python has written to its standard output and error since the last clear, up to the newest
// 4 MiB of it (older text is dropped, so that a program that never reads it does not grow without bound). It and
// QvPythonClearBuffer may be called from any thread, also while Python threads print.
QV_EXPORT std::string QvPythonGetBuffer();
// kFailure when there was nothing to clear.
QV_EXPORT QvStatus QvPythonClearBuffer();
// Runs the source in the main globals under the name "<string>".
QV_EXPORT QvStatus QvExecutePython(const std::string& source);
// Runs the file in the main globals; its path becomes __file__. kFailure, running nothing, for a path that holds a
// NUL byte, a file that is not a regular file (a folder, FIFO or device) and a file that cannot be read to its end.
QV_EXPORT QvStatus QvExecutePythonFile(const std::filesystem::path& path);
// Runs the source under the file name with kExecutingScript set, then the package's flush hook and the host's flush.
QV_EXPORT QvStatus QvExecutePythonScript(const std::string& source, const std::string& fileName);
// Runs the script in the main globals, then returns the text of the expression's value (a str as it is, any other
// value as its repr()); empty text on error.
QV_EXPORT std::string QvEvalPython(const std::string& script, const std::string& expression);
// A Python command line (-c CODE, -m MODULE, PATH, or nothing for the console) as the interpreter's own main takes
// it; returns its exit status: 0, 1 after an error, 2 for a wrong command line, or the SystemExit code.
QV_EXPORT int QvPythonCli(int argc, char** argv);
// The interactive console on the terminal until the end of input (0) or until exit(code)/SystemExit (that code).
QV_EXPORT int QvPythonInteractive();
// The exit status (0 to 255, as a process reports it) of the latest run that SystemExit (sys.exit, exit,
// quorvelc.quit) ended; -1 when none has. A program that runs Python for a user exits with it, as Python does.
QV_EXPORT int QvPythonExitCode();
