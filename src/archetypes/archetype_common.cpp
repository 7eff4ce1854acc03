/*
 * Forwards connection lookups to the scene and asks the host for an entity's "enabled" switch,
 * keeping the last answer in the registry to detect changes.
 */
#include "archetypes/archetype_common.h"

#include "records/change_flags.h"
#include "scene/components/base.h"
#include "scene/host/host.h"
#include "scene/membership.h"

namespace Quorvel::Common {

QvEntity getInputConnection(QvEntity entity, const std::string& name) {
    return Scene::getInputConnection(entity, name);
}

bool isEnabledInUi(QvEntity entity) {
    auto& kept = QvRegistry.get_or_emplace<QvUIEnabledComponent>(entity);
    Host::Interface* host = Host::getInterface();
    // Without a host the last kept answer stands.
    if (host == nullptr)
        return kept.value;
    const bool enabled = host->getBoolean(entity, "enabled");
    if (enabled == kept.value)
        return enabled;
    // Stored before the flags are raised; an unchanged answer returned earlier, so repeated calls
    // raise nothing.
    QvRegistry.get<QvUIEnabledComponent>(entity).value = enabled;
    raiseAll<QvMembersChangedComponent>();
    return enabled;
}

} // namespace Quorvel::Common
