/*
 * Keeps one entity handle per key in a single process-wide map: the setter fills it, the two
 * lookups read it without changing it, and the clear empties it.
 */
#include "scene/defaults.h"

#include <stdexcept>
#include <string>
#include <unordered_map>

namespace Quorvel::Scene {

namespace {
// Built on the first call, so it exists whatever the order of static initialisation.
std::unordered_map<QvDefault, QvEntity>& table() {
    static std::unordered_map<QvDefault, QvEntity> entities;
    return entities;
}
} // namespace

QvEntity getDefault(QvDefault key) {
    const auto found = table().find(key);
    if (found == table().end())
        throw std::out_of_range("No default entity for key " + std::to_string(static_cast<int>(key)));
    return found->second;
}

QvEntity findDefault(QvDefault key) {
    const auto found = table().find(key);
    return found == table().end() ? QvNull : found->second;
}

QvStatus setDefaultEntity(QvDefault key, QvEntity entity) {
    table().insert_or_assign(key, entity);
    return kSuccess;
}

void clearDefaultEntities() {
    table().clear();
}

} // namespace Quorvel::Scene
