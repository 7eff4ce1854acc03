#include "runtime/c_interface/boundary.h"

#include "scene/logging.h"

#include <spdlog/logger.h>

namespace Quorvel::Boundary {

void logFailure(QvLoggingName channel, const char* entry, const char* what) noexcept {
    try {
        Logging::get(channel)->error("{} failed: {}", entry, what);
    } catch (...) {
    }
}

} // namespace Quorvel::Boundary
