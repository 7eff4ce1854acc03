/*
 * Answers yes-or-no questions about a single handle from its components, and from the host for
 * scene membership, keeping no state between calls.
 */
#include "io/serialise_filters.h"

#include "foundation/registry/globals.h"
#include "records/membership_components.h"
#include "records/solver.h"
#include "scene/entity_state.h"
#include "scene/host/host.h"

#include <cstdint>
#include <exception>

namespace Quorvel::Serialise {

bool isAlive(QvEntity entity) {
    // A dead handle has no components to read: like a soft-removed entity, it is not written.
    if (!Scene::valid(entity))
        return false;
    if (QvRegistry.try_get<QvSolverComponent>(entity) != nullptr)
        return true;
    const auto* scene = QvRegistry.try_get<QvSceneComponent>(entity);
    if (scene == nullptr)
        return true;
    return QvRegistry.valid(scene->entity);
}

std::string entityToString(QvEntity entity) {
    const auto bits = static_cast<std::uint32_t>(entity);
    // The low 20 bits are the index, the upper 12 the version: 0x00100005 gives "1048581", but
    // 0x001fffff gives "0".
    if ((bits & 0xfffffu) == 0xfffffu)
        return "0";
    return std::to_string(bits);
}

bool isPartOfAnyScene(QvEntity entity) {
    const auto* member = QvRegistry.try_get<QvSceneComponent>(entity);
    if (member == nullptr || !QvRegistry.valid(member->entity))
        return false;
    Host::Interface* host = Host::getInterface();
    if (host == nullptr)
        return false;
    try {
        // Asks about the scene, not the entity; the entity's own flag is checked by the caller in
        // ExportRules.
        return host->getBoolean(member->entity, "export");
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace Quorvel::Serialise
