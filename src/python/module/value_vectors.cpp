// The vector classes of quorvelc.types over the core's vector types: Vector (three doubles), VectorF (three
// floats), Vector2, Vector2f, Vector2i and Vector4. Values cross by copy; only the in-place operators change an
// instance, and they give that same instance back (except Vector2i's division, whose in-place form rebinds the
// name). Equality is the maths types' fuzzy one; the classes hash by identity.
#include "python/module/bound_types.h"
#include "python/module/value_classes.h"

#include <quorvel/math/fuzzy.h>

#include <imgui/imgui.h>

#include <climits>
#include <stdexcept>

namespace Quorvel::PythonModule {

namespace {

using Math::Vector;

// Needs exactly N items, each convertible to T. Integers are fine for the floating-point vectors,
// but a float is not cut down to int: Vector2i((1.5, 2)) raises TypeError.
template <std::size_t N, class T> Vector<N, T> fromTuple(const py::tuple& items) {
    if (items.size() != N)
        throw py::type_error("expected a tuple of " + std::to_string(N) + " numbers");
    Vector<N, T> v;
    try {
        // A cast may fail after some components are already set; the half-filled v is local and is
        // dropped with the exception.
        for (std::size_t i = 0; i < N; ++i)
            v[i] = items[i].cast<T>();
    } catch (const py::cast_error&) {
        throw py::type_error("expected a tuple of " + std::to_string(N) + " numbers");
    }
    return v;
}

// Returns a reference, so the same check serves both __getitem__ and __setitem__. pybind11 turns
// std::out_of_range into IndexError, which also ends Python's iteration over the components. A
// negative index does not convert to size_t and raises TypeError.
template <std::size_t N, class T> T& component(Vector<N, T>& v, std::size_t index) {
    if (index >= N)
        throw std::out_of_range("Index out of range");
    return v[index];
}

// The constructors and members every vector class has: the tuple constructor, components by name and index, and
// the text form.
template <std::size_t N, class T, class Class> void commonMembers(Class& cls) {
    using V = Vector<N, T>;
    cls.def(py::init(&fromTuple<N, T>), "Construct from a tuple");
    // The first N names are used, so N may be at most 4; a longer vector would read past both
    // arrays.
    const char* names[] = {"x", "y", "z", "w"};
    const char* docs[] = {"X component", "Y component", "Z component", nullptr};
    for (std::size_t i = 0; i < N; ++i) {
        // The lambdas outlive this loop inside the Python properties, so they must capture i by
        // value; a reference would dangle.
        auto get = [i](const V& v) { return v[i]; };
        auto set = [i](V& v, T value) { v[i] = value; };
        // Only w has no docstring. It is marked with nullptr and registered through the form
        // without one.
        if (docs[i] != nullptr)
            cls.def_property(names[i], get, set, docs[i]);
        else
            cls.def_property(names[i], get, set);
    }
    cls.def(
        "__repr__", [](const V& v) { return joinNumbers(v, N); }, "Object representation");
    cls.def(
        "__setitem__", [](V& v, std::size_t index, T value) { component(v, index) = value; },
        "Set a value at given index");
    // Takes V& and not const V& only because component does. The value returned to Python is a
    // copy of the number.
    cls.def(
        "__getitem__", [](V& v, std::size_t index) { return component(v, index); }, "Value at given index");
}

// The sixteen operators of the floating-point vectors, in the order scripts have always seen them.
template <std::size_t N, class T, class Class> void fullOperators(Class& cls) {
    using V = Vector<N, T>;
    cls.def(
        "__eq__", [](const V& a, const V& b) { return Math::fuzzyEqual(a, b); }, py::is_operator(),
        "Equality comparison");
    cls.def(
        "__ne__", [](const V& a, const V& b) { return !Math::fuzzyEqual(a, b); }, py::is_operator(),
        "Non-equality comparison");
    // Returns the Python object it was given, so that after a = v, the statement a += w also
    // changes what v shows. Returning a V& would give the name a copy instead.
    cls.def(
        "__iadd__",
        [](py::object self, const V& other) {
            self.cast<V&>() += other;
            return self;
        },
        py::is_operator(), "Add and assign a vector");
    cls.def(
        "__add__", [](const V& a, const V& b) { return a + b; }, py::is_operator(), "Add a vector");
    cls.def(
        "__isub__",
        [](py::object self, const V& other) {
            self.cast<V&>() -= other;
            return self;
        },
        py::is_operator(), "Subtract and assign a vector");
    cls.def(
        "__sub__", [](const V& a, const V& b) { return a - b; }, py::is_operator(), "Subtract a vector");
    // The scalar form is registered before the vector form under the same name. A vector operand
    // does not convert to T, so pybind11 passes over this overload and reaches the component-wise
    // one.
    cls.def(
        "__imul__",
        [](py::object self, T factor) {
            self.cast<V&>() *= factor;
            return self;
        },
        py::is_operator(), "Multiply with a scalar and assign");
    cls.def(
        "__mul__", [](const V& a, T factor) { return a * factor; }, py::is_operator(), "Multiply with a scalar");
    cls.def(
        "__itruediv__",
        [](py::object self, T divisor) {
            self.cast<V&>() /= divisor;
            return self;
        },
        py::is_operator(), "Divide with a scalar and assign");
    cls.def(
        "__truediv__", [](const V& a, T divisor) { return a / divisor; }, py::is_operator(), "Divide with a scalar");
    cls.def(
        "__imul__",
        [](py::object self, const V& other) {
            self.cast<V&>() *= other;
            return self;
        },
        py::is_operator(), "Multiply a vector component-wise and assign");
    // Not a dot product: (1, 2, 3) * (4, 5, 6) is (4, 10, 18), whereas dot of the same vectors
    // gives 32.
    cls.def(
        "__mul__", [](const V& a, const V& b) { return a * b; }, py::is_operator(), "Multiply a vector component-wise");
    cls.def(
        "__itruediv__",
        [](py::object self, const V& other) {
            self.cast<V&>() /= other;
            return self;
        },
        py::is_operator(), "Divide a vector component-wise and assign");
    cls.def(
        "__truediv__", [](const V& a, const V& b) { return a / b; }, py::is_operator(),
        "Divide a vector component-wise");
    // Called for 2.0 * v after the float has declined the operation. Python passes the vector
    // first, so the parameters are in the reverse of the written order.
    cls.def(
        "__rmul__", [](const V& a, T factor) { return factor * a; }, py::is_operator(),
        "Multiply a scalar with a vector");
    // The order of the operands matters here: 1.0 / v divides 1.0 by each component, so (2, 4, 5)
    // gives (0.5, 0.25, 0.2).
    cls.def(
        "__rtruediv__", [](const V& a, T dividend) { return dividend / a; }, py::is_operator(),
        "Divide a vector with a scalar and invert");
}

// Only for three components, and shared by the double and the float class. The default 1.0 is
// stored as a Python float and converted to T at the call, so it fits both.
template <class T, class Class> void axisFunctions(Class& cls) {
    using V = Vector<3, T>;
    cls.def_static(
        "x_axis", [](T length) { return V::xAxis(length); }, py::arg("length") = 1.0,
        "Vector in a direction of X axis (right)");
    cls.def_static(
        "y_axis", [](T length) { return V::yAxis(length); }, py::arg("length") = 1.0,
        "Vector in a direction of Y axis (up)");
    cls.def_static(
        "z_axis", [](T length) { return V::zAxis(length); }, py::arg("length") = 1.0,
        "Vector in a direction of Z axis (backward)");
    // The scale has no default, unlike the length of the axis functions above, so calling this
    // without an argument raises TypeError.
    cls.def_static(
        "x_scale", [](T scale) { return V::xScale(scale); }, py::arg("scale"),
        "Scaling vector in a direction of X axis (width)");
    cls.def_static(
        "y_scale", [](T scale) { return V::yScale(scale); }, py::arg("scale"),
        "Scaling vector in a direction of Y axis (height)");
    cls.def_static(
        "z_scale", [](T scale) { return V::zScale(scale); }, py::arg("scale"),
        "Scaling vector in a direction of Z axis (depth)");
}

// Vector2i arithmetic in 64 bits, so that a result outside the 32-bit range is reported instead of wrapping (or
// being undefined behaviour, as a signed overflow in C++ is).
int checkedComponent(long long value) {
    // The test has to come before the cast, which would lose the excess. 2147483647 + 1 arrives as
    // 2147483648 and raises OverflowError in Python.
    if (value < INT_MIN || value > INT_MAX)
        throw std::overflow_error("Vector2i component out of the 32-bit range");
    return static_cast<int>(value);
}

// Widens both operands before op runs, so op itself works in 64 bits. Even the largest product,
// INT_MIN times INT_MIN, is 2 to the power of 62 and fits. Both components are checked before a
// result exists, so an overflow in y never leaves a half-updated vector.
template <class Op> Math::Vector2i componentWise(const Math::Vector2i& a, const Math::Vector2i& b, Op op) {
    return {checkedComponent(op(static_cast<long long>(a.x()), static_cast<long long>(b.x()))),
            checkedComponent(op(static_cast<long long>(a.y()), static_cast<long long>(b.y())))};
}

// A zero in either component refuses the whole division, since an integer division by zero is
// undefined in C++. The quotients differ from Python's // for negative numbers: (-7, 7) / (2, 2)
// is (-3, 3), while -7 // 2 is -4.
Math::Vector2i divided(const Math::Vector2i& a, const Math::Vector2i& b) {
    if (b.x() == 0 || b.y() == 0) {
        // pybind11 has no exception class of its own for ZeroDivisionError. The Python error has
        // to be set first, because error_already_set picks up the pending one when it is
        // constructed.
        PyErr_SetString(PyExc_ZeroDivisionError, "division by zero");
        throw py::error_already_set();
    }
    // C++ integer division truncates toward zero; INT_MIN / -1 is the one quotient that leaves the range.
    return componentWise(a, b, [](long long x, long long y) { return x / y; });
}

// Has its own operators instead of fullOperators, because its arithmetic must pass through
// checkedComponent and its division through divided.
void vector2iMembers(py::class_<Math::Vector2i>& cls) {
    using V = Math::Vector2i;
    cls.def(py::init([](int value) { return V{value}; }), "Constructor");
    cls.def(py::init([](int x, int y) { return V{x, y}; }), "Constructor");
    commonMembers<2, int>(cls);
    // Uses the integer type's own comparison, not the fuzzyEqual of the floating-point vectors.
    cls.def(
        "__eq__", [](const V& a, const V& b) { return a == b; }, py::is_operator(), "Equality comparison");
    cls.def(
        "__ne__", [](const V& a, const V& b) { return a != b; }, py::is_operator(), "Non-equality comparison");
    // These take long long, so the operation is not narrowed before the range check. The bound
    // functions capture them by value, as they are called long after this function has returned.
    const auto plus = [](long long x, long long y) { return x + y; };
    const auto minus = [](long long x, long long y) { return x - y; };
    const auto times = [](long long x, long long y) { return x * y; };
    cls.def(
        "__iadd__",
        [plus](py::object self, const V& other) {
            V& v = self.cast<V&>();
            // The new value is complete before it is assigned. If a component overflows, the
            // exception leaves v as it was.
            v = componentWise(v, other, plus);
            return self;
        },
        py::is_operator(), "Add and assign a vector");
    cls.def(
        "__add__", [plus](const V& a, const V& b) { return componentWise(a, b, plus); }, py::is_operator(),
        "Add a vector");
    cls.def(
        "__isub__",
        [minus](py::object self, const V& other) {
            V& v = self.cast<V&>();
            v = componentWise(v, other, minus);
            return self;
        },
        py::is_operator(), "Subtract and assign a vector");
    cls.def(
        "__sub__", [minus](const V& a, const V& b) { return componentWise(a, b, minus); }, py::is_operator(),
        "Subtract a vector");
    // A scalar is spread over both components and handled as a vector: (3, 4) *= 2 computes (3, 4)
    // * (2, 2) = (6, 8). The factor must be an integer; 1.5 fits neither overload and ends in a
    // TypeError.
    cls.def(
        "__imul__",
        [times](py::object self, int factor) {
            V& v = self.cast<V&>();
            v = componentWise(v, V{factor}, times);
            return self;
        },
        py::is_operator(), "Multiply with a scalar and assign");
    cls.def(
        "__mul__", [times](const V& a, int factor) { return componentWise(a, V{factor}, times); }, py::is_operator(),
        "Multiply with a scalar");
    cls.def(
        "__imul__",
        [times](py::object self, const V& other) {
            V& v = self.cast<V&>();
            v = componentWise(v, other, times);
            return self;
        },
        py::is_operator(), "Multiply a vector component-wise and assign");
    cls.def(
        "__mul__", [times](const V& a, const V& b) { return componentWise(a, b, times); }, py::is_operator(),
        "Multiply a vector component-wise");
    // The factor may stand second here although it was written first, because the product does not
    // depend on the order.
    cls.def(
        "__rmul__", [times](const V& a, int factor) { return componentWise(a, V{factor}, times); }, py::is_operator(),
        "Multiply a scalar with a vector");
    // The result is again a Vector2i although the operator is Python's true division: (7, 9) / 2
    // is (3, 4).
    cls.def(
        "__truediv__", [](const V& a, int d) { return divided(a, V{d}); }, py::is_operator());
    cls.def(
        "__truediv__", [](const V& a, const V& b) { return divided(a, b); }, py::is_operator());
    // Returns a new vector and leaves its operand alone. With a and b both naming (8, 6), a /= 2
    // makes a the new (4, 3) while b still shows (8, 6).
    cls.def(
        "__itruediv__", [](const V& a, int d) { return divided(a, V{d}); }, py::is_operator());
    cls.def(
        "__itruediv__", [](const V& a, const V& b) { return divided(a, b); }, py::is_operator());
}

} // namespace

// Fills class objects that were created beforehand. Within each class the constructors are tried
// in the order of registration, first without and then with implicit conversions, so a new one has
// to be placed with the existing ones in mind.
void initValueVectors(ValueClasses& classes) {
    auto& vector = classes.vector;
    vector.def(py::init([](const Math::Vector3f& v) { return Math::Vector3d{v}; }), "Constructor");
    vector.def(py::init([](const Math::Vector3d& v) { return v; }), "Constructor");
    // Carries over just the three numbers of the rotation; they are not converted in any way.
    vector.def(py::init([](const QvEulerRotation& e) { return Math::Vector3d{e.x(), e.y(), e.z()}; }), "Constructor");
    vector.def(py::init([](double x, double y, double z) { return Math::Vector3d{x, y, z}; }), "Constructor");
    // One number fills all three components: Vector(2) is (2, 2, 2).
    vector.def(py::init([](double value) { return Math::Vector3d{value}; }), "Constructor");
    axisFunctions<double>(vector);
    commonMembers<3, double>(vector);
    vector.def("dot", [](const Math::Vector3d& a, const Math::Vector3d& b) { return Math::dot(a, b); });
    vector.def("cross", [](const Math::Vector3d& a, const Math::Vector3d& b) { return Math::cross(a, b); });
    vector.def(
        "__neg__", [](const Math::Vector3d& v) { return -v; }, py::is_operator());
    fullOperators<3, double>(vector);
    vector.def("normalized", [](const Math::Vector3d& v) { return v.normalized(); });
    vector.def("length", [](const Math::Vector3d& v) { return v.length(); });
    // Comes after fullOperators, which registers __eq__; pybind11 would otherwise leave the class
    // with __hash__ set to None. Vectors that compare equal can still be separate keys of a dict.
    keepIdentityHash(vector);

    auto& vectorF = classes.vectorF;
    vectorF.def(py::init([](float x, float y, float z) { return Math::Vector3f{x, y, z}; }), "Constructor");
    vectorF.def(py::init([](float value) { return Math::Vector3f{value}; }), "Constructor");
    // The tuple constructor comes before the one from Vector, which is also the implicit conversion.
    commonMembers<3, float>(vectorF);
    // Narrows each component to single precision, so 16777217.0 becomes 16777216.0.
    vectorF.def(py::init([](const Math::Vector3d& v) { return Math::Vector3f{v}; }));
    axisFunctions<float>(vectorF);
    fullOperators<3, float>(vectorF);
    keepIdentityHash(vectorF);
    // Lets a Vector stand wherever a VectorF is expected, by calling the VectorF constructor with
    // it. In vf + v the Vector is converted first and the sum is a VectorF, with the precision of
    // float.
    py::implicitly_convertible<Math::Vector3d, Math::Vector3f>();

    auto& vector2 = classes.vector2;
    vector2.def(py::init([](double x, double y) { return Math::Vector2d{x, y}; }), "Constructor");
    vector2.def(py::init([](double value) { return Math::Vector2d{value}; }), "Constructor");
    // Widens the two floats to double, which is exact.
    vector2.def_static("fromImVec2", [](const ImVec2& v) { return Math::Vector2d{v.x, v.y}; });
    vector2.def(
        "normalized", [](const Math::Vector2d& v) { return v.normalized(); }, "Normalized vector");
    commonMembers<2, double>(vector2);
    fullOperators<2, double>(vector2);
    keepIdentityHash(vector2);

    auto& vector2f = classes.vector2f;
    vector2f.def(py::init([](float x, float y) { return Math::Vector2f{x, y}; }), "Constructor");
    vector2f.def(py::init([](float value) { return Math::Vector2f{value}; }), "Constructor");
    commonMembers<2, float>(vector2f);
    fullOperators<2, float>(vector2f);
    keepIdentityHash(vector2f);

    vector2iMembers(classes.vector2i);
    // Applied here and not in vector2iMembers, but still after the __eq__ that function registers.
    keepIdentityHash(classes.vector2i);

    auto& vector4 = classes.vector4;
    vector4.def(py::init([](double x, double y, double z, double w) {
                    return Math::Vector4d{x, y, z, w};
                }),
                "Constructor");
    vector4.def(py::init([](double value) { return Math::Vector4d{value}; }), "Constructor");
    commonMembers<4, double>(vector4);
    // Drops w and does not divide by it: (2, 4, 6, 2) gives (2, 4, 6), not (1, 2, 3).
    vector4.def("xyz", [](const Math::Vector4d& v) { return v.xyz(); });
    fullOperators<4, double>(vector4);
    keepIdentityHash(vector4);
}

} // namespace Quorvel::PythonModule
