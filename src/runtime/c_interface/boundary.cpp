/*
 * Holds the checks an entry point makes before its work, each answering with a bool and logging a
 * refusal, and the error line for a caught exception.
 */
#include "runtime/c_interface/boundary.h"

#include "foundation/logging.h"
#include "runtime/main.h"
#include "scene/archetype_kinds.h"
#include "scene/entity_state.h"
#include "scene/text_forms.h"

#include <spdlog/logger.h>

#include <sstream>

namespace Quorvel::Boundary {

void logFailure(QvLoggingName channel, const char* entry, const char* what) noexcept {
    try {
        Logging::get(channel)->error("{} failed: {}", entry, what);
    } catch (...) {
    }
}

bool admitted(QvLoggingName channel, const char* entry) noexcept {
    // Read once, so both comparisons judge the same phase even if another thread changes it in
    // between.
    const Phase phase = Main::lifeCycle().phase.load();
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

// Unlike the other checks this one may throw, from the stream or the logger, so call it inside
// guarded. The archetype is looked up only once the entity has proved valid.
bool validSolver(QvLoggingName channel, const char* entry, QvEntity entity) {
    if (Scene::valid(entity) && Archetypes::archetype(entity) == kSolver)
        return true;
    std::ostringstream handle;
    handle << entity;
    Logging::get(channel)->warn("{}: {} is not a valid solver", entry, handle.str());
    return false;
}

} // namespace Quorvel::Boundary
