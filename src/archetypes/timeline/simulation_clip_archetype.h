// The simulation-clip kind: a span of a simulation track holding notes. Pulling its "startState" brings the notes'
// records up to date, copies the clip's timing into its QvClipComponent and its colour, runs its sequencer at the
// clip-relative frame and publishes the events in its clip-event list, where the track gathers them. The frame is
// the host's relative frame, or in animate mode the current buffer index of the clip's own solver (the one its
// instrument feeds, through its track; the current scene's when it feeds none). Muting filters nothing here.
// Main thread only.
#pragma once

#include "scene/archetype_base.h"

namespace Quorvel {

class QvSimulationClip final : public QvKindArchetype<kSimulationClip> {
public:
    QvEntity create(const std::string& name) const override;
    // "startState" only: kSuccess; kIgnored, with nothing written, for every other property.
    QvStatus compute(QvEntity entity, QvProperty* property, Host::Interface* host) const override;
};

} // namespace Quorvel
