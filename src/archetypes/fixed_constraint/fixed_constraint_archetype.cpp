/*
 * Creates fixed-constraint entities with their joint, drawing and export records, and on a pull of
 * "startState" copies the two connected markers into the joint record. The compute relies on the
 * joint record that create put there, and it never uses the host argument, since its input comes
 * from the entity's connections.
 */
#include "archetypes/fixed_constraint/fixed_constraint_archetype.h"

#include "archetypes/archetype_common.h"
#include "foundation/registry/globals.h"
#include "physics/bullet/bullet_system.h"
#include "records/constraint_settings.h"
#include "records/drawable.h"
#include "records/joint.h"
#include "records/membership_components.h"
#include "records/selectable.h"
#include "scene/properties/property.h"

#include <quorvel/joint_records.h>

namespace Quorvel {

QvEntity QvFixedConstraint::create(const std::string& name) const {
    const QvEntity constraint = QvKindArchetype<kFixedConstraint>::create(name);
    QvRegistry.emplace<QvOrderComponent>(constraint, 0u);
    QvRegistry.emplace<QvExportComponent>(constraint, true);
    QvRegistry.emplace<QvExportMessageComponent>(constraint);
    QvRegistry.emplace<QvJointComponent>(constraint);
    QvRegistry.emplace<QvFixedJointComponent>(constraint, false);
    QvRegistry.emplace<QvFixedJointUIComponent>(constraint, true);
    QvRegistry.emplace<QvSceneComponent>(constraint, QvNull);
    QvRegistry.emplace<QvRenderDrawableComponent>(constraint);
    QvRegistry.emplace<QvDrawableComponent>(constraint);
    QvRegistry.emplace<QvDrawableChangedComponent>(constraint, false);
    QvRegistry.emplace<QvSelectableComponent>(constraint, true);
    // Called last, when all the records above are on the entity.
    BulletSystem::fixedConstraintPostConstructor(constraint);
    return constraint;
}

QvStatus QvFixedConstraint::compute(QvEntity entity, QvProperty* property, Host::Interface*) const {
    if (property == nullptr || property->name != "startState")
        return kIgnored;
    // Leaves before the property is written too, so "startState" keeps its value while the
    // constraint is disabled, though the answer is still kSuccess.
    if (!Common::isEnabledInUi(entity))
        return kSuccess;
    // The joint record is the one place the backend reads the two markers from; the frames stay unused, as the
    // joint holds the bodies where the rebuild finds them.
    const QvEntity parent = Common::getInputConnection(entity, "parentMarker");
    const QvEntity child = Common::getInputConnection(entity, "childMarker");
    // Fetched after both connection lookups, so no reference into the storage is held across them.
    auto& joint = QvRegistry.get<QvJointComponent>(entity);
    joint.parent = parent;
    joint.child = child;
    joint.broken = false;
    // A property that is not an integer one is left alone; the joint record has been updated by
    // then either way.
    if (auto* state = Properties::cast<QvIntegerProperty>(property))
        state->setValue(0);
    return kSuccess;
}

} // namespace Quorvel
