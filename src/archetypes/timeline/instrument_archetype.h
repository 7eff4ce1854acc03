// The instrument kind: joins the timeline to the simulation. Its members are simulation tracks; it is a member of a
// solver. Pulling its "startState" pulls its tracks, looks up the object registered under its "typeName" (a
// non-empty name without one gives "Unrecognised instrument name: " on the warning stream at every compute) and
// gathers every track member's events (enabled or not) in member order into QvInstrumentEvents: value changes in one
// list, note-offs and note-ons in the other. Events are gathered whether or not an object is registered; delivery
// (the solver's post-processing and the physics substeps) looks the name up again each time. Main thread only.
#pragma once

#include "scene/archetype_base.h"

namespace Quorvel {

class QvInstrument final : public QvKindArchetype<kInstrument> {
public:
    QvEntity create(const std::string& name) const override;
    // "startState" only: kSuccess; kIgnored, with nothing written, for every other property.
    QvStatus compute(QvEntity entity, QvProperty* property, Host::Interface* host) const override;
};

} // namespace Quorvel
