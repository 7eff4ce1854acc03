/*
 * Turns registry misuse into exceptions with readable messages. The three that concern an entity
 * describe it through describeEntity. A missing component or context value gives
 * std::out_of_range, which derives from std::logic_error, so a handler for the latter catches both
 * kinds.
 */
#include "foundation/registry/errors.h"

#include "foundation/registry/entity.h"

#include <cstdio>
#include <stdexcept>

namespace Quorvel::Ecs::detail {

std::string describeEntity(QvEntity entity) {
    // Tested first, since null would otherwise print as index 1048575, version 4095.
    if (entity == QvNull) {
        return "null";
    }
    // The longest text is 40 characters: eight hex digits, a seven-digit index and a four-digit
    // version.
    char text[64];
    std::snprintf(text, sizeof text, "0x%08x (index %u, version %u)", toIntegral(entity), indexOf(entity),
                  versionOf(entity));
    return text;
}

void throwMissingComponent(std::string_view operation, std::string_view type, QvEntity entity) {
    throw std::out_of_range(std::string(operation) + ": entity " + describeEntity(entity) + " has no " +
                            std::string(type) + " component");
}

void throwDuplicateComponent(std::string_view operation, std::string_view type, QvEntity entity) {
    throw std::logic_error(std::string(operation) + ": entity " + describeEntity(entity) + " already has a " +
                           std::string(type) + " component");
}

void throwBadEntity(std::string_view operation, QvEntity entity, std::string_view problem) {
    throw std::logic_error(std::string(operation) + ": entity " + describeEntity(entity) + " " + std::string(problem));
}

void throwMissingValue(std::string_view operation, std::string_view type) {
    throw std::out_of_range(std::string(operation) + ": no " + std::string(type) + " in the context");
}

} // namespace Quorvel::Ecs::detail
