// Angles as distinct types, so that a radian value is never read as degrees by accident: Rad<T> and Deg<T> convert
// into each other implicitly and into their number type only explicitly. Also the constants pi<T>() and piHalf<T>().
#pragma once

#include <compare>

namespace Quorvel::Math {

// T is meant to be a floating-point type: with int the literal truncates to 3, and the
// degrees-to-radians factor 3 / 180 becomes 0.
template <class T> constexpr T pi() {
    return T(3.141592653589793238462643383279502884L);
}
template <class T> constexpr T piHalf() {
    return T(1.570796326794896619231321691639751442L);
}

// Declared ahead because Rad's converting constructor names Deg<T> before its definition.
template <class T> class Deg;

template <class T> class Rad {
public:
    constexpr Rad() = default;
    constexpr explicit Rad(T value) : _value{value} {}
    // Left implicit so a Deg fits wherever a Rad is expected: 90 degrees gives 90 * (pi / 180),
    // about 1.5708.
    constexpr Rad(Deg<T> degrees) : _value{T(degrees) * (pi<T>() / T(180))} {}

    // Explicit, so a raw radian number leaves the type only through a visible cast such as
    // T(angle).
    constexpr explicit operator T() const { return _value; }

    constexpr Rad operator-() const { return Rad{-_value}; }
    constexpr Rad& operator+=(Rad other) {
        _value += other._value;
        return *this;
    }
    constexpr Rad& operator-=(Rad other) {
        _value -= other._value;
        return *this;
    }
    constexpr Rad& operator*=(T factor) {
        _value *= factor;
        return *this;
    }
    constexpr Rad& operator/=(T divisor) {
        _value /= divisor;
        return *this;
    }

    // Mixing units here, as in Rad + Deg, is ambiguous, since Deg's own operator matches equally
    // well; convert one side first. The member += does accept a Deg.
    friend constexpr Rad operator+(Rad a, Rad b) { return a += b; }
    friend constexpr Rad operator-(Rad a, Rad b) { return a -= b; }
    friend constexpr Rad operator*(Rad a, T factor) { return a *= factor; }
    friend constexpr Rad operator*(T factor, Rad a) { return a *= factor; }
    friend constexpr Rad operator/(Rad a, T divisor) { return a /= divisor; }
    // The units cancel, so the result is a plain ratio: pi / (pi / 2) is 2.
    friend constexpr T operator/(Rad a, Rad b) { return a._value / b._value; }
    // Also supplies ==. Stored values are compared unwrapped, so 0 and 2 * pi differ, and a NaN is
    // unordered.
    friend constexpr auto operator<=>(Rad, Rad) = default;

private:
    T _value{};
};

template <class T> class Deg {
public:
    constexpr Deg() = default;
    constexpr explicit Deg(T value) : _value{value} {}
    // The inverse factor, about 57.2958; rounding means a round trip through Rad may not compare
    // equal.
    constexpr Deg(Rad<T> radians) : _value{T(radians) * (T(180) / pi<T>())} {}

    constexpr explicit operator T() const { return _value; }

    constexpr Deg operator-() const { return Deg{-_value}; }
    constexpr Deg& operator+=(Deg other) {
        _value += other._value;
        return *this;
    }
    constexpr Deg& operator-=(Deg other) {
        _value -= other._value;
        return *this;
    }
    constexpr Deg& operator*=(T factor) {
        _value *= factor;
        return *this;
    }
    constexpr Deg& operator/=(T divisor) {
        _value /= divisor;
        return *this;
    }

    friend constexpr Deg operator+(Deg a, Deg b) { return a += b; }
    friend constexpr Deg operator-(Deg a, Deg b) { return a -= b; }
    friend constexpr Deg operator*(Deg a, T factor) { return a *= factor; }
    friend constexpr Deg operator*(T factor, Deg a) { return a *= factor; }
    friend constexpr Deg operator/(Deg a, T divisor) { return a /= divisor; }
    friend constexpr T operator/(Deg a, Deg b) { return a._value / b._value; }
    friend constexpr auto operator<=>(Deg, Deg) = default;

private:
    // In degrees, never wrapped to one turn: 350 + 20 stays 370.
    T _value{};
};

} // namespace Quorvel::Math
