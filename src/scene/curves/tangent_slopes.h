// The slope each tangent type gives a key, from the key's own tangent and its neighbours (the rules are listed
// with the types in tangent.h). Keys must be in ascending time order. Pure functions, no allocation.
#pragma once

#include "scene/curves/keyframe.h"

#include <cstddef>
#include <span>

namespace Quorvel::Curves {

enum class Side : std::int32_t {
    kIn = 0,
    kOut = 1,
};

// The slope in value per frame at keys[i] on that side, by the tangent of that side. For the types that shape a
// whole segment (step, step-next, sine, parabolic, log) the out side gives the slope of that shape as it leaves
// the key, 0 for the steps. A side without a neighbour has chord 0.
double tangentSlope(std::span<const Keyframe> keys, std::size_t i, Side side);

} // namespace Quorvel::Curves
