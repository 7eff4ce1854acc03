// The fixed-constraint kind: welds a child marker to a parent marker where they are when the solver's world is
// built, with a joint that breaks when its force or torque passes the joint record's break factors. Pulling
// "startState" takes the two markers from the connections into "parentMarker" and "childMarker" into the joint
// record and clears the record's broken flag. Main thread only.
#pragma once

#include "scene/archetype_base.h"

namespace Quorvel {

class QvFixedConstraint final : public QvKindArchetype<kFixedConstraint> {
public:
    QvEntity create(const std::string& name) const override;
    // "startState" only (kIgnored for every other property); nothing changes while the constraint is disabled in the
    // interface, so a broken flag stays until it is enabled and computed again.
    QvStatus compute(QvEntity entity, QvProperty* property, Host::Interface* host) const override;
};

} // namespace Quorvel
