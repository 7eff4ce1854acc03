// The simulation-track kind: a row of the timeline holding simulation clips and feeding an instrument entity. Pulling
// its "startState" pulls its clips, copies the track's settings into its QvTrackComponent and its colour, and gathers
// the events of every clip member (enabled or not, muted or not) in member order into its track-event list, which the
// instrument collects. Main thread only.
#pragma once

#include "scene/archetype_base.h"

namespace Quorvel {

class QvSimulationTrack final : public QvKindArchetype<kSimulationTrack> {
public:
    QvEntity create(const std::string& name) const override;
    // "startState" only: kSuccess; kIgnored, with nothing written, for every other property.
    QvStatus compute(QvEntity entity, QvProperty* property, Host::Interface* host) const override;
};

} // namespace Quorvel
