/*
 * Creates group entities, follows changes of their "scene" property and reads their settings from
 * the host when "startState" is computed. A changed scene or a changed rule for disabled groups
 * raises the members-changed flag, on the new scene alone in the first case and through raiseAll
 * in the second. The remaining settings are read only while the group is enabled.
 */
#include "archetypes/group/group_archetype.h"

#include "archetypes/archetype_common.h"
#include "archetypes/field_reads.h"
#include "physics/bullet/bullet_system.h"
#include "records/change_flags.h"
#include "records/drawable.h"
#include "records/marker_settings.h"
#include "records/marker_settings_fields.h"
#include "records/membership_components.h"
#include "records/selectable.h"
#include "scene/host/host.h"
#include "scene/properties/property.h"

namespace Quorvel {

QvEntity QvGroup::create(const std::string& name) const {
    const QvEntity group = QvKindArchetype<kGroup>::create(name);
    QvRegistry.emplace<QvExportComponent>(group, true);
    QvRegistry.emplace<QvExportMessageComponent>(group);
    QvRegistry.emplace<QvSceneComponent>(group, QvNull);
    QvRegistry.emplace<QvOrderComponent>(group, 0u);
    QvRegistry.emplace<QvArticulationComponent>(group);
    QvRegistry.emplace<QvGroupUIComponent>(group);
    QvRegistry.emplace<QvRenderDrawableComponent>(group);
    QvRegistry.emplace<QvDrawableComponent>(group);
    // Both changed flags start raised, so a new group counts as changed from the outset.
    QvRegistry.emplace<QvDrawableChangedComponent>(group, true);
    QvRegistry.emplace<QvMembersChangedComponent>(group, true);
    QvRegistry.emplace<QvSelectableComponent>(group, true);
    BulletSystem::groupPostConstructor(group);
    return group;
}

void QvGroup::onPropertyChanged(QvPropertyChangedEvent event) const {
    if (event.name != "scene")
        return;
    Host::Interface* host = Host::getInterface();
    if (host == nullptr)
        return;
    const QvEntity scene = host->getEntity(event.entity, "scene");
    // The record is patched before the flag is raised, so whoever reacts to the flag finds the new
    // scene in it. Patching, unlike writing through a reference, also notifies the registry's
    // update listeners.
    QvRegistry.patch<QvSceneComponent>(event.entity, [scene](QvSceneComponent& record) { record.entity = scene; });
    // The solver can only be told when it is one: null, or an entity without the flag, keeps its members.
    if (QvRegistry.valid(scene) && QvRegistry.all_of<QvMembersChangedComponent>(scene))
        Common::raise<QvMembersChangedComponent>(scene);
}

QvStatus QvGroup::compute(QvEntity entity, QvProperty* property, Host::Interface* host) const {
    if (property == nullptr || property->name != "startState")
        return kIgnored;
    // Pulls the evaluation of every member connected into it; the value itself means nothing.
    host->getInteger(entity, "inputStart");

    auto& settings = QvRegistry.get<QvGroupUIComponent>(entity);
    const bool disables = host->getBoolean(entity, "disabledGroupDisablesMarkers");
    // Raised only on a difference, since a compute that reads the same value again would otherwise
    // flag members each time. The new value is stored first, so handlers of the flag already see
    // it.
    if (disables != settings.disabledGroupDisablesMarkers) {
        settings.disabledGroupDisablesMarkers = disables;
        Common::raiseAll<QvMembersChangedComponent>();
    }
    // Comes after the rule above on purpose of order: a disabled group still takes over a changed
    // "disabledGroupDisablesMarkers", but neither its other settings nor "startState" are touched.
    if (!Common::isEnabledInUi(entity))
        return kSuccess;

    // Re-fetched: the flags raised above run handlers that may add components and move storages.
    FieldReads::readFields<Fields::MarkerSettingsRows::kGroup, Fields::GroupRead::kStart>(
        *host, entity, QvRegistry.get<QvGroupUIComponent>(entity));
    // Reached only by an enabled group, once its settings are in the record; a property of another
    // type keeps its value and the compute still succeeds.
    if (auto* state = dynamic_cast<QvIntegerProperty*>(property))
        state->setValue(0);
    return kSuccess;
}

} // namespace Quorvel
