// PythonEmbedded: the one embedded Python 3.11 interpreter of the process.
//
// Callers register built-in modules, then start the interpreter once with init(); from then on exec, eval,
// execFile, loadModuleFromSource and objToString may be called from any thread: each takes the interpreter lock
// for its own duration (start-up releases it). Everything Python writes to sys.stdout and sys.stderr goes to the
// two streams given to init and is collected in one console buffer. Only destroy() finalises the interpreter, and
// it refuses while a Python call is running. After finalisation every run throws std::logic_error instead of touching
// Python.
//
// Failures: a Python error raised while running throws std::runtime_error with the formatted traceback; a compile
// failure (source holding a NUL byte included, as Python's own command line refuses it) or an unusable namespace
// throws std::logic_error; a file that cannot be opened or read, is not a regular file, or whose path holds a NUL
// byte throws std::invalid_argument. A run that SystemExit ends throws PythonEmbedded::Exit, which is neither: the code
// asked to stop, and its exit code is recorded for exitCode().
#pragma once

#include <quorvel/types.h>

#include <Python.h>

#include <cstddef>
#include <exception>
#include <ostream>
#include <string>
#include <vector>

namespace Quorvel {

class PythonEmbedded {
public:
    PythonEmbedded() = delete;

    class Exit : public std::exception {
    public:
        explicit Exit(int code) : code_(code) {}
        int code() const { return code_; }
        const char* what() const noexcept override { return "Python SystemExit"; }

    private:
        int code_;
    };

    // Keeps the leak checker off what is allocated in its scope, in sanitizer builds (nothing otherwise): the
    // interpreter keeps part of what it allocates past finalisation by design (static types, interned data, caches
    // of built-in modules). Allocations outside Python calls are checked as usual.
    class LeakCheckPause {
    public:
        LeakCheckPause();
        ~LeakCheckPause();
        LeakCheckPause(const LeakCheckPause&) = delete;
        LeakCheckPause& operator=(const LeakCheckPause&) = delete;
    };

    // The interpreter lock for a direct use of Python objects, released on every way out, with the leak checker
    // paused while it is held.
    class Lock {
    public:
        Lock();
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        PyGILState_STATE state_;
        LeakCheckPause pause_;
    };

    // Only before init; the name must outlive the interpreter (the built-in table keeps the pointer).
    static void appendBuiltin(const char* name, PyObject* (*initFunction)());
    // folders: ':'-separated module folders appended to sys.path. Null streams mean standard output and error.
    static QvStatus init(const std::string& folders, const std::vector<std::string>& argv, bool isolated,
                         std::ostream* out, std::ostream* err);
    // kFailure when finalisation fails, or when called from inside a running Python call (nothing is done then).
    static QvStatus destroy();

    // New references owned by the caller. Null globals: the running frame's globals, else __main__'s.
    static PyObject* exec(const std::string& source, PyObject* globals, PyObject* locals, const char* fileName);
    static PyObject* eval(const std::string& expression, PyObject* globals, PyObject* locals);
    // exec of source that runs again and again (a per-frame hook) in the given globals as "<string>", its result
    // dropped: the source compiles into `code` at the first run and is only evaluated from then on. The caller
    // owns `code` (one reference, or null) and drops it under the lock before destroy.
    static void execCompiled(const char* source, PyObject*& code, PyObject* globals);
    static void execFile(const std::string& path);
    static void loadModuleFromSource(const std::string& source, const std::string& name);
    // A str as its UTF-8 bytes, anything else as its repr().
    static std::string objToString(PyObject* object);
    static std::vector<std::string> splitEnvPaths(const std::string& text);

    // The console buffer keeps the newest 4 MiB of what Python wrote (cut at a character's start), so that a program
    // that never reads it does not grow without bound.
    static constexpr std::size_t kBufferLimit = std::size_t{4} << 20;
    // A copy; from any thread, with or without the interpreter lock.
    static std::string getBuffer();
    // True when text was removed.
    static bool clearBuffer();

    // The console on the process's standard input; returns 0 at the end of input, or the SystemExit code that
    // ended it. The interpreter stays up for destroy().
    static int interactive(const std::string& banner);
    // A command line as Python's own takes it (-c CODE, -m MODULE, PATH, or the console), with every word in
    // sys.argv as Python puts it there; returns 0, 1 after an error, 2 for a wrong command line, or the SystemExit
    // code. The interpreter stays up for destroy().
    static int cli(int argc, char** argv);

    // Started, not finalised.
    static bool isRunning();
    // Some thread is inside a Python call made through this class (the console included).
    static bool isCallRunning();
    // The exit status (0 to 255, as a process reports it) of the latest run that SystemExit ended; -1 when none.
    static int exitCode();
};

// Replaces the first "{key}" in text by value.
std::string formatString(const std::string& text, const std::string& key, const std::string& value);

} // namespace Quorvel
