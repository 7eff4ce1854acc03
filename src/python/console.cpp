// The terminal console and the interpreter's own command-line main, on top of the embedded interpreter.
#include "python/line_editor.h"
#include "python/python_embedded.h"
#include "python/python_embedded_state.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace Quorvel {

namespace {

constexpr const char* kPrelude = "\nimport sys\n\ndef exit(code=0):\n    raise SystemExit(code)\n\nquit = exit\n";

// The interpreter's own interactive loop ends the whole process on SystemExit, before the core is shut down; the
// standard library's console gives the SystemExit back to us instead. Ctrl-C interrupts a running statement only
// while the console owns the process, so the host's signal handling is back afterwards.
constexpr const char* kConsoleLoop = R"(import code as _code, signal as _signal, sys as _sys
_console = _code.InteractiveConsole(locals=_sys.modules['__main__'].__dict__, filename='<stdin>')
try:
    _previous = _signal.signal(_signal.SIGINT, _signal.default_int_handler)
except (ValueError, OSError):
    _previous = None
try:
    _console.interact(banner='', exitmsg='')
finally:
    if _previous is not None:
        _signal.signal(_signal.SIGINT, _previous)
)";

// The interpreter's own main would end the process on SystemExit and finalise the interpreter under the core; this
// one runs the same three forms (-c CODE, -m MODULE, PATH; nothing or "-" for the console) and gives the
// SystemExit back instead. Its answer is _status: an exit status, or "console".
constexpr const char* kCommandLine = R"(import os as _os, runpy as _runpy, sys as _sys, traceback as _traceback
def _run(argv):
    args = argv[1:]
    if not args or args[0] == '-':
        _sys.argv = args or ['']
        return 'console'
    if args[0] in ('-c', '-m') and len(args) < 2:
        _sys.stderr.write('Argument expected for the %s option\n' % args[0])
        return 2
    if args[0] != '-c' and args[0] != '-m' and args[0].startswith('-'):
        _sys.stderr.write('Unknown option: %s\n' % args[0])
        return 2
    try:
        if args[0] == '-c':
            _sys.argv = ['-c'] + args[2:]
            exec(compile(args[1], '<string>', 'exec'), _sys.modules['__main__'].__dict__)
        elif args[0] == '-m':
            _sys.argv = [args[1]] + args[2:]
            _runpy.run_module(args[1], run_name='__main__', alter_sys=True)
        else:
            if not _os.path.exists(args[0]):
                _sys.stderr.write("%s: can't open file %r: [Errno 2] No such file or directory\n" % (argv[0], args[0]))
                return 2
            _sys.argv = list(args)
            _runpy.run_path(args[0], run_name='__main__')
    except SystemExit:
        raise
    except BaseException:
        _traceback.print_exc()
        return 1
    return 0
_status = _run(_argv)
)";

constexpr std::size_t kHistoryLimit = 1000;

using PythonEmbeddedState::Ref;

// The console takes the parked thread state back while it runs and parks it again afterwards, so the rest of the
// core finds the interpreter as it left it.
class ParkedStateTaken {
public:
    ParkedStateTaken() : parked_(PythonEmbeddedState::interpreterState().releasedThreadState), resumed_(parked_) {
        if (resumed_ != nullptr) {
            PyEval_RestoreThread(resumed_);
            parked_ = nullptr;
        }
    }
    ~ParkedStateTaken() {
        if (resumed_ != nullptr)
            parked_ = PyEval_SaveThread();
    }
    ParkedStateTaken(const ParkedStateTaken&) = delete;
    ParkedStateTaken& operator=(const ParkedStateTaken&) = delete;

private:
    PyThreadState*& parked_;
    PyThreadState* resumed_;
};

// Typed lines may hold secrets: the history file is made readable by its owner alone. True when a regular file is
// there now; anything else means no history, and it is opened without blocking, as a FIFO would hold the console's
// start for ever (even on piped input).
bool preparePrivateFile(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0)
        return false;
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    return regular;
}

int lineEditorCheckSignals() {
    PyEval_RestoreThread(_PyOS_ReadlineTState);
    const int result = PyErr_CheckSignals();
    PyEval_SaveThread();
    return result;
}

char* lineEditorReadline(FILE* input, FILE* output, const char* prompt) {
    std::fflush(output);
    std::fflush(stderr);
    std::string line;
    const int result = LineEditor::readLine(fileno(input), fileno(output), prompt, line, lineEditorCheckSignals);
    if (result == 2) {
        PyEval_RestoreThread(_PyOS_ReadlineTState);
        if (!PyErr_Occurred())
            PyErr_SetNone(PyExc_KeyboardInterrupt);
        PyEval_SaveThread();
        return nullptr;
    }
    const std::string answer = result == 1 ? std::string() : line + "\n";
    auto* copy = static_cast<char*>(PyMem_RawMalloc(answer.size() + 1));
    if (copy == nullptr)
        return nullptr;
    std::memcpy(copy, answer.c_str(), answer.size() + 1);
    return copy;
}

} // namespace

int PythonEmbedded::interactive(const std::string& banner) {
    if (!isRunning())
        return 1;
    int result = 0;
    {
        const ParkedStateTaken taken;
        Lock lock;
        try {
            Ref prelude(PythonEmbeddedState::run(kPrelude, nullptr, "<string>"));

            if (PyObject* readline = PyImport_ImportModule("readline")) {
                Py_DECREF(readline);
            } else {
                PyErr_Clear();
                // An empty HOME names no folder: the history would land in the current one.
                const char* home = std::getenv("HOME");
                if (home != nullptr && *home != '\0') {
                    const std::filesystem::path history = std::filesystem::path(home) / ".quorvelpy_history";
                    if (preparePrivateFile(history))
                        LineEditor::setHistoryFile(history, kHistoryLimit);
                }
                PyOS_ReadlineFunctionPointer = lineEditorReadline;
            }

            if (!banner.empty())
                PySys_WriteStdout("%s", banner.c_str());

            const Ref namespaceDict(PyDict_New());
            if (!namespaceDict) {
                PyErr_Clear();
                result = 1;
            } else {
                Ref ran(PythonEmbeddedState::run(kConsoleLoop, namespaceDict.get(), "<string>"));
            }
        } catch (const Exit& exit) {
            result = exit.code();
        } catch (const std::exception& error) {
            PySys_WriteStderr("%s\n", error.what());
            result = 1;
        }
    }
    return result;
}

int PythonEmbedded::cli(int argc, char** argv) {
    if (!isRunning() || argc < 0)
        return 1;
    for (int i = 0; i < argc; ++i) {
        wchar_t* decoded = Py_DecodeLocale(argv[i], nullptr);
        if (decoded == nullptr) {
            std::fputs("Fatal error: cannot decode argument\n", stderr);
            return 1;
        }
        PyMem_RawFree(decoded);
    }

    int result = 1;
    bool console = false;
    {
        const ParkedStateTaken taken;
        Lock lock;
        const Ref namespaceDict(PyDict_New());
        const Ref words(PyList_New(0));
        if (namespaceDict && words) {
            for (int i = 0; i < argc; ++i) {
                const Ref word(PyUnicode_DecodeFSDefault(argv[i]));
                if (!word || PyList_Append(words.get(), word.get()) < 0)
                    PyErr_Clear();
            }
            PyDict_SetItemString(namespaceDict.get(), "_argv", words.get());
            try {
                Ref ran(PythonEmbeddedState::run(kCommandLine, namespaceDict.get(), "<string>"));
                PyObject* status = PyDict_GetItemString(namespaceDict.get(), "_status");
                if (status != nullptr && PyLong_Check(status))
                    result = static_cast<int>(PyLong_AsLong(status));
                else if (status != nullptr && PyUnicode_Check(status))
                    console = PyUnicode_CompareWithASCIIString(status, "console") == 0;
            } catch (const Exit& exit) {
                result = exit.code();
            } catch (const std::exception& error) {
                PySys_WriteStderr("%s\n", error.what());
                result = 1;
            }
        }
        PyErr_Clear();
    }
    if (console)
        result = interactive("");
    return result;
}

} // namespace Quorvel
