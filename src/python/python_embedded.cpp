#include "python/python_embedded.h"

#include "python/emb_module.h"
#include "python/python_embedded_state.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define QV_LEAK_CHECK_SCOPES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define QV_LEAK_CHECK_SCOPES 1
#endif
#endif

#include <dlfcn.h>
#include <fcntl.h>
#include <libgen.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <string_view>

// QV_PYTHON_PREFIX, QV_PYTHON_STDLIB_DIR, QV_PYTHON_DYNLOAD_DIR and QV_PYTHON_DIST_PACKAGES_DIR come from the
// build: where Debian's interpreter keeps its standard library.

namespace Quorvel {

namespace {

constexpr const char* kLibName = "quorvelpy311";
const char* const kSearchPathTemplates[] = {"{home}/{libName}.zip"};

using PythonEmbeddedState::InterpreterState;
using PythonEmbeddedState::interpreterState;
using PythonEmbeddedState::Ref;

struct RunDepth {
    RunDepth() { ++interpreterState().runDepth; }
    ~RunDepth() { --interpreterState().runDepth; }
    RunDepth(const RunDepth&) = delete;
    RunDepth& operator=(const RunDepth&) = delete;
};

// The pending exception, fetched and normalised, its three parts owned until the end of the scope; the error
// indicator is clear meanwhile.
struct PendingError {
    PyObject* type = nullptr;
    PyObject* value = nullptr;
    PyObject* traceback = nullptr;
    PendingError() {
        PyErr_Fetch(&type, &value, &traceback);
        PyErr_NormalizeException(&type, &value, &traceback);
    }
    ~PendingError() {
        Py_XDECREF(type);
        Py_XDECREF(value);
        Py_XDECREF(traceback);
    }
    PendingError(const PendingError&) = delete;
    PendingError& operator=(const PendingError&) = delete;
};

void requireRunning() {
    const InterpreterState& state = interpreterState();
    if (!state.started || state.finalised)
        throw std::logic_error("Embedded Python is not running");
}

// Hands the text, decoded with the locale as the interpreter decodes its own settings, to a configuration setter.
template <class Set> bool setDecoded(const std::string& text, Set&& set) {
    wchar_t* wide = Py_DecodeLocale(text.c_str(), nullptr);
    if (wide == nullptr)
        return false;
    const PyStatus status = set(wide);
    PyMem_RawFree(wide);
    return !PyStatus_Exception(status);
}

std::string findHome() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&PyConfig_InitPythonConfig), &info) == 0 || info.dli_fname == nullptr) {
        std::cerr << "Failed to retrieve library path." << std::endl;
        return {};
    }
    std::string file = info.dli_fname;
    return dirname(file.data());
}

// The code of a pending SystemExit as the interpreter's own command line computes it: None is 0, an integer is
// itself, anything else is written to sys.stderr and gives 1. Clears the exception.
int takeSystemExitCode() {
    const PendingError error;
    int code = 0;
    Ref codeObject(error.value != nullptr ? PyObject_GetAttrString(error.value, "code") : nullptr);
    if (!codeObject) {
        PyErr_Clear();
    } else if (codeObject.get() == Py_None) {
        code = 0;
    } else if (PyLong_Check(codeObject.get())) {
        code = static_cast<int>(PyLong_AsLong(codeObject.get()));
        if (PyErr_Occurred()) {
            PyErr_Clear();
            code = 1;
        }
    } else {
        Ref text(PyObject_Str(codeObject.get()));
        if (text) {
            PyObject* stream = PySys_GetObject("stderr");
            if (stream != nullptr && stream != Py_None) {
                Ref written(PyObject_CallMethod(stream, "write", "O", text.get()));
                Ref newline(PyObject_CallMethod(stream, "write", "s", "\n"));
            }
        }
        PyErr_Clear();
        code = 1;
    }
    return code;
}

[[noreturn]] void throwSystemExit() {
    const int code = takeSystemExitCode();
    interpreterState().exitCode = code & 0xFF;
    throw PythonEmbedded::Exit(code);
}

std::string formatTraceback() {
    const PendingError error;
    if (error.traceback != nullptr && error.value != nullptr)
        PyException_SetTraceback(error.value, error.traceback);

    std::string text;
    Ref module(PyImport_ImportModule("traceback"));
    if (!module) {
        text = "Error importing traceback module.";
    } else {
        Ref format(PyObject_GetAttrString(module.get(), "format_exception"));
        if (!format) {
            text = "Error accessing traceback.format_exception.";
        } else if (error.type == nullptr || error.value == nullptr || error.traceback == nullptr) {
            text = "No active exception found.";
        } else {
            Ref lines(PyObject_CallFunctionObjArgs(format.get(), error.type, error.value, error.traceback, nullptr));
            if (!lines) {
                text = "Error formatting traceback.";
            } else {
                Ref empty(PyUnicode_FromString(""));
                Ref joined(empty ? PyUnicode_Join(empty.get(), lines.get()) : nullptr);
                if (!joined) {
                    text = "Error joining traceback.";
                } else {
                    Py_ssize_t size = 0;
                    const char* utf8 = PyUnicode_AsUTF8AndSize(joined.get(), &size);
                    if (utf8 != nullptr)
                        text.assign(utf8, static_cast<std::size_t>(size));
                    if (text.empty())
                        text = "Error converting traceback to string.";
                }
            }
        }
    }
    PyErr_Restore(nullptr, nullptr, nullptr);
    return text;
}

std::string strOf(PyObject* object, const char* fallback) {
    Ref text(object != nullptr ? PyObject_Str(object) : nullptr);
    const char* utf8 = text ? PyUnicode_AsUTF8(text.get()) : nullptr;
    if (utf8 == nullptr) {
        PyErr_Clear();
        return fallback;
    }
    return utf8;
}

long integerAttribute(PyObject* object, const char* name) {
    Ref value(PyObject_GetAttrString(object, name));
    if (!value || !PyLong_Check(value.get())) {
        PyErr_Clear();
        return -1;
    }
    const long result = PyLong_AsLong(value.get());
    if (PyErr_Occurred()) {
        PyErr_Clear();
        return -1;
    }
    return result;
}

// The compiler takes C text and would stop at the first NUL byte, running the part before it as if it were the whole
// source. Python's own command line refuses such source, and so does every run here.
[[noreturn]] void throwNulInSource(std::string_view source, const char* fileName) {
    const std::size_t nul = source.find('\0');
    const std::size_t newline = source.rfind('\n', nul);
    const std::size_t lineStart = newline == std::string_view::npos ? 0 : newline + 1;
    const auto line = std::count(source.begin(), source.begin() + static_cast<std::ptrdiff_t>(lineStart), '\n') + 1;
    throw std::logic_error("Python compile error in " + std::string(fileName) + " at line " + std::to_string(line) +
                           ", column " + std::to_string(nul - lineStart + 1) + ":\n" +
                           std::string(source.substr(lineStart, nul - lineStart)) +
                           "\nsource code cannot contain null bytes");
}

[[noreturn]] void throwCompileError(const char* fileName) {
    const PendingError error;
    PyObject* value = error.value;
    std::string message;
    if (value != nullptr && PyErr_GivenExceptionMatches(value, PyExc_SyntaxError)) {
        const long line = integerAttribute(value, "lineno");
        const long column = integerAttribute(value, "offset");
        std::string code = "<no code>";
        Ref text(PyObject_GetAttrString(value, "text"));
        if (text && PyUnicode_Check(text.get())) {
            if (const char* utf8 = PyUnicode_AsUTF8(text.get()))
                code = utf8;
        }
        PyErr_Clear();
        message = "Python compile error in " + std::string(fileName) + " at line " + std::to_string(line) +
                  ", column " + std::to_string(column) + ":\n" + code + "\n" + strOf(value, "<no message>");
    } else {
        message = "Python compile error: " + strOf(value, "<unknown error>");
    }
    PyErr_Restore(nullptr, nullptr, nullptr);
    throw std::logic_error(message);
}

// The one place that compiles and runs source text; the caller holds the interpreter lock. The text must end in a
// NUL right after its last byte (a std::string or a literal does), as the compiler reads it as C text. With a cache
// the code compiles into it at the first run and is taken from it afterwards.
PyObject* runLocked(std::string_view source, int mode, PyObject* globals, PyObject* locals, const char* fileName,
                    PyObject** cache = nullptr) {
    // A nested run (from inside running Python) gets the caller's namespace; its __file__ is the caller's again
    // afterwards, so a module that ran a file still knows where it lives.
    bool restoreFile = false;
    Ref savedFile;
    if (globals != nullptr) {
        if (locals == nullptr)
            locals = globals;
    } else {
        globals = PyEval_GetGlobals();
        if (globals != nullptr) {
            restoreFile = true;
            if (locals == nullptr)
                locals = PyEval_GetLocals();
            if (locals == nullptr) {
                PyErr_Clear();
                locals = globals;
            }
        } else {
            PyObject* mainModule = PyImport_AddModule("__main__");
            if (mainModule == nullptr) {
                PyErr_Clear();
                throw std::logic_error("Failed to import __main__, possibly Python init failed.");
            }
            globals = PyModule_GetDict(mainModule);
            if (locals == nullptr)
                locals = globals;
        }
        if (std::string_view(fileName) != "<string>") {
            if (restoreFile) {
                PyObject* previous = PyDict_GetItemString(globals, "__file__");
                Py_XINCREF(previous);
                savedFile.reset(previous);
            }
            Ref name(PyUnicode_DecodeFSDefault(fileName));
            if (!name || PyDict_SetItemString(globals, "__file__", name.get()) < 0)
                PyErr_Clear();
        } else {
            restoreFile = false;
        }
    }
    struct FileRestorer {
        bool active;
        PyObject* globals;
        PyObject* saved;
        ~FileRestorer() {
            if (!active)
                return;
            PyObject *type, *value, *traceback;
            PyErr_Fetch(&type, &value, &traceback);
            if (saved != nullptr)
                PyDict_SetItemString(globals, "__file__", saved);
            else if (PyDict_DelItemString(globals, "__file__") < 0)
                PyErr_Clear();
            PyErr_Restore(type, value, traceback);
        }
    } restorer{restoreFile, globals, savedFile.get()};

    PyObject* builtinsKey = interpreterState().builtinsKey;
    const int hasBuiltins = builtinsKey != nullptr ? PyDict_Contains(globals, builtinsKey) : -1;
    if (hasBuiltins < 0 ||
        (hasBuiltins == 0 && PyDict_SetItemString(globals, "__builtins__", PyEval_GetBuiltins()) < 0)) {
        PyErr_Clear();
        throw std::logic_error("Failed to check globals __builtins__");
    }

    Ref compiled;
    PyObject* code = cache != nullptr ? *cache : nullptr;
    if (code == nullptr) {
        if (source.find('\0') != std::string_view::npos)
            throwNulInSource(source, fileName);
        compiled.reset(Py_CompileStringExFlags(source.data(), fileName, mode, nullptr, -1));
        if (!compiled)
            throwCompileError(fileName);
        code = compiled.get();
        if (cache != nullptr) {
            Py_INCREF(code);
            *cache = code;
        }
    }

    RunDepth depth;
    PyObject* result = PyEval_EvalCode(code, globals, locals);
    if (result != nullptr)
        return result;
    if (PyErr_ExceptionMatches(PyExc_SystemExit))
        throwSystemExit();
    throw std::runtime_error("Python eval error raised:\n" + formatTraceback());
}

PyObject* py_run(std::string_view source, int mode, PyObject* globals, PyObject* locals, const char* fileName) {
    requireRunning();
    PythonEmbedded::Lock lock;
    return runLocked(source, mode, globals, locals, fileName);
}

// Where the newest kBufferLimit bytes of the text begin, moved forward to the start of a UTF-8 character.
std::size_t keptFrom(const std::string& text) {
    if (text.size() <= PythonEmbedded::kBufferLimit)
        return 0;
    std::size_t start = text.size() - PythonEmbedded::kBufferLimit;
    while (start < text.size() && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
        ++start;
    return start;
}

// Whichever Python thread prints appends under the interpreter lock, while the host reads and clears without it:
// the text has a lock of its own. It may grow to twice the limit before the oldest part is cut, so a long run of
// small writes moves the text once per limit's worth instead of on every write.
class ConsoleBuffer {
public:
    void append(const std::string& text) {
        const std::lock_guard lock(mutex_);
        text_ += text;
        if (text_.size() > 2 * PythonEmbedded::kBufferLimit)
            text_.erase(0, keptFrom(text_));
    }
    std::string copy() const {
        const std::lock_guard lock(mutex_);
        return text_.substr(keptFrom(text_));
    }
    // True when text was removed.
    bool clear() {
        const std::lock_guard lock(mutex_);
        if (text_.empty())
            return false;
        text_.clear();
        return true;
    }

private:
    mutable std::mutex mutex_;
    std::string text_;
};

// Process-wide and never destroyed: a Python thread may still print, and the host read, while the process exits.
ConsoleBuffer& consoleBuffer() {
    static auto* instance = new ConsoleBuffer;
    return *instance;
}

void writeOutput(std::ostream* stream, std::string text) {
    stream->write(text.data(), static_cast<std::streamsize>(text.size()));
    stream->flush();
    consoleBuffer().append(text);
}

std::string printablePath(const std::string& path) {
    std::string text;
    for (const char c : path)
        text += c == '\0' ? std::string("\\0") : std::string(1, c);
    return text;
}

// A script is read whole before it runs. Only a regular file qualifies: a FIFO would block the run and a device may
// never end. A read that fails is an error, never a shorter script.
std::string readScript(const std::string& path) {
    if (path.find('\0') != std::string::npos)
        throw std::invalid_argument("Failed to open file: the path holds a NUL byte: " + printablePath(path));
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        throw std::invalid_argument("Failed to open file: " + path);
    const struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        throw std::invalid_argument("Failed to read file: " + path + " is not a regular file");
    std::string source;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            source.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0)
            break;
        else if (errno != EINTR)
            throw std::invalid_argument("Failed to read file: " + path + ": " + std::strerror(errno));
    }
    if (!source.empty() && source.back() != '\n')
        source += '\n';
    return source;
}

} // namespace

#ifdef QV_LEAK_CHECK_SCOPES
PythonEmbedded::LeakCheckPause::LeakCheckPause() {
    __lsan_disable();
}
PythonEmbedded::LeakCheckPause::~LeakCheckPause() {
    __lsan_enable();
}
#else
PythonEmbedded::LeakCheckPause::LeakCheckPause() = default;
PythonEmbedded::LeakCheckPause::~LeakCheckPause() = default;
#endif

PythonEmbedded::Lock::Lock() : state_(PyGILState_Ensure()) {}

PythonEmbedded::Lock::~Lock() {
    PyGILState_Release(state_);
}

std::string formatString(const std::string& text, const std::string& key, const std::string& value) {
    const std::string placeholder = "{" + key + "}";
    const auto found = text.find(placeholder);
    if (found == std::string::npos)
        return text;
    std::string result = text;
    result.replace(found, placeholder.size(), value);
    return result;
}

void PythonEmbedded::appendBuiltin(const char* name, PyObject* (*initFunction)()) {
    PyImport_AppendInittab(name, initFunction);
}

QvStatus PythonEmbedded::init(const std::string& folders, const std::vector<std::string>& argv, bool isolated,
                              std::ostream* out, std::ostream* err) {
    InterpreterState& state = interpreterState();
    if (state.started)
        return kFailure;
    const LeakCheckPause pause;
    if (out == nullptr)
        out = &std::cout;
    if (err == nullptr)
        err = &std::cerr;

    PyImport_AppendInittab("emb", PyInit_emb);

    PyConfig config;
    PyConfig_InitPythonConfig(&config);
    struct ConfigClear {
        PyConfig* config;
        ~ConfigClear() { PyConfig_Clear(config); }
    } clear{&config};

    const std::string home = findHome();
    const std::string programName = home + "/" + kLibName;

    // A library inside a host must neither take the host's command line as Python options nor take over its
    // signals.
    config.parse_argv = 0;
    config.install_signal_handlers = 0;

    if (isolated) {
        config.isolated = 1;
        config.use_environment = 0;
        config.site_import = 0;
        config.safe_path = 1;
        config.user_site_directory = 0;
        // The archive of the standard library beside the interpreter's library when it is shipped that way;
        // otherwise the system's own standard library with its compiled modules.
        std::vector<std::string> paths;
        for (const char* pathTemplate : kSearchPathTemplates) {
            const std::string path = formatString(formatString(pathTemplate, "home", home), "libName", kLibName);
            std::error_code error;
            if (std::filesystem::is_regular_file(path, error))
                paths.push_back(path);
        }
        std::string pythonHome = home;
        if (paths.empty()) {
            pythonHome = QV_PYTHON_PREFIX;
            paths.push_back(QV_PYTHON_STDLIB_DIR);
            paths.push_back(QV_PYTHON_DYNLOAD_DIR);
        }
        paths.push_back(QV_PYTHON_DIST_PACKAGES_DIR);
        if (!setDecoded(pythonHome,
                        [&](const wchar_t* wide) { return PyConfig_SetString(&config, &config.home, wide); })) {
            *err << "Embedded Python: Failed to set `config.home`: " << pythonHome << std::endl;
            return kFailure;
        }
        for (const auto& path : paths) {
            if (!setDecoded(path, [&](const wchar_t* wide) {
                    return PyWideStringList_Append(&config.module_search_paths, wide);
                })) {
                *err << "Embedded Python: Failed to add module search path: " << path << std::endl;
                return kFailure;
            }
        }
        config.module_search_paths_set = 1;
    } else {
        config.use_frozen_modules = 0;
        config.module_search_paths_set = 0;
    }

    if (!argv.empty()) {
        std::vector<wchar_t*> decoded;
        decoded.reserve(argv.size());
        bool ok = true;
        for (const auto& argument : argv) {
            wchar_t* wide = Py_DecodeLocale(argument.c_str(), nullptr);
            if (wide == nullptr) {
                *err << "Embedded Python: Failed to decode argument: " << argument << std::endl;
                ok = false;
                break;
            }
            decoded.push_back(wide);
        }
        if (ok &&
            PyStatus_Exception(PyConfig_SetArgv(&config, static_cast<Py_ssize_t>(decoded.size()), decoded.data()))) {
            *err << "Embedded Python: Failed to set `config.argv`" << std::endl;
            ok = false;
        }
        for (wchar_t* wide : decoded)
            PyMem_RawFree(wide);
        if (!ok)
            return kFailure;
    }

    if (PyStatus_Exception(PyConfig_SetBytesString(&config, &config.program_name, programName.c_str()))) {
        *err << "Embedded Python: Failed to set `config.program_name`: " << programName << std::endl;
        return kFailure;
    }

    const PyStatus status = Py_InitializeFromConfig(&config);
    if (PyStatus_Exception(status)) {
        *err << "Embedded Python: Failed to init" << std::endl;
        return kFailure;
    }
    state.started = true;
    state.builtinsKey = PyUnicode_InternFromString("__builtins__");
    if (state.builtinsKey == nullptr)
        PyErr_Clear();

    Ref emb(PyImport_ImportModule("emb"));
    if (!emb)
        PyErr_Clear();
    emb::set_stdout([out](std::string text) { writeOutput(out, std::move(text)); });
    emb::set_stderr([err](std::string text) { writeOutput(err, std::move(text)); });

    if (!folders.empty()) {
        PyObject* path = PySys_GetObject("path");
        for (const auto& folder : splitEnvPaths(folders)) {
            Ref entry(PyUnicode_DecodeFSDefault(folder.c_str()));
            if (!entry || path == nullptr || PyList_Append(path, entry.get()) < 0)
                PyErr_Clear();
        }
    }

    // The system's own line editor serves the console: the interpreter's readline module would take the terminal
    // over, as it is not available in a shipped standard library anyway.
    const char* startup = isolated ? "import sys;sys.dont_write_bytecode = True;sys.modules['readline'] = None"
                                   : "import sys;sys.dont_write_bytecode = True";
    try {
        Ref result(runLocked(startup, Py_file_input, nullptr, nullptr, "<string>"));
    } catch (const std::exception& error) {
        *err << error.what() << std::endl;
    }

    state.releasedThreadState = PyEval_SaveThread();
    return kSuccess;
}

QvStatus PythonEmbedded::destroy() {
    InterpreterState& state = interpreterState();
    if (!state.started || state.finalised)
        return kSuccess;
    if (state.runDepth > 0)
        return kFailure;
    const LeakCheckPause pause;
    if (state.releasedThreadState != nullptr) {
        PyEval_RestoreThread(state.releasedThreadState);
        state.releasedThreadState = nullptr;
    } else {
        PyGILState_Ensure();
    }
    emb::reset_stdout();
    emb::reset_stderr();
    Py_CLEAR(state.builtinsKey);
    state.finalised = true;
    return Py_FinalizeEx() == 0 ? kSuccess : kFailure;
}

PyObject* PythonEmbedded::exec(const std::string& source, PyObject* globals, PyObject* locals, const char* fileName) {
    return py_run(source, Py_file_input, globals, locals, fileName);
}

PyObject* PythonEmbedded::eval(const std::string& expression, PyObject* globals, PyObject* locals) {
    return py_run(expression, Py_eval_input, globals, locals, "<string>");
}

void PythonEmbedded::execCompiled(const char* source, PyObject*& code, PyObject* globals) {
    requireRunning();
    Lock lock;
    Ref result(runLocked(source, Py_file_input, globals, nullptr, "<string>", &code));
}

void PythonEmbedded::execFile(const std::string& path) {
    const std::string source = readScript(path);
    Ref result(py_run(source, Py_file_input, nullptr, nullptr, path.c_str()));
}

void PythonEmbedded::loadModuleFromSource(const std::string& source, const std::string& name) {
    requireRunning();
    Lock lock;
    // The same object types.ModuleType(name) makes, without importing types.
    Ref module(PyModule_New(name.c_str()));
    if (!module)
        throw std::runtime_error("Python eval error raised:\n" + formatTraceback());
    PyObject* dict = PyModule_GetDict(module.get());
    Ref result(runLocked(source, Py_file_input, dict, dict, name.c_str()));
    PyObject* modules = PyImport_GetModuleDict();
    if (PyDict_SetItemString(modules, name.c_str(), module.get()) < 0)
        throw std::runtime_error("Python eval error raised:\n" + formatTraceback());
}

std::string PythonEmbedded::objToString(PyObject* object) {
    if (object == nullptr)
        throw std::runtime_error("py_to_utf8_string: null PyObject");
    requireRunning();
    Lock lock;
    Py_ssize_t size = 0;
    if (PyUnicode_Check(object)) {
        const char* utf8 = PyUnicode_AsUTF8AndSize(object, &size);
        if (utf8 == nullptr) {
            PyErr_Clear();
            throw std::runtime_error("PyUnicode_AsUTF8AndSize failed");
        }
        return std::string(utf8, static_cast<std::size_t>(size));
    }
    Ref repr(PyObject_Repr(object));
    if (!repr) {
        PyErr_Clear();
        throw std::runtime_error("PyObject_Repr failed");
    }
    const char* utf8 = PyUnicode_AsUTF8AndSize(repr.get(), &size);
    if (utf8 == nullptr) {
        PyErr_Clear();
        throw std::runtime_error("PyUnicode_AsUTF8AndSize(repr) failed");
    }
    return std::string(utf8, static_cast<std::size_t>(size));
}

std::vector<std::string> PythonEmbedded::splitEnvPaths(const std::string& text) {
    std::vector<std::string> entries;
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto end = text.find(':', start);
        const std::string piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!piece.empty())
            entries.push_back(piece);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return entries;
}

std::string PythonEmbedded::getBuffer() {
    return consoleBuffer().copy();
}

bool PythonEmbedded::clearBuffer() {
    return consoleBuffer().clear();
}

bool PythonEmbedded::isRunning() {
    const InterpreterState& state = interpreterState();
    return state.started && !state.finalised;
}

bool PythonEmbedded::isCallRunning() {
    return interpreterState().runDepth > 0;
}

int PythonEmbedded::exitCode() {
    return interpreterState().exitCode;
}

namespace PythonEmbeddedState {

InterpreterState& interpreterState() {
    static auto* instance = new InterpreterState;
    return *instance;
}

PyObject* run(const std::string& source, PyObject* globals, const char* fileName) {
    requireRunning();
    return runLocked(source, Py_file_input, globals, nullptr, fileName);
}

} // namespace PythonEmbeddedState

} // namespace Quorvel
