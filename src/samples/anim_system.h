// Evaluation of a solver's animation: its animation tracks and clips at one frame, as one world matrix per posed
// entity.
//
// Stand-in until the animation tracks evaluate: no track poses anything yet, so evaluation leaves the map as it is
// and reports kSuccess. Main thread only.
#pragma once

#include <quorvel/math/matrix.h>
#include <quorvel/types.h>

#include <unordered_map>

namespace Quorvel::AnimSystem {

// frame is absolute: the playback start frame evaluates the first key. The solver must be valid.
QvStatus evaluate(QvEntity solver, int frame, std::unordered_map<QvEntity, Math::Matrix4<double>>& matrices);

} // namespace Quorvel::AnimSystem
