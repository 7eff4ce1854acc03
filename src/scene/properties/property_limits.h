// The limits a template gives a numeric property ("min" and "max"), and the one rule every write follows: a value
// outside them is clamped to the nearest limit, with a warning on the Properties channel that names the property,
// the value given and the one kept. Reads, connections and the kinds' own clamps are untouched; a NaN is left to
// the kinds, which refuse it where they read it.
#pragma once

#include <array>
#include <cstddef>
#include <limits>

struct QvProperty;

// Per component: one for a single number, three for a triple, four for a colour (a single number in the template
// holds for every component). A missing bound is the infinity on its side.
struct QvPropertyLimits {
    static constexpr double kNone = std::numeric_limits<double>::infinity();
    std::array<double, 4> minimum{-kNone, -kNone, -kNone, -kNone};
    std::array<double, 4> maximum{kNone, kNone, kNone, kNone};
};

namespace Quorvel::Properties {

// Clamps the property's current value into its limits; nothing for a property without limits. True when the value
// changed, after the warning.
bool clampToLimits(QvProperty& property);

} // namespace Quorvel::Properties
