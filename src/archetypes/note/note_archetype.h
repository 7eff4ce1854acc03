// The note kind: one event of a simulation clip, binding a child entity to a parent entity over an interval of
// frames with the frames, pressure, velocity and positions of the gesture that made it. A note carries a kinematic
// sphere that collides with nothing. Pulling its "startState" copies its properties into the note record, whether
// the note is enabled or not; the clip's sequencer reads the record's interval. Main thread only.
#pragma once

#include "scene/archetype_base.h"

namespace Quorvel {

class QvNote final : public QvKindArchetype<kNote> {
public:
    QvEntity create(const std::string& name) const override;
    // "startState" only: kSuccess; kIgnored for every other property, with nothing written.
    QvStatus compute(QvEntity entity, QvProperty* property, Host::Interface* host) const override;
};

} // namespace Quorvel
