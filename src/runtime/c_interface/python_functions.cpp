// Exported entry points of the embedded Python: thin calls of the definitions they share with the Python module
// (python/python_entry_points.h). Nothing throws through them.
#include <quorvel/python.h>

#include "python/python_entry_points.h"
#include "python/python_system.h"

std::string QvPythonGetBuffer() {
    return Quorvel::Entry::pythonGetBuffer();
}

QvStatus QvPythonClearBuffer() {
    return Quorvel::Entry::pythonClearBuffer();
}

QvStatus QvExecutePython(const std::string& source) {
    return Quorvel::Entry::executePython(source);
}

QvStatus QvExecutePythonFile(const std::filesystem::path& path) {
    return Quorvel::Entry::executePythonFile(path);
}

QvStatus QvExecutePythonScript(const std::string& source, const std::string& fileName) {
    return Quorvel::Entry::executePythonScript(source, fileName);
}

std::string QvEvalPython(const std::string& script, const std::string& expression) {
    return Quorvel::Entry::evalPython(script, expression);
}

int QvPythonCli(int argc, char** argv) {
    return Quorvel::Entry::pythonCli(argc, argv);
}

int QvPythonInteractive() {
    return Quorvel::Entry::pythonInteractive();
}

int QvPythonExitCode() {
    return Quorvel::PythonSystem::exitCode();
}
