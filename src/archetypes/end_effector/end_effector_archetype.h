// The end-effector kind: a goal for a marker of a character, a target transform with a kind of contact and the
// per-axis stiffness, damping and weight of the pull. Pulling its "startState" turns the properties into the drive's
// target and the end-effector record, from which the renderer draws it. The physics backend neither drives nor
// joins it, so its physics handles stay empty. Which marker it belongs to is only the connection into "marker".
// Main thread only.
#pragma once

#include "scene/archetype_base.h"

namespace Quorvel {

class QvEndEffector final : public QvKindArchetype<kEndEffector> {
public:
    // The records start with what the template's defaults compute to, so an end effector reads the same before and
    // after its first compute.
    QvEntity create(const std::string& name) const override;
    // "startState" only: kSuccess, with nothing written while the end effector is disabled in the interface;
    // kIgnored for every other property.
    QvStatus compute(QvEntity entity, QvProperty* property, Host::Interface* host) const override;

    // How much a scalar weight w pulls: 10^(w - 1) less the single-precision 0.1, and 0 for any w up to that 0.1.
    static double weightFactor(double weight);
};

} // namespace Quorvel
