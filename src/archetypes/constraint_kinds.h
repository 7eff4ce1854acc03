// The constraint, cluster and other scene kinds. Their objects only identify the kind so far.
#pragma once

#include "scene/archetype_base.h"

namespace Quorvel {

class QvCharacter final : public QvKindArchetype<kCharacter> {};
class QvCluster final : public QvKindArchetype<kCluster> {};
class QvCollisionGroup final : public QvKindArchetype<kCollisionGroup> {};
class QvDistanceConstraint final : public QvKindArchetype<kDistanceConstraint> {};
class QvEndEffector final : public QvKindArchetype<kEndEffector> {};
class QvFixedConstraint final : public QvKindArchetype<kFixedConstraint> {};
class QvNote final : public QvKindArchetype<kNote> {};
class QvPiece final : public QvKindArchetype<kPiece> {};
class QvPinConstraint final : public QvKindArchetype<kPinConstraint> {};

} // namespace Quorvel
