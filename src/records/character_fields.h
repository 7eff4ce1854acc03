// The fields of a character's whole-body controller settings, in the order the character's start state reads them.
#pragma once

#include "records/character.h"
#include "records/field_table.h"

namespace Quorvel::Fields::CharacterRows {

using C = QvCharacterDescriptionComponent;
using P = QvPropertyType;

inline constexpr std::tuple kCharacter{
    field("substeps", &C::substeps).integer(),
    field("maxTime", &C::maxTime).plain(P::kTime),
    field("maxIterations", &C::maxIterations).integer(),
    field("enableExternalForces", &C::enableExternalForces).boolean(),
    field("directTrackingTaskWeight", &C::directTrackingTaskWeight).plain(P::kScalar),
    field("directTrackingTaskWeightControllable", &C::directTrackingTaskWeightControllable).plain(P::kScalar),
    field("directTrackingTaskWeightExternal", &C::directTrackingTaskWeightExternal).plain(P::kScalar),
    field("directTrackingTaskWeightFeet", &C::directTrackingTaskWeightFeet).plain(P::kScalar),
    field("directTrackingTaskKp", &C::directTrackingTaskKp).plain(P::kScalar),
    field("directTrackingTaskKd", &C::directTrackingTaskKd).plain(P::kScalar),
    field("comAccelerationTaskWeight", &C::comAccelerationTaskWeight).plain(P::kScalar),
    field("comTargetType", &C::comTargetType).enumeration(),
    field("comKp", &C::comKp).plain(P::kScalar3),
    field("comKd", &C::comKd).plain(P::kScalar3),
    field("comIgnoreHeight", &C::comIgnoreHeight).boolean(),
    field("comManualTarget", &C::comManualTarget).plain(P::kLinear3),
    field("balanceTrackRatio", &C::balanceTrackRatio).plain(P::kScalar),
};

} // namespace Quorvel::Fields::CharacterRows
