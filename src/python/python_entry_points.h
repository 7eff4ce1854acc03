// The embedded Python's entry points, one definition for the exported functions of <quorvel/python.h> and for the
// Python module. Each is named after its exported function (see foundation/boundary.h) and behaves as documented
// there; nothing throws.
#pragma once

#include <quorvel/types.h>

#include <filesystem>
#include <string>

namespace Quorvel::Entry {

std::string pythonGetBuffer();
QvStatus pythonClearBuffer();
QvStatus executePython(const std::string& source);
QvStatus executePythonFile(const std::filesystem::path& path);
QvStatus executePythonScript(const std::string& source, const std::string& fileName);
std::string evalPython(const std::string& script, const std::string& expression);
int pythonCli(int argc, char** argv);
int pythonInteractive();

} // namespace Quorvel::Entry
