#include "python/python_system.h"

#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "foundation/resources/resource_index.h"
#include "foundation/version.h"
#include "python/imgui/imgui_module.h"
#include "python/module/core_access.h"
#include "python/module/quorvelc_module.h"
#include "python/python_embedded.h"
#include "scene/context.h"
#include "scene/host/host.h"

#include <Python.h>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

// QV_SOURCE_REVISION, the branch the build was made from, comes from the build.

namespace Quorvel::PythonSystem {

namespace {

// Read once when the library loads; a copy, since the environment may change under a host.
const std::string kPythonPathSetting = [] {
    const char* value = std::getenv("QUORVEL_PYTHON_PATH");
    return value != nullptr ? std::string(value) : std::string();
}();

// Every hook exists even when a main script read from disk leaves some out.
constexpr const char* kScaffold = R"(
def setup():
    """Perform one-time setup, called during QvInit"""

def tick():
    """Call on modal operators and increment animation timer"""

def update():
    """Update layout and frame state prior to drawing"""

def draw():
    """Pass immediate-mode commands to ImGui and Core"""

def flush():
    """Execute any deferred operators"""

def on_exit():
    """Do final clean up prior to Core being unloaded from memory"""
)";

constexpr const char* kImporterInstall = "import quorvel_importer; quorvel_importer.install()";
constexpr const char* kExitHookRegistration = "import atexit; atexit.register(on_exit)";

constexpr const char* kTickHook = "tick()";

// The references the system holds in the interpreter, one each or null.
struct PythonSystemState {
    // __main__'s globals once the main script has run.
    PyObject* mainGlobals = nullptr;
    // The per-frame hook's call, compiled at the first frame; dropped with mainGlobals.
    PyObject* tickCode = nullptr;
};

// Process-wide and never destroyed: the references belong to the interpreter, which is started once per process and
// outlives the core when shut-down finds a call running.
PythonSystemState& systemState() {
    static auto* instance = new PythonSystemState;
    return *instance;
}

spdlog::logger& logger() {
    return *Logging::get(QvLoggingName::kPython);
}

void clearPendingPythonError() {
    if (!PythonEmbedded::isRunning())
        return;
    PythonEmbedded::Lock lock;
    if (PyErr_Occurred() != nullptr)
        PyErr_Clear();
}

void release(PyObject* object) {
    if (object == nullptr || !PythonEmbedded::isRunning())
        return;
    PythonEmbedded::Lock lock;
    Py_DECREF(object);
}

// A result released on every way out of a scope.
struct Owned {
    explicit Owned(PyObject* owned) : object(owned) {}
    ~Owned() { release(object); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    PyObject* object;
};

QvStatus exitStatus(const PythonEmbedded::Exit& exit) {
    logger().debug("Python run ended by SystemExit({})", exit.code());
    return exit.code() == 0 ? kSuccess : kFailure;
}

// The error pattern every run shares: script errors at error level, failed requests at critical level. `ran`
// follows every run whose code got to run (success, SystemExit or a script error), not a failed request.
template <class Run, class Ran> QvStatus guarded(const char* errored, const char* failed, Run&& run, Ran&& ran) {
    QvStatus status = kFailure;
    try {
        run();
        status = kSuccess;
    } catch (const PythonEmbedded::Exit& exit) {
        status = exitStatus(exit);
    } catch (const std::runtime_error& error) {
        logger().error(fmt::runtime(errored), error.what());
        clearPendingPythonError();
    } catch (const std::exception& error) {
        logger().critical(fmt::runtime(failed), error.what());
        return kFailure;
    }
    ran();
    return status;
}

template <class Run> QvStatus guarded(const char* errored, const char* failed, Run&& run) {
    return guarded(errored, failed, std::forward<Run>(run), [] {});
}

void hostFlush() {
    Host::Interface* host = Host::getInterface();
    if (host == nullptr)
        return;
    try {
        host->flush();
    } catch (const std::exception& error) {
        Logging::get(QvLoggingName::kHost)->error("{}", error.what());
    }
}

} // namespace

QvStatus init(const std::vector<std::string>& argv) {
    logger().debug("{} Python {}.{} initialising...", "Quorvel", PY_MAJOR_VERSION, PY_MINOR_VERSION);
    const QvResource& resources = QvGlobals->ctx().get<QvResource>();
    PythonModule::openCoreAccess();

    PythonEmbedded::appendBuiltin("imgui", PyInit_imgui);
    PythonEmbedded::appendBuiltin("quorvelc", PyInit_quorvelc_embedded);

    const std::string& folders = kPythonPathSetting;
    if (!folders.empty())
        logger().warn("Loading modules from disk: QUORVEL_PYTHON_PATH={}", folders);

    if (PythonEmbedded::init(folders, argv, true, &getLoggingOutStream(), &getLoggingErrorStream()) != kSuccess) {
        logger().error("Failed to initialize {} Python.", "Quorvel");
        return kFailure;
    }

    {
        PythonEmbedded::Lock lock;
        const char* version = Py_GetVersion();
        logger().debug("{} Python initialised: {}", "Quorvel", version != nullptr ? version : "");
    }

    PythonEmbedded::loadModuleFromSource(Resources::getString(resources, "quorvel_importer.py"), "quorvel_importer");
    if (exec(kImporterInstall) != kSuccess)
        return kFailure;
    exec(kScaffold);

    std::string mainScript;
    for (const auto& folder : PythonEmbedded::splitEnvPaths(folders)) {
        const std::filesystem::path path = std::filesystem::path(folder) / "main.py";
        std::ifstream file(path, std::ios::binary);
        if (!file)
            continue;
        logger().info("Loading main.py from *disk* into globals: {}", path.string());
        std::ostringstream text;
        text << file.rdbuf();
        mainScript = text.str();
    }
    if (mainScript.empty()) {
        logger().debug("Loading main.py from *resources* into globals..");
        mainScript = Resources::getString(resources, "main.py");
    }

    const QvStatus status = exec(mainScript);
    if (status == kSuccess) {
        PythonEmbedded::Lock lock;
        PyObject* mainModule = PyImport_AddModule("__main__");
        PyObject* dict = mainModule != nullptr ? PyModule_GetDict(mainModule) : nullptr;
        if (dict != nullptr) {
            PyObject*& mainGlobals = systemState().mainGlobals;
            Py_XDECREF(mainGlobals);
            Py_INCREF(dict);
            mainGlobals = dict;
        } else {
            PyErr_Clear();
        }
    }
    if (status == kSuccess)
        exec(kExitHookRegistration);
    return status;
}

QvStatus exec(const std::string& source) {
    return guarded("Quorvel exec errored: {}", "Quorvel exec failed: {}",
                   [&] { release(PythonEmbedded::exec(source, systemState().mainGlobals, nullptr, "<string>")); });
}

QvStatus execFile(const std::filesystem::path& path) {
    return guarded("Quorvel execFile errored: {}", "Quorvel execFile failed: {}",
                   [&] { PythonEmbedded::execFile(path.native()); });
}

QvStatus execScript(const std::string& source, const std::string& name) {
    Scene::setContextState(kExecutingScript);
    const QvStatus status = guarded(
        "Quorvel execScript errored: {}", "Quorvel execScript failed: {}",
        [&] {
            release(PythonEmbedded::exec(source, nullptr, nullptr, name.c_str()));
            release(PythonEmbedded::exec("flush()", nullptr, nullptr, "<string>"));
        },
        hostFlush);
    Scene::unsetContextState(kExecutingScript);
    return status;
}

std::string eval(const std::string& expression, const std::string& globalScript) {
    guarded("Quorvel globalScript eval errored: {}", "Quorvel globalScript eval failed: {}",
            [&] { release(PythonEmbedded::exec(globalScript, systemState().mainGlobals, nullptr, "<string>")); });
    std::string text;
    guarded("Quorvel expression eval errored: {}", "Quorvel expression eval failed: {}", [&] {
        const Owned value{PythonEmbedded::eval(expression, systemState().mainGlobals, nullptr)};
        text = PythonEmbedded::objToString(value.object);
    });
    return text;
}

QvStatus update() {
    // Per frame: once the interpreter is gone there is nothing to run, and nothing to report every frame. The
    // hook's call compiles once; each frame only looks tick up in the globals and calls it.
    if (!PythonEmbedded::isRunning())
        return kFailure;
    return guarded("Quorvel exec errored: {}", "Quorvel exec failed: {}", [] {
        PythonSystemState& state = systemState();
        PythonEmbedded::execCompiled(kTickHook, state.tickCode, state.mainGlobals);
    });
}

std::string banner() {
    return fmt::format("Quorvel {} ({}, {}, {}) [{} ({})] on {}", kVersionString, QV_SOURCE_REVISION, __DATE__,
                       __TIME__, __VERSION__, "Linux", "Linux") +
           "\nType \"import quorvelc as qv\" to get started.\n";
}

int interactive() {
    return PythonEmbedded::interactive(banner());
}

int cli(int argc, char** argv) {
    return PythonEmbedded::cli(argc, argv);
}

QvStatus beginShutdown() {
    if (PythonEmbedded::isCallRunning()) {
        logger().error("Shut-down refused: a Python call is still running");
        return kFailure;
    }
    PythonModule::closeCoreAccess();
    return kSuccess;
}

QvStatus destroy() {
    PythonModule::closeCoreAccess();
    if (PythonEmbedded::isRunning() && !PythonEmbedded::isCallRunning()) {
        PythonEmbedded::Lock lock;
        PythonSystemState& state = systemState();
        Py_CLEAR(state.mainGlobals);
        Py_CLEAR(state.tickCode);
    }
    if (PythonEmbedded::destroy() != kSuccess)
        logger().error("Failed to destroy Quorvel Python.");
    else
        logger().debug("Quorvel Python destroyed.");
    return kSuccess;
}

std::string getBuffer() {
    return PythonEmbedded::getBuffer();
}

QvStatus clearBuffer() {
    return PythonEmbedded::clearBuffer() ? kSuccess : kFailure;
}

int exitCode() {
    return PythonEmbedded::exitCode();
}

} // namespace Quorvel::PythonSystem
