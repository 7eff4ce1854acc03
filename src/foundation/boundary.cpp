/*
 * Logs the refusals and failures of entry points and answers whether a call may go on. Whatever
 * the logger throws is swallowed, because an exception leaving a noexcept function would end the
 * process.
 */
#include "foundation/boundary.h"

#include "foundation/life_cycle_phase.h"
#include "foundation/logging.h"

#include <spdlog/logger.h>

namespace Quorvel::Boundary {

void logFailure(QvLoggingName channel, const char* entry, const char* what) noexcept {
    try {
        Logging::get(channel)->error("{} failed: {}", entry, what);
    } catch (...) {
    }
}

bool admitted(QvLoggingName channel, const char* entry) noexcept {
    // Loaded once, so both comparisons judge the same phase even if another thread changes it
    // meanwhile.
    const Phase phase = lifeCyclePhase().load();
    if (phase == Phase::kStarting || phase == Phase::kRunning)
        return true;
    try {
        Logging::get(channel)->warn("{} refused: the core is not running", entry);
    } catch (...) {
    }
    return false;
}

bool pathWithoutNul(QvLoggingName channel, const char* entry, std::string_view path) noexcept {
    if (path.find('\0') == std::string_view::npos)
        return true;
    try {
        Logging::get(channel)->error("{} refused: the path holds a NUL byte", entry);
    } catch (...) {
    }
    return false;
}

} // namespace Quorvel::Boundary
