// The bodies of the entry points of <quorvel/python.h>, which the exported functions and the Python module both call.
// Nothing throws through them: a failure is logged on the "Python" channel and answered with the failure value.
#include "python/python_entry_points.h"

#include "foundation/boundary.h"
#include "python/python_system.h"

#include <utility>

namespace {

template <class Call, class Result> Result noThrow(const char* name, Result failure, Call&& call) noexcept {
    return Quorvel::Boundary::guarded(QvLoggingName::kPython, name, failure, std::forward<Call>(call));
}

} // namespace

namespace Quorvel::Entry {

// The console text stays readable when the core is not running, so a host can show why a start-up failed.
std::string pythonGetBuffer() {
    return Quorvel::Boundary::contained(QvLoggingName::kPython, "QvPythonGetBuffer", std::string(),
                                        [] { return Quorvel::PythonSystem::getBuffer(); });
}

QvStatus pythonClearBuffer() {
    return Quorvel::Boundary::contained(QvLoggingName::kPython, "QvPythonClearBuffer", kFailure,
                                        [] { return Quorvel::PythonSystem::clearBuffer(); });
}

QvStatus executePython(const std::string& source) {
    return noThrow("QvExecutePython", kFailure, [&] { return Quorvel::PythonSystem::exec(source); });
}

QvStatus executePythonFile(const std::filesystem::path& path) {
    return noThrow("QvExecutePythonFile", kFailure, [&] {
        if (!Quorvel::Boundary::pathWithoutNul(QvLoggingName::kPython, "QvExecutePythonFile", path.native()))
            return kFailure;
        return Quorvel::PythonSystem::execFile(path);
    });
}

QvStatus executePythonScript(const std::string& source, const std::string& fileName) {
    return noThrow("QvExecutePythonScript", kFailure,
                   [&] { return Quorvel::PythonSystem::execScript(source, fileName); });
}

std::string evalPython(const std::string& script, const std::string& expression) {
    return noThrow("QvEvalPython", std::string(), [&] { return Quorvel::PythonSystem::eval(expression, script); });
}

int pythonCli(int argc, char** argv) {
    return noThrow("QvPythonCli", 1, [&] { return Quorvel::PythonSystem::cli(argc, argv); });
}

int pythonInteractive() {
    return noThrow("QvPythonInteractive", 1, [] { return Quorvel::PythonSystem::interactive(); });
}

} // namespace Quorvel::Entry
