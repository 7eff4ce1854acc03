/*
 * Copies the application's current time from the context into the property when "currentTime" is
 * computed; a null property or one of another type changes nothing and still succeeds.
 */
#include "archetypes/global_time/global_time_archetype.h"

#include "foundation/context_records.h"
#include "foundation/registry/globals.h"
#include "scene/properties/property.h"

namespace Quorvel {

QvStatus QvGlobalTime::compute(QvEntity, QvProperty* property, Host::Interface*) const {
    if (property == nullptr || property->name != "currentTime")
        return kSuccess;
    if (auto* time = dynamic_cast<QvTimeProperty*>(property))
        time->setValue(QvGlobals->ctx().get<QvApplicationStateComponent>().currentTime);
    return kSuccess;
}

} // namespace Quorvel
