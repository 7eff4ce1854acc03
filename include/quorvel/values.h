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

    // The GUI's packed colour, red in the low byte and alpha in the top byte. Each channel alone: not above 0
    // (NaN included) gives 0, not below 1 gives 255, anything between truncates value x 255.
    static std::uint32_t toHex(const QvColor& color) {
        auto channel = [](float v) -> std::uint32_t {
            if (!(v > 0.0f))
                return 0u;
            if (v >= 1.0f)
                return 255u;
            return static_cast<std::uint32_t>(v * 255.0f);
        };
        return channel(color.r) | channel(color.g) << 8 | channel(color.b) << 16 | channel(color.a) << 24;
    }

    // The colour with its HSV value multiplied by the factor (at most 1), opaque whatever its alpha was.
    QvColor _multHelper(float factor) const {
        const float maximum = r > g ? (r > b ? r : b) : (g > b ? g : b);
        const float minimum = r < g ? (r < b ? r : b) : (g < b ? g : b);
        const float delta = maximum - minimum;
        float hue = 0.0f;
        if (delta != 0.0f) {
            const float k = 60.0f / delta;
            if (maximum == r)
                hue = (g - b) * k + (g < b ? 360.0f : 0.0f);
            else if (maximum == g)
                hue = (b - r) * k + 120.0f;
            else
                hue = (r - g) * k + 240.0f;
        }
        const float saturation = maximum == 0.0f ? 0.0f : delta / maximum;
        float value = maximum * factor;
        value = value < 1.0f ? value : 1.0f;
        const float sector = hue / 60.0f;
        const int index = static_cast<int>(sector) % 6;
        const float fraction = sector - static_cast<float>(static_cast<int>(sector));
        const float p = value * (1.0f - saturation);
        const float q = value * (1.0f - saturation * fraction);
        const float t = value * (1.0f - saturation * (1.0f - fraction));
        switch (index) {
        case 0:
            return {value, t, p, 1.0f};
        case 1:
            return {q, value, p, 1.0f};
        case 2:
            return {p, value, t, 1.0f};
        case 3:
            return {p, q, value, 1.0f};
        case 4:
            return {t, p, value, 1.0f};
        default:
            return {value, p, q, 1.0f};
        }
    }
};
