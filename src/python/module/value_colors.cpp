// Color (four floats; only red, green and blue have an index), ColorHsv and Euler (three angles in radians and a
// rotation order that Python does not see) of quorvelc.types. A tuple of three numbers converts to a Color or an
// Euler wherever one is expected.
#include "python/module/bound_types.h"
#include "python/module/value_classes.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Quorvel::PythonModule {

namespace {

// The float nearest 1/255: what one byte of a packed colour is worth.
constexpr float kByteToUnit = 0.003921569f;

// Fills the already created Color, Euler and ColorHsv classes with constructors, fields, indexing
// and conversions. Packed colours hold red in the lowest byte and alpha in the highest, so
// 0xff0000ff unpacks to opaque red. toHsv and fromHsv are each other's inverse for ordinary
// colours, apart from alpha, which HSV does not carry. The tuple constructors also serve the
// implicit conversions registered at the end of each member function.
QvColor fromHex(std::uint32_t packed) {
    const auto channel = [packed](int shift) { return static_cast<float>((packed >> shift) & 0xffu) * kByteToUnit; };
    return {channel(0), channel(8), channel(16), channel(24)};
}

// The largest channel picks a 120 degree stretch of the colour wheel and the difference of the
// other two shifts the hue within it. For (1, 0, 0.5) delta is 1 and red is largest, so the hue is
// 60 * -0.5 + 360 = 330.
ColorHsv toHsv(const QvColor& c) {
    const float max = std::max({c.r, c.g, c.b});
    const float min = std::min({c.r, c.g, c.b});
    const float delta = max - min;
    ColorHsv hsv;
    hsv.value = max;
    // Black has max 0, which would otherwise be a division by zero.
    hsv.saturation = max == 0.0f ? 0.0f : delta / max;
    // Greys have no hue and would divide by zero below. The exact comparisons that follow are
    // sound because max is a copy of one of the channels. On a tie the earlier branch wins with
    // the same result: (1, 1, 0) gives 60 by red's formula and by green's.
    if (delta == 0.0f)
        hsv.hue = 0.0f;
    else if (max == c.r)
        hsv.hue = 60.0f * (c.g - c.b) / delta + (c.g < c.b ? 360.0f : 0.0f);
    else if (max == c.g)
        hsv.hue = 120.0f + 60.0f * (c.b - c.r) / delta;
    else
        hsv.hue = 240.0f + 60.0f * (c.r - c.g) / delta;
    return hsv;
}

// Saturation and value are used as given, without clamping, and alpha is set to 1.
QvColor fromHsv(float hue, float saturation, float value) {
    // Wraps any finite hue into one turn: -30 becomes 330 and 360 becomes 0.
    hue -= 360.0f * std::floor(hue / 360.0f);
    const float h = hue / 60.0f;
    // A tiny negative hue can round up to exactly 360 in the wrap, making h 6; the remainder
    // brings it back to sector 0.
    const int sector = static_cast<int>(h) % 6;
    const float f = h - static_cast<float>(static_cast<int>(h));
    // p is the lowest channel, q falls across a sector and t rises. For hue 330 with saturation
    // and value 1, h is 5.5, the sector 5, f 0.5, p 0 and q 0.5, which returns (1, 0, 0.5).
    const float p = value * (1.0f - saturation);
    const float q = value * (1.0f - f * saturation);
    const float t = value * (1.0f - (1.0f - f) * saturation);
    switch (sector) {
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

// Returns a reference so that __getitem__ and __setitem__ share one bounds check. pybind11 turns
// out_of_range into IndexError, which also ends Python's iteration by index: tuple(color) has
// three items, without alpha.
float& channel(QvColor& c, std::size_t index) {
    switch (index) {
    case 0:
        return c.r;
    case 1:
        return c.g;
    case 2:
        return c.b;
    default:
        throw std::out_of_range("Index out of range");
    }
}

// Turns a failed cast into a TypeError that names the target type. During an implicit conversion
// pybind11 clears that error and treats the argument as not matching.
template <class T> T numberAt(const py::tuple& items, std::size_t i, const char* what) {
    try {
        return items[i].cast<T>();
    } catch (const py::cast_error&) {
        throw py::type_error(std::string("expected a tuple of three numbers for ") + what);
    }
}

QvColor colorFromTuple(const py::tuple& items) {
    // Checked before any item is read, so a short tuple gets this message and not an index error.
    // A four-item tuple is refused as well; alpha needs the four-number constructor.
    if (items.size() != 3)
        throw py::type_error("expected a tuple of three numbers for Color");
    return {numberAt<float>(items, 0, "Color"), numberAt<float>(items, 1, "Color"), numberAt<float>(items, 2, "Color"),
            1.0f};
}

QvEulerRotation eulerFromTuple(const py::tuple& items) {
    if (items.size() != 3)
        throw py::type_error("expected a tuple of three numbers for Euler");
    return {numberAt<double>(items, 0, "Euler"), numberAt<double>(items, 1, "Euler"),
            numberAt<double>(items, 2, "Euler")};
}

void colorMembers(py::class_<QvColor>& cls) {
    cls.def(py::init([](float r, float g, float b) { return QvColor{r, g, b, 1.0f}; }), "Constructor");
    cls.def(py::init([](float r, float g, float b, float a) { return QvColor{r, g, b, a}; }), "Constructor");
    cls.def(
        "__mul__", [](const QvColor& c, float factor) { return c._multHelper(factor); }, py::is_operator());
    cls.def(
        "__repr__",
        [](const QvColor& c) {
            return joinNumbers(std::array<float, 4>{c.r, c.g, c.b, c.a}, 4);
        },
        "Color representation");
    cls.def(py::init(&colorFromTuple), "Construct from a tuple");
    cls.def_readwrite("r", &QvColor::r, "R component");
    cls.def_readwrite("g", &QvColor::g, "G component");
    cls.def_readwrite("b", &QvColor::b, "B component");
    cls.def_readwrite("a", &QvColor::a, "A component");
    cls.def("toHex", &QvColor::toHex);
    cls.def_static("fromHex", &fromHex);
    cls.def("toHsv", &toHsv, "Return the hue, saturation and value of this color");
    // Two overloads share the name: one takes a ColorHsv, the other three separate numbers.
    cls.def_static(
        "fromHsv", [](const ColorHsv& hsv) { return fromHsv(hsv.hue, hsv.saturation, hsv.value); },
        "Return color from hue, saturation and value");
    cls.def_static("fromHsv", &fromHsv, "Return color from hue, saturation and value");
    cls.def(
        "__setitem__", [](QvColor& c, std::size_t index, float value) { channel(c, index) = value; },
        "Set a value at given index");
    cls.def(
        "__getitem__", [](QvColor& c, std::size_t index) { return channel(c, index); }, "Value at given index");
    // Works by calling Color(tuple), so it depends on the tuple constructor above.
    py::implicitly_convertible<py::tuple, QvColor>();
}

void eulerMembers(py::class_<QvEulerRotation>& cls) {
    cls.def(py::init([](const QvEulerRotation& other) { return other; }), "Constructor");
    cls.def(py::init([](double x, double y, double z) { return QvEulerRotation{x, y, z}; }), "Constructor");
    cls.def(py::init(&eulerFromTuple), "Construct from a tuple");
    const char* names[] = {"x", "y", "z"};
    const char* docs[] = {"X component", "Y component", "Z component"};
    // The lambdas capture i by value because they outlive the loop.
    for (std::size_t i = 0; i < 3; ++i)
        cls.def_property(
            names[i], [i](const QvEulerRotation& e) { return e[i]; },
            [i](QvEulerRotation& e, double value) { e[i] = value; }, docs[i]);
    cls.def(
        "__repr__", [](const QvEulerRotation& e) { return joinNumbers(e, 3); }, "Object representation");
    cls.def(
        "__setitem__",
        [](QvEulerRotation& e, std::size_t index, double value) {
            // The index is unsigned, so a negative Python index fails conversion with TypeError
            // before this check is reached.
            if (index >= 3)
                throw std::out_of_range("Index out of range");
            e[index] = value;
        },
        "Set a value at given index");
    cls.def(
        "__getitem__",
        [](const QvEulerRotation& e, std::size_t index) {
            if (index >= 3)
                throw std::out_of_range("Index out of range");
            return e[index];
        },
        "Value at given index");
    py::implicitly_convertible<py::tuple, QvEulerRotation>();
}

} // namespace

void initValueColors(ValueClasses& classes) {
    colorMembers(classes.color);
    eulerMembers(classes.euler);
    // All three values are required and none is range-checked; a hue outside one turn is wrapped
    // only when fromHsv uses it.
    classes.colorHsv.def(py::init([](float hue, float saturation, float value) {
                             return ColorHsv{hue, saturation, value};
                         }),
                         "Construct from values");
    classes.colorHsv.def_readwrite("hue", &ColorHsv::hue, "Hue component");
    classes.colorHsv.def_readwrite("saturation", &ColorHsv::saturation, "Saturation component");
    classes.colorHsv.def_readwrite("value", &ColorHsv::value, "Value component");
}

} // namespace Quorvel::PythonModule
