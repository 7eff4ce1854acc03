// The global-time kind: the application's current time as the property "currentTime", which solvers and clips are
// connected to, so that a change of the playback time reaches them through the evaluator.
#pragma once

#include "scene/archetype_base.h"

namespace Quorvel {

class QvGlobalTime final : public QvKindArchetype<kGlobalTime> {
public:
    // "currentTime" takes the application's current time, without events; every property answers kSuccess, so the
    // evaluator passes the value on along the entity's connections.
    QvStatus compute(QvEntity entity, QvProperty* property, Host::Interface* host) const override;
};

} // namespace Quorvel
