/*
 * Passes only an entity that is valid and whose archetype equals the solver kind; the handle's
 * text is built through its stream form only for a refusal.
 */
#include "scene/solver_check.h"

#include "foundation/logging.h"
#include "scene/archetype_kinds.h"
#include "scene/entity_state.h"
#include "scene/text_forms.h"

#include <spdlog/logger.h>

#include <sstream>

namespace Quorvel::Boundary {

bool validSolver(QvLoggingName channel, const char* entry, QvEntity entity) {
    if (Scene::valid(entity) && Archetypes::archetype(entity) == kSolver)
        return true;
    std::ostringstream handle;
    handle << entity;
    Logging::get(channel)->warn("{}: {} is not a valid solver", entry, handle.str());
    return false;
}

} // namespace Quorvel::Boundary
