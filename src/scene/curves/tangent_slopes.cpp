#include "scene/curves/tangent_slopes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Quorvel::Curves {

namespace {

// ln(1 + (e - 1) u) runs from 0 to 1 over the segment; its slope is e - 1 at the start and (e - 1) / e at the end.
constexpr double kLogDepartureSlope = std::numbers::e - 1.0;
constexpr double kLogArrivalSlope = (std::numbers::e - 1.0) / std::numbers::e;

// The Fritsch-Carlson bound: cubic segments whose end slopes lie between 0 and three times the chord (in the
// chord's direction) stay within the values of their ends.
constexpr double kMonotoneSlopeLimit = 3.0;

struct Neighbourhood {
    bool hasPrevious{false};
    bool hasNext{false};
    double chordIn{0.0};
    double chordOut{0.0};
    double spanIn{0.0};
    double spanOut{0.0};
    double catmullRom{0.0};
};

Neighbourhood around(std::span<const Keyframe> keys, std::size_t i) {
    Neighbourhood n;
    const Keyframe& key = keys[i];
    if (i > 0 && key.time - keys[i - 1].time > 0.0) {
        n.hasPrevious = true;
        n.spanIn = key.time - keys[i - 1].time;
        n.chordIn = (key.value - keys[i - 1].value) / n.spanIn;
    }
    if (i + 1 < keys.size() && keys[i + 1].time - key.time > 0.0) {
        n.hasNext = true;
        n.spanOut = keys[i + 1].time - key.time;
        n.chordOut = (keys[i + 1].value - key.value) / n.spanOut;
    }
    if (n.hasPrevious && n.hasNext)
        n.catmullRom = (keys[i + 1].value - keys[i - 1].value) / (keys[i + 1].time - keys[i - 1].time);
    else
        n.catmullRom = n.hasPrevious ? n.chordIn : n.chordOut;
    return n;
}

// Chords of the same strict sign on both sides; a one-sided key never counts as a turn.
bool turnsOrLevels(const Neighbourhood& n) {
    if (!n.hasPrevious || !n.hasNext)
        return false;
    return !((n.chordIn > 0.0 && n.chordOut > 0.0) || (n.chordIn < 0.0 && n.chordOut < 0.0));
}

double autoSlope(const Neighbourhood& n) {
    return turnsOrLevels(n) ? 0.0 : n.catmullRom;
}

double clampedSlope(const Neighbourhood& n) {
    if (turnsOrLevels(n))
        return 0.0;
    if (!n.hasPrevious || !n.hasNext)
        return n.catmullRom;
    const double limit = kMonotoneSlopeLimit * std::min(std::abs(n.chordIn), std::abs(n.chordOut));
    return std::clamp(n.catmullRom, -limit, limit);
}

double easeSlope(const Neighbourhood& n) {
    if (!n.hasPrevious || !n.hasNext || turnsOrLevels(n))
        return 0.0;
    // A harmonic mean follows the smaller chord, which is what eases the curve towards a level neighbour; the
    // weights let unequal segment lengths count as the monotone cubic needs.
    const double w1 = 2.0 * n.spanOut + n.spanIn;
    const double w2 = n.spanOut + 2.0 * n.spanIn;
    return (w1 + w2) / (w1 / n.chordIn + w2 / n.chordOut);
}

double sideChord(const Neighbourhood& n, Side side) {
    return side == Side::kIn ? n.chordIn : n.chordOut;
}

double fixedSlope(const Tangent& tangent) {
    if (tangent.x == 0.0f)
        return 0.0;
    return static_cast<double>(tangent.y) / static_cast<double>(tangent.x);
}

} // namespace

double tangentSlope(std::span<const Keyframe> keys, std::size_t i, Side side) {
    const Tangent& tangent = side == Side::kIn ? keys[i].tanIn : keys[i].tanOut;
    const Neighbourhood n = around(keys, i);
    switch (tangent.type) {
    case TangentType::kFixed:
        return fixedSlope(tangent);
    case TangentType::kFlat:
    case TangentType::kStep:
    case TangentType::kStepNext:
    case TangentType::kSine:
    case TangentType::kParabolic:
        return 0.0;
    case TangentType::kSlow:
        return 0.5 * n.catmullRom;
    case TangentType::kFast:
        return 2.0 * n.catmullRom;
    case TangentType::kSmooth:
        return n.catmullRom;
    case TangentType::kClamped:
        return clampedSlope(n);
    case TangentType::kAuto:
        return autoSlope(n);
    case TangentType::kAutoMix:
        return 0.5 * (autoSlope(n) + easeSlope(n));
    case TangentType::kAutoEase:
        return easeSlope(n);
    case TangentType::kLog:
        return sideChord(n, side) * (side == Side::kIn ? kLogArrivalSlope : kLogDepartureSlope);
    case TangentType::kPlateau:
        return n.hasPrevious && n.hasNext ? clampedSlope(n) : 0.0;
    case TangentType::kGlobal:
    case TangentType::kLinear:
        break;
    }
    return sideChord(n, side);
}

} // namespace Quorvel::Curves
