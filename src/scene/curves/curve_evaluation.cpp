/*
 * Finds the segment around the time by binary search, turns the time into a fraction u of it, and
 * shapes the rise between the two values. Shapes that depend on u alone are computed here; the
 * rest take end slopes from tangentSlope and go through hermite.
 */
#include "scene/curves/curve_evaluation.h"

#include "scene/curves/tangent_slopes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Quorvel::Curves {

namespace {

// Two parabolas that meet at 0.5 with equal slope: u 0.25 gives 0.125 and u 0.75 gives 0.875.
double parabolicBlend(double u) {
    if (u < 0.5)
        return 2.0 * u * u;
    const double rest = 1.0 - u;
    return 1.0 - 2.0 * rest * rest;
}

} // namespace

double evaluateCurve(std::span<const Keyframe> keys, double time) {
    if (keys.empty())
        return 0.0;
    // The first key after the time ends the segment, which makes the curve take each key's value from its time on.
    const auto after =
        std::upper_bound(keys.begin(), keys.end(), time, [](double t, const Keyframe& key) { return t < key.time; });
    if (after == keys.begin())
        return keys.front().value;
    if (after == keys.end())
        return keys.back().value;

    const std::size_t i1 = static_cast<std::size_t>(after - keys.begin());
    const Keyframe& k0 = keys[i1 - 1];
    const Keyframe& k1 = keys[i1];
    // Never zero: the search puts k0 at or before the time and k1 strictly after it, so u stays
    // below 1.
    const double dt = k1.time - k0.time;
    const double u = (time - k0.time) / dt;
    const double rise = k1.value - k0.value;

    if (k0.linearInterpolation)
        return k0.value + rise * u;
    switch (k0.tanOut.type) {
    case TangentType::kStep:
        return k0.value;
    case TangentType::kStepNext:
        return u > 0.0 ? k1.value : k0.value;
    case TangentType::kSine:
        return k0.value + rise * 0.5 * (1.0 - std::cos(std::numbers::pi * u));
    case TangentType::kParabolic:
        return k0.value + rise * parabolicBlend(u);
    case TangentType::kLog:
        return k0.value + rise * std::log1p((std::numbers::e - 1.0) * u);
    default:
        break;
    }
    return hermite(k0.value, k1.value, tangentSlope(keys, i1 - 1, Side::kOut), tangentSlope(keys, i1, Side::kIn), dt,
                   u);
}

} // namespace Quorvel::Curves
