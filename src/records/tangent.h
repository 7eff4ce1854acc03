// Tangent types and the tangent record of a key. Every type is a rule of our own for the slope or the shape that
// a key gives the curve on one side; the curve is a cubic Hermite segment between two keys unless the start key's
// out-tangent names a shape of its own. Slopes are in value per frame; "chord" is the slope of the straight line to
// the neighbouring key on that side and "Catmull-Rom" is (v[i+1] - v[i-1]) / (t[i+1] - t[i-1]), or the one chord
// there is at an end of the curve. A neighbour at exactly the key's time is a jump and counts as no neighbour.
#pragma once

#include <cstdint>

namespace Quorvel::Curves {

enum class TangentType : std::int32_t {
    // The engine's default tangent, which is kLinear: there is no global setting to defer to.
    kGlobal = 0,
    // The slope y / x of the tangent's own direction; a zero x gives a flat tangent.
    kFixed = 1,
    // The chord on that side: two linear keys are joined by a straight line.
    kLinear = 2,
    kFlat = 3,
    // As an out-tangent the value holds until the next key's time; as an in-tangent it is flat.
    kStep = 4,
    // Half the Catmull-Rom slope: the value changes slowly near the key.
    kSlow = 5,
    // Twice the Catmull-Rom slope: the value changes quickly near the key.
    kFast = 6,
    kSmooth = 7,
    // Catmull-Rom, flat where the key is a local extremum or level with a neighbour, and at most three times the
    // smaller adjacent chord, so that a curve of clamped keys never leaves the range of its neighbouring keys.
    kClamped = 8,
    // Catmull-Rom, flat where the key is a local extremum or level with a neighbour.
    kAuto = 9,
    // The mean of the kAuto and kAutoEase slopes.
    kAutoMix = 10,
    // The weighted harmonic mean of the two chords (the monotone cubic slope), flat at extrema and at both ends of
    // the curve: the value eases into and out of every turn.
    kAutoEase = 11,
    // As an out-tangent the segment follows the half cosine v0 + (v1 - v0) (1 - cos(pi u)) / 2, which leaves and
    // arrives flat; as an in-tangent it is flat, the slope of that shape on arrival.
    kSine = 12,
    // As an out-tangent the segment accelerates evenly to its middle and decelerates evenly after it:
    // v0 + (v1 - v0) 2u^2 up to u = 1/2, v1 - (v1 - v0) 2(1 - u)^2 after it; as an in-tangent it is flat.
    kParabolic = 13,
    // As an out-tangent the segment follows v0 + (v1 - v0) ln(1 + (e - 1) u), fast at the start and slowing; as an
    // in-tangent it is (e - 1) / e times the chord, the slope of that shape on arrival.
    kLog = 14,
    // As kClamped, and flat at the first and the last key of the curve.
    kPlateau = 15,
    // As an out-tangent the value takes the next key's value as soon as the key's time has passed; as an
    // in-tangent it is flat.
    kStepNext = 16,
};

// Type values outside the list above are read as kGlobal.
struct Tangent {
    TangentType type{TangentType::kLinear};
    float x{0.0f};
    float y{0.0f};

    friend constexpr bool operator==(const Tangent&, const Tangent&) = default;
};

} // namespace Quorvel::Curves
