// The embedded Python: start, per-frame hook and stop.
#pragma once

#include <quorvel/types.h>

#include <string>
#include <vector>

namespace Quorvel::PythonSystem {

// kSuccess when the interpreter is up; any other status makes start-up fail.
QvStatus init(const std::vector<std::string>& argv);
QvStatus update();
void destroy();

} // namespace Quorvel::PythonSystem
