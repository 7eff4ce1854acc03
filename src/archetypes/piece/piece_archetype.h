// The piece kind: a plain rigid-body entity with a marker's shape, body, mesh and drawing records but no joint,
// drive or limit and no animation input of its own. (The pieces of a cluster live in the cluster's records and are
// not entities of this kind.)
#pragma once

#include "scene/archetype_base.h"

namespace Quorvel {

class QvPiece final : public QvKindArchetype<kPiece> {
public:
    QvEntity create(const std::string& name) const override;
    // "startState" only: 0 and kSuccess; kIgnored for every other property.
    QvStatus compute(QvEntity entity, QvProperty* property, Host::Interface* host) const override;
};

} // namespace Quorvel
