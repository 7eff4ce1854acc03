// The distance-constraint kind: keeps an attachment point on a parent marker and one on a child marker within a
// distance range, softly or rigidly. Pulling "startState" fills the distance record, its user-facing record and the
// joint record (which markers, attachment frames): at the solver's start frame (or before the entity is first
// computed) every setting is read, at later frames only the animatable ones. Main thread only.
#pragma once

#include "scene/archetype_base.h"

#include <cstdint>

namespace Quorvel {

class QvDistanceConstraint final : public QvKindArchetype<kDistanceConstraint> {
public:
    QvEntity create(const std::string& name) const override;
    // "startState" only; kIgnored for every other property.
    QvStatus compute(QvEntity entity, QvProperty* property, Host::Interface* host) const override;

    // Both return 0 and write nothing while the constraint is disabled in the interface (the start computation still
    // marks the entity initialised).
    static std::int16_t computeStartState(QvEntity entity);
    static std::int16_t computeCurrentState(QvEntity entity);

    // The marker one end of the constraint joins: the entity connected into the property when there is one, else the
    // stored identifier when it names a live marker, else none. A stored identifier can outlive the marker it named
    // (entity handles are handed out afresh when a scene is loaded), so it never overrides a connection.
    static QvEntity endMarker(QvEntity entity, const char* property, QvEntity stored);
};

} // namespace Quorvel
