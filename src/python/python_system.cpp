#include "python/python_system.h"

namespace Quorvel::PythonSystem {

// The interpreter is not embedded yet: start-up goes on without Python and the hooks have nothing to run.
QvStatus init(const std::vector<std::string>&) {
    return kSuccess;
}
QvStatus update() {
    return kIgnored;
}
void destroy() {}

} // namespace Quorvel::PythonSystem
