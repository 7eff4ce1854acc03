// The world matrices shown in place of the animated ones while an override is set: a component of the solver that
// exists only while the override does. The solver's animation fetch puts each matrix over the animated matrix of
// its entity in the frame's sample; entities the sample has no transform for are left out.
#pragma once

#include <quorvel/math/matrix.h>
#include <quorvel/types.h>

#include <unordered_map>

namespace Quorvel {

struct QvPoseOverrideComponent {
    std::unordered_map<QvEntity, Math::Matrix4<double>> matrices;
};

} // namespace Quorvel
