// The camera kind: an orbiting view around an aim point. Pulling "startState" reads the view properties, clamps
// them (distance and zoom into [0.01, 9999], the ease factor into [0, 10], fov at least 0.1, near at least 0, far at
// least 1, overscan at least 1 and only with a positive gate aspect) and builds the camera and view matrices: the
// camera sits `distance` along its own +Z axis from the aim point, oriented by Rz(roll) Ry(yaw) Rx(pitch), and looks
// down its -Z axis. The projection is the renderer's, from this record and the viewport. Main thread only.
#pragma once

#include "scene/archetype_base.h"

namespace Quorvel {

class QvCamera final : public QvKindArchetype<kCamera> {
public:
    QvEntity create(const std::string& name) const override;
    // "startState" only; kIgnored for every other property, with nothing written.
    QvStatus compute(QvEntity entity, QvProperty* property, Host::Interface* host) const override;
};

} // namespace Quorvel
