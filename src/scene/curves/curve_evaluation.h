// The value of a keyframe curve at a time. Keys must be in ascending time order. Outside its keys the curve holds
// the nearest end key's value; an empty curve is 0. Between two keys k0 and k1 (k0.time <= t < k1.time, so at a
// key's time the key's own value holds, and of several keys at one time the last one does) the segment is:
// a straight line when k0 has linearInterpolation set; the shape of k0's out-tangent when that is kStep,
// kStepNext, kSine, kParabolic or kLog; otherwise the cubic Hermite through both values with k0's out-slope and
// k1's in-slope (tangent_slopes.h). No allocation.
#pragma once

#include "scene/curves/keyframe.h"

#include <span>

namespace Quorvel::Curves {

double evaluateCurve(std::span<const Keyframe> keys, double time);

} // namespace Quorvel::Curves
