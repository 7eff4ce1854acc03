/*
 * Gives the gravity modules their shared creation and their shared answer to "startState".
 */
#include "archetypes/gravity_modules.h"

#include "foundation/registry/globals.h"
#include "records/membership_components.h"
#include "scene/properties/property.h"

namespace Quorvel {

QvEntity QvGravityModule::create(const std::string& name) const {
    // The base creation takes the kind's template from getDefinition, which each kind answers.
    const QvEntity module = QvArchetypeBase::create(name);
    // Both memberships start as null, so a new module belongs to no scene and no track yet.
    QvRegistry.emplace<QvSceneComponent>(module, QvNull);
    QvRegistry.emplace<QvTrackMembershipComponent>(module, QvNull);
    return module;
}

QvStatus QvGravityModule::compute(QvEntity, QvProperty* property, Host::Interface*) const {
    if (property == nullptr || property->name != "startState")
        return kIgnored;
    // Success does not depend on the cast: a "startState" of another type keeps its value.
    if (auto* state = Properties::cast<QvIntegerProperty>(property))
        state->setValue(0);
    return kSuccess;
}

} // namespace Quorvel
