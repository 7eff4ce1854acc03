// The collision-group kind: a set of markers that ignore each other in the simulation while they still collide
// with everything else. Each group holds a number from the physics backend's pool for as long as it lives, so no
// two live groups share one however many come and go; destroying the group returns its number. The output
// "collisionGroup" publishes the number while the group is enabled and 0 while it is not; members take it through
// a connection into their own "collisionGroup". Main thread only.
#pragma once

#include "scene/archetype_base.h"

namespace Quorvel {

class QvCollisionGroup final : public QvKindArchetype<kCollisionGroup> {
public:
    // Connects the handler that returns a destroyed group's number; constructing the object again (a restarted
    // core) replaces it rather than doubling it.
    QvCollisionGroup();

    // The group with a number of its own; number 0 (no group, with the pool's error) when every number is held.
    QvEntity create(const std::string& name) const override;
    // "collisionGroup" only: the group's colour and enabled state follow the host, the output gets the number or 0,
    // kSuccess. kIgnored for every other property, with nothing written.
    QvStatus compute(QvEntity entity, QvProperty* property, Host::Interface* host) const override;
};

} // namespace Quorvel
