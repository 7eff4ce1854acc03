// The environment kind: a static collision mesh of the host (a floor with steps, a wall) that the bodies of its
// solver collide with. Its compute copies the host's mesh, placement and contact settings into its records and
// cooks the mesh; the solver's next scene rebuild makes the static body from them.
#pragma once

#include "scene/archetype_base.h"

namespace Quorvel {

class QvEnvironment final : public QvKindArchetype<kEnvironment> {
public:
    QvEntity create(const std::string& name) const override;
    // "startState" only: kSuccess; kIgnored for every other property.
    QvStatus compute(QvEntity entity, QvProperty* property, Host::Interface* host) const override;
};

} // namespace Quorvel
