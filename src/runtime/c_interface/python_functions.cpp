// Exported entry points of the embedded Python. Nothing throws through them.
#include <quorvel/python.h>

#include "python/python_system.h"
#include "runtime/c_interface/boundary.h"

#include <utility>

namespace {

template <class Call, class Result> Result noThrow(const char* name, Result failure, Call&& call) noexcept {
    return Quorvel::Boundary::guarded(QvLoggingName::kPython, name, failure, std::forward<Call>(call));
}

} // namespace

// The console text stays readable when the core is not running, so a host can show why a start-up failed.
std::string QvPythonGetBuffer() {
    return Quorvel::Boundary::contained(QvLoggingName::kPython, "QvPythonGetBuffer", std::string(),
                                        [] { return Quorvel::PythonSystem::getBuffer(); });
}

QvStatus QvPythonClearBuffer() {
    return Quorvel::Boundary::contained(QvLoggingName::kPython, "QvPythonClearBuffer", kFailure,
                                        [] { return Quorvel::PythonSystem::clearBuffer(); });
}

QvStatus QvExecutePython(const std::string& source) {
    return noThrow("QvExecutePython", kFailure, [&] { return Quorvel::PythonSystem::exec(source); });
}

QvStatus QvExecutePythonFile(const std::filesystem::path& path) {
    return noThrow("QvExecutePythonFile", kFailure, [&] {
        if (!Quorvel::Boundary::pathWithoutNul(QvLoggingName::kPython, "QvExecutePythonFile", path.native()))
            return kFailure;
        return Quorvel::PythonSystem::execFile(path);
    });
}

QvStatus QvExecutePythonScript(const std::string& source, const std::string& fileName) {
    return noThrow("QvExecutePythonScript", kFailure,
                   [&] { return Quorvel::PythonSystem::execScript(source, fileName); });
}

std::string QvEvalPython(const std::string& script, const std::string& expression) {
    return noThrow("QvEvalPython", std::string(), [&] { return Quorvel::PythonSystem::eval(expression, script); });
}

int QvPythonCli(int argc, char** argv) {
    return noThrow("QvPythonCli", 1, [&] { return Quorvel::PythonSystem::cli(argc, argv); });
}

int QvPythonInteractive() {
    return noThrow("QvPythonInteractive", 1, [] { return Quorvel::PythonSystem::interactive(); });
}

int QvPythonExitCode() {
    return Quorvel::PythonSystem::exitCode();
}
