// The pin-constraint kind: holds a child marker to a target transform with a spring, in the world or, with a parent
// marker, between the two markers. Pulling "startState" pulls "initialState" (which markers, which frames: the joint
// record) and "runtimeState" (target, spring type and gains: the drive and the pin record, and the influence). The
// physics backend builds its joint from these records at the solver's rebuild. Main thread only.
#pragma once

#include "scene/archetype_base.h"

#include <cstdint>

namespace Quorvel {

class QvPinConstraint final : public QvKindArchetype<kPinConstraint> {
public:
    // A world-space drive until a parent marker is connected.
    QvEntity create(const std::string& name) const override;
    // "startState", "initialState" and "runtimeState"; kIgnored for every other property. Nothing is pulled or
    // written for "startState" while the constraint is disabled in the interface.
    QvStatus compute(QvEntity entity, QvProperty* property, Host::Interface* host) const override;

    // Both return 0: the joint record from the markers, frames and pivot; the drive, pin record and influence
    // (nothing while disabled in the interface).
    static std::int16_t computeInitialState(QvEntity entity);
    static std::int16_t computeRuntimeState(QvEntity entity);
};

} // namespace Quorvel
