// The small value records every subsystem shares: Euler rotations, axis-aligned boxes, axes and colours. Plain
// values, copied freely. Euler angles are radians and mean X first, then Y, then Z, about the parent axes.
#pragma once

#include <quorvel/math/fuzzy.h>
#include <quorvel/math/vector.h>

#include <cstdint>

// Three angles in radians plus the rotation-order field. The maths conversions ignore the order on input and write
// 0; the property system carries it along, so equality includes it.
struct QvEulerRotation : Quorvel::Math::Vector3<double> {
    std::uint16_t order{0};

    constexpr QvEulerRotation() = default;
    constexpr QvEulerRotation(double x, double y, double z) : Quorvel::Math::Vector3<double>{x, y, z} {}
    constexpr explicit QvEulerRotation(const Quorvel::Math::Vector3<double>& angles)
        : Quorvel::Math::Vector3<double>{angles} {}

    friend constexpr bool operator==(const QvEulerRotation&, const QvEulerRotation&) = default;
};

// Axis-aligned, with no empty flag: a box with min above max on an axis holds nothing there, which is how a box
// grown point by point starts (min at +infinity, max at -infinity).
struct QvBoundingBox {
    Quorvel::Math::Vector3<double> min;
    Quorvel::Math::Vector3<double> max;

    // Corners compared with the maths types' fuzzy equality.
    bool operator==(const QvBoundingBox& other) const {
        return Quorvel::Math::fuzzyEqual(min, other.min) && Quorvel::Math::fuzzyEqual(max, other.max);
    }
};

// Scoped: kX, kY and kZ are common enumerator names elsewhere in the engine.
enum class QvAxis : std::int32_t {
    kX = 0,
    kY = 1,
    kZ = 2,
};

// Linear colour channels in 0..1; alpha defaults to opaque, as colour properties do.
struct QvColor {
    float r{0.0f};
    float g{0.0f};
    float b{0.0f};
    float a{1.0f};

    friend constexpr bool operator==(const QvColor&, const QvColor&) = default;
};
