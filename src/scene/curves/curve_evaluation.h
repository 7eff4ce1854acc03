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

// The cubic Hermite from v0 to v1 over a segment of dt frames with end slopes m0 and m1 (per frame), at u from 0 to
// 1. Value is double or a vector type.
template <class Value>
Value hermite(const Value& v0, const Value& v1, const Value& m0, const Value& m1, double dt, double u) {
    const double u2 = u * u;
    const double u3 = u2 * u;
    return (2.0 * u3 - 3.0 * u2 + 1.0) * v0 + (u3 - 2.0 * u2 + u) * dt * m0 + (3.0 * u2 - 2.0 * u3) * v1 +
           (u3 - u2) * dt * m1;
}

} // namespace Quorvel::Curves
