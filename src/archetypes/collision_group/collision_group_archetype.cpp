/*
 * Keeps a group's number in its QvCollisionGroupComponent from create, which allocates it, through
 * compute, which only reads it, to onGroupDestroyed, which gives it back. The handler hangs on the
 * registry, so the constructor has to run before a group is destroyed for its number to return to
 * the pool.
 */
#include "archetypes/collision_group/collision_group_archetype.h"

#include "archetypes/archetype_common.h"
#include "foundation/registry/globals.h"
#include "physics/collision_groups.h"
#include "records/collision_group.h"
#include "records/drawable.h"
#include "records/selectable.h"
#include "scene/entity_state.h"
#include "scene/properties/property.h"

#include <cstdint>

namespace Quorvel {

namespace {

// Needs the signal to come while the record can still be read, since the number to release is
// taken from it.
void onGroupDestroyed(Ecs::Registry& registry, QvEntity entity) {
    CollisionGroups::release(registry.get<QvCollisionGroupComponent>(entity).value);
}

} // namespace

QvCollisionGroup::QvCollisionGroup() {
    QvRegistry.on_destroy<QvCollisionGroupComponent>().connect<&onGroupDestroyed>();
}

QvEntity QvCollisionGroup::create(const std::string& name) const {
    const QvEntity group = QvKindArchetype<kCollisionGroup>::create(name);
    QvRegistry.emplace<QvColorComponent>(group);
    QvRegistry.emplace<QvCollisionGroupComponent>(group, CollisionGroups::allocate());
    QvRegistry.emplace<QvCollisionGroupUIComponent>(group, true);
    QvRegistry.emplace<QvDrawableComponent>(group);
    QvRegistry.emplace<QvDrawableChangedComponent>(group, false);
    QvRegistry.emplace<QvExportComponent>(group, true);
    QvRegistry.emplace<QvExportMessageComponent>(group);
    QvRegistry.emplace<QvSelectableComponent>(group, true);
    return group;
}

QvStatus QvCollisionGroup::compute(QvEntity entity, QvProperty* property, Host::Interface* host) const {
    if (property == nullptr || property->name != "collisionGroup")
        return kIgnored;
    const QvColor color = host->getColor(entity, "color");
    QvRegistry.get<QvColorComponent>(entity).value = color;
    // Stored before the number is chosen, because isEnabled on the next line reads it. A group
    // holding 5 publishes 5 while enabled, 0 when switched off and 5 again later, as its own
    // record is untouched.
    Scene::setEnabled(entity, Common::isEnabledInUi(entity));
    const std::int32_t number = Scene::isEnabled(entity) ? QvRegistry.get<QvCollisionGroupComponent>(entity).value : 0;
    if (auto* output = Properties::cast<QvIntegerProperty>(property))
        output->setValue(number);
    return kSuccess;
}

} // namespace Quorvel
