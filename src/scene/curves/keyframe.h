// One key of a keyframe curve. Times are in frames. A curve keeps its keys in ascending time order with each key's
// index equal to its position. quaternionW belongs to quaternion-valued curves and is carried along untouched by
// the scalar evaluation; linearInterpolation makes the segment that starts at the key a straight line whatever the
// tangents say.
#pragma once

#include "records/tangent.h"

#include <cstdint>

namespace Quorvel::Curves {

// Two key times closer than this are the same time for matching and inserting keys.
inline constexpr double kKeyTimeTolerance = 1e-6;

struct Keyframe {
    double time{0.0};
    double value{0.0};
    std::int32_t index{0};
    Tangent tanIn{};
    Tangent tanOut{};
    double quaternionW{1.0};
    bool linearInterpolation{false};

    friend constexpr bool operator==(const Keyframe&, const Keyframe&) = default;
};

// Whether a key's time, value and tangents are all finite: a key that is not would be kept and make the segments
// on either side of it, which read its value and tangents, evaluate to no number.
bool isFiniteKey(double time, double value, const Tangent& tanIn, const Tangent& tanOut);
bool isFiniteTangent(const Tangent& tangent);

} // namespace Quorvel::Curves
