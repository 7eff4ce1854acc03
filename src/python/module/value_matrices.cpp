// Matrix (4x4 doubles, column-major, translation in column 3) and Quaternion (vector part, then scalar) of
// quorvelc.types. Angles are radians. Members that need a unit axis, normal or quaternion check it and raise
// ValueError with the value's text form rather than compute from a wrong input.
#include "python/module/bound_types.h"
#include "python/module/value_classes.h"

#include "foundation/math/math.h"
#include "scene/text_forms.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

namespace Quorvel::PythonModule {

namespace {

using Math::Matrix4d;
using Math::Quaterniond;
using Math::Vector3d;
using Math::Vector4d;

// Compares the squared length with 1, which spares a square root. A length of 1 + e has a square
// of about 1 + 2e, hence the factor 2 on the tolerance. The axis (1, 1, 0) has the square 2 and
// fails; a NaN component fails too, since every comparison with NaN is false.
bool isNormalized(const Vector3d& v) {
    return std::abs(v.lengthSquared() - 1.0) < 2.0 * Math::epsilon<double>();
}

// Serves both as the quaternion's __repr__ and as the value quoted in the errors of
// requireNormalized, so a change of format shows in both places.
std::string quaternionText(const Quaterniond& q) {
    std::ostringstream text;
    text << q;
    return text.str();
}

// Serves as the matrix's __repr__ and inside the error text of quaternionFromMatrix.
std::string matrixText(const Matrix4d& m) {
    std::ostringstream text;
    text << m;
    return text.str();
}

// The argument what is the word that opens the message, so a caller learns whether the axis or the
// normal was refused. It has to run before the core function that takes the vector.
void requireNormalizedAxis(const Vector3d& axis, const char* what) {
    if (!isNormalized(axis))
        throw py::value_error(std::string(what) + " " + joinNumbers(axis, 3) + " is not normalized");
}

// Guards the members whose formula holds for unit length only. It throws before anything is
// computed and leaves the quaternion as it was.
void requireNormalized(const Quaterniond& q) {
    if (!q.isNormalized())
        throw py::value_error(quaternionText(q) + " is not normalized");
}

// Shared by column access and by element access, for reading and writing. The IndexError is also
// what ends Python's iteration through __getitem__: indices 0 to 3 give the columns and 4 stops
// the loop. A negative index does not count from the end, because it never converts to size_t.
std::size_t checkedIndex(std::size_t index) {
    if (index >= 4)
        throw py::index_error();
    return index;
}

// Any sequence of two non-negative integers: a tuple (m[1, 2]) or a list.
std::pair<std::size_t, std::size_t> elementIndex(const py::sequence& pair) {
    // A str is a Python sequence as well, so a text of two characters would pass the length test;
    // it is turned away by its type.
    if (py::isinstance<py::str>(pair) || pair.size() != 2)
        throw py::type_error("expected a column and a row index");
    // Conversion and range check are separate steps with separate errors. m[1, 2.5] and m[1, -1]
    // do not convert to size_t and raise TypeError, while m[1, 4] converts and then raises
    // IndexError in checkedIndex.
    std::size_t column = 0;
    std::size_t row = 0;
    try {
        column = pair[0].cast<std::size_t>();
        row = pair[1].cast<std::size_t>();
    } catch (const py::cast_error&) {
        throw py::type_error("expected a column and a row index");
    }
    // The column comes first: m[1, 2] is the element in column 1, row 2, the reverse of the usual
    // row and column notation.
    return {checkedIndex(column), checkedIndex(row)};
}

// The rotation of a matrix given in the upper 3x3 of a Matrix: there is no 3x3 class in Python.
Quaterniond quaternionFromMatrix(const Matrix4d& m) {
    // Only the upper 3x3 part is read, so a translation in the matrix neither matters nor causes
    // an error.
    const Math::Matrix3d rotation = m.rotationScaling();
    // The determinant is the volume factor of the 3x3 part, and a rotation has 1. A uniform
    // scaling by 2 gives 8 and a mirroring gives -1, so both raise ValueError with the whole
    // matrix in the message.
    if (std::abs(rotation.determinant() - 1.0) >= 3e-14)
        throw py::value_error("the matrix is not a rotation:\n" + matrixText(m));
    return Quaterniond::fromMatrix(rotation);
}

// The counterpart of quaternionFromMatrix: the 3x3 result goes into the upper part of a Matrix,
// with a zero translation.
Matrix4d rotationMatrix(const Quaterniond& q) {
    return Matrix4d::from(q.toMatrix(), Vector3d{});
}

// Used for Matrix and Quaternion alike; V is the C++ type behind the pybind11 class. Both classes
// add further __mul__ overloads after this call, and pybind11 tries overloads in the order they
// were registered.
template <class Class> void scalarOperators(Class& cls) {
    using V = typename Class::type;
    // Python binds the name to whatever __imul__ returns. Taking self as an object and returning
    // it keeps the same instance, so other names for it see the change; returning a V& would make
    // pybind11 hand out a copy by default.
    cls.def(
        "__imul__",
        [](py::object self, double factor) {
            self.cast<V&>() *= factor;
            return self;
        },
        py::is_operator(), "Multiply with a scalar and assign");
    // With is_operator, an operand that does not fit yields NotImplemented instead of a TypeError,
    // and Python goes on to its next option. So m *= n with two matrices finds no fitting
    // __imul__, falls back to __mul__ and binds m to a new Matrix.
    cls.def(
        "__mul__", [](const V& a, double f) { return a * f; }, py::is_operator(), "Multiply with a scalar");
    cls.def(
        "__itruediv__",
        [](py::object self, double divisor) {
            self.cast<V&>() /= divisor;
            return self;
        },
        py::is_operator(), "Divide with a scalar and assign");
    cls.def(
        "__truediv__", [](const V& a, double d) { return a / d; }, py::is_operator(), "Divide with a scalar");
}

// The noun goes only into the docstrings, so that one template can describe both a matrix and a
// quaternion.
template <class Class> void sumOperators(Class& cls, const char* noun) {
    using V = typename Class::type;
    // A std::string is needed to join the texts. The joined strings are temporaries that die at
    // the end of each def statement, which is enough because pybind11 keeps its own copy of a
    // docstring.
    const std::string word(noun);
    cls.def(
        "__iadd__",
        [](py::object self, const V& other) {
            self.cast<V&>() += other;
            return self;
        },
        py::is_operator(), ("Add and assign a " + word).c_str());
    cls.def(
        "__add__", [](const V& a, const V& b) { return a + b; }, py::is_operator(), ("Add a " + word).c_str());
    cls.def(
        "__isub__",
        [](py::object self, const V& other) {
            self.cast<V&>() -= other;
            return self;
        },
        py::is_operator(), ("Subtract and assign a " + word).c_str());
    cls.def(
        "__sub__", [](const V& a, const V& b) { return a - b; }, py::is_operator(), ("Subtract a " + word).c_str());
}

// Registers everything on a class object that already exists. The order of the overloads of one
// name matters, as the first one that accepts the arguments is called.
void matrixMembers(py::class_<Matrix4d>& cls) {
    cls.def_static(
        "zeroInit", [] { return Matrix4d::zero(); }, "Construct a zero-filled matrix");
    cls.def_static("identityInit", [] { return Matrix4d{}; });
    cls.def_static("fromTranslation", [](const Vector3d& t) { return Matrix4d::translation(t); });
    cls.def_static("fromScaling", [](const Vector3d& s) { return Matrix4d::scaling(s); });
    // The parameters carry no names, so scripts can pass them by position only, unlike those of
    // Quaternion.rotation.
    cls.def_static("fromAngleAxis", [](double angle, const Vector3d& axis) {
        requireNormalizedAxis(axis, "axis");
        return Matrix4d::rotation(Math::Rad<double>{angle}, axis);
    });
    // Assignment in Python only adds a name for the same instance. A script that wants to apply +=
    // or *= without touching the original takes a copy first.
    cls.def(
        "copy", [](const Matrix4d& m) { return m; }, "Return copy of self");
    cls.def(py::init([] { return Matrix4d{}; }), "Default constructor");
    cls.def(py::init([](const Matrix4d& other) { return other; }));
    // Equality has a tolerance, so it is not transitive: a may equal b and b equal c while a and c
    // differ.
    cls.def(
        "__eq__", [](const Matrix4d& a, const Matrix4d& b) { return Math::fuzzyEqual(a, b); }, py::is_operator(),
        "Equality comparison");
    cls.def(
        "__ne__", [](const Matrix4d& a, const Matrix4d& b) { return !Math::fuzzyEqual(a, b); }, py::is_operator(),
        "Non-equality comparison");
    // The overload with a single index replaces a whole column. A tuple does not convert to
    // size_t, so m[1, 2] = x passes over this one and reaches the sequence overload.
    cls.def(
        "__setitem__", [](Matrix4d& m, std::size_t column, const Vector4d& v) { m[checkedIndex(column)] = v; },
        "Set a column at given position");
    // The column is returned by value. In m[0][1] = 5.0 the assignment therefore changes a
    // temporary Vector4 and not the matrix; m[0, 1] = 5.0 writes into it.
    cls.def(
        "__getitem__", [](const Matrix4d& m, std::size_t column) { return m[checkedIndex(column)]; },
        "Column at given position");
    cls.def(
        "__setitem__",
        [](Matrix4d& m, const py::sequence& pair, double value) {
            const auto [column, row] = elementIndex(pair);
            m[column][row] = value;
        },
        "Set a value at given col/row");
    cls.def(
        "__getitem__",
        [](const Matrix4d& m, const py::sequence& pair) {
            const auto [column, row] = elementIndex(pair);
            return m[column][row];
        },
        "Value at given col/row");
    cls.def("__repr__", &matrixText, "Object representation");
    cls.def(
        "translation", [](const Matrix4d& m) { return m.translation(); }, "Return translation of this matrix");
    cls.def(
        "rotation", [](const Matrix4d& m) { return Math::rotation(m); }, "Return rotation quaternion of this matrix");
    cls.def(
        "scaling", [](const Matrix4d& m) { return m.scaling(); }, "Return scale of this matrix");
    cls.def(
        "isOrthogonal", [](const Matrix4d& m) { return m.isOrthogonal(); }, "Is this matrix orthogonal?");
    cls.def(
        "transposed", [](const Matrix4d& m) { return m.transposed(); }, "Transposed matrix");
    cls.def(
        "inverted", [](const Matrix4d& m) { return m.inverted(); }, "Inverted matrix");
    cls.def(
        "__neg__", [](const Matrix4d& m) { return -m; }, py::is_operator(), "Negated matrix");
    sumOperators(cls, "matrix");
    scalarOperators(cls);
    // The full product, in which w decides on the translation: with w = 1 column 3 is added once,
    // with w = 0 it drops out.
    cls.def(
        "__mul__", [](const Matrix4d& m, const Vector4d& v) { return m * v; }, py::is_operator(), "Multiply a point");
    // A Vector has no w, so it is treated as a point through transformPoint; a direction has to be
    // passed as a Vector4 with w = 0.
    cls.def(
        "__mul__", [](const Matrix4d& m, const Vector3d& p) { return Math::transformPoint(m, p); }, py::is_operator(),
        "Multiply a point");
    cls.def(
        "__mul__", [](const Matrix4d& a, const Matrix4d& b) { return a * b; }, py::is_operator(),
        "Multiply with another matrix");
    cls.def(
        "__matmul__", [](const Matrix4d& a, const Matrix4d& b) { return a * b; }, py::is_operator(),
        "Multiply with another matrix");
    // For 2.0 * m Python first asks the float, which declines, and then calls this with the matrix
    // as the first argument and the factor as the second.
    cls.def(
        "__rmul__", [](const Matrix4d& m, double factor) { return factor * m; }, py::is_operator(),
        "Multiply a scalar with a matrix");
    // Divides the number by each element, column by column; it has nothing to do with the inverse
    // matrix. For 2.0 / m an element 4 becomes 0.5.
    cls.def(
        "__rtruediv__",
        [](const Matrix4d& m, double dividend) {
            Matrix4d result;
            for (std::size_t c = 0; c < 4; ++c)
                result[c] = dividend / m[c];
            return result;
        },
        py::is_operator(), "Divide a matrix with a scalar and invert");
    // Reverses the order of the columns and leaves each column as it is, so the translation moves
    // from column 3 to column 0.
    cls.def(
        "flipped_cols",
        [](const Matrix4d& m) {
            return Matrix4d{m[3], m[2], m[1], m[0]};
        },
        "Matrix with flipped cols");
    // Reverses the elements within each column while the columns keep their places: a column (1,
    // 2, 3, 4) becomes (4, 3, 2, 1).
    cls.def(
        "flipped_rows",
        [](const Matrix4d& m) {
            Matrix4d result;
            for (std::size_t c = 0; c < 4; ++c)
                result[c] = {m[c][3], m[c][2], m[c][1], m[c][0]};
            return result;
        },
        "Matrix with flipped rows");
    // A plain function, not a method: len(m), m.__len__() and Matrix.__len__() all give 4.
    cls.attr("__len__") =
        py::cpp_function([](py::args) { return 4; }, py::name("__len__"), py::doc("Matrix column count. Returns _."));
    // Has to stay after the registration of __eq__, because pybind11 sets __hash__ to None when a
    // class gets __eq__ without a hash of its own.
    keepIdentityHash(cls);
}

void quaternionMembers(py::class_<Quaterniond>& cls) {
    cls.def_static(
        "rotation",
        [](double angle, const Vector3d& axis) {
            requireNormalizedAxis(axis, "axis");
            return Quaterniond::rotation(Math::Rad<double>{angle}, axis);
        },
        py::arg("angle"), py::arg("normalized_axis"), "Rotation quaternion");
    // The parameter names are part of the interface, exactly as spelled, since scripts may pass
    // them by keyword.
    cls.def_static(
        "rotationBetween", [](const Vector3d& from, const Vector3d& to) { return Quaterniond::rotation(from, to); },
        py::arg("normalised_from"), py::arg("normalized_to"), "Rotation quaternion");
    cls.def_static(
        "reflection",
        [](const Vector3d& normal) {
            requireNormalizedAxis(normal, "normal");
            return Quaterniond::reflection(normal);
        },
        py::arg("normal"), "Reflection quaternion");
    cls.def_static("fromMatrix", &quaternionFromMatrix, py::arg("matrix"), "Create a quaternion from rotation matrix");
    // All four components are 0, unlike the identity. Its length is 0, so angle, axis and the
    // other members that call requireNormalized raise ValueError on it.
    cls.def_static(
        "zeroInit",
        [] {
            return Quaterniond{Vector3d{}, 0.0};
        },
        "Construct a zero-initialized quaternion");
    cls.def_static(
        "identityInit", [] { return Quaterniond{}; }, "Construct an identity quaternion");
    cls.def(
        "copy", [](const Quaterniond& q) { return q; }, "Return copy of self");
    cls.def(py::init([] { return Quaterniond{}; }), "Default constructor");
    cls.def(py::init([](const Vector3d& v, double s) {
                return Quaterniond{v, s};
            }),
            "Construct from a vector and a scalar");
    // Takes only the nested form, for example ((0, 0, 0), 1), and only real tuples on both levels;
    // a list inside is refused. Each wrong shape gives the same message, which shows the expected
    // form.
    cls.def(py::init([](const py::tuple& pair) {
                if (pair.size() != 2 || !py::isinstance<py::tuple>(pair[0]))
                    throw py::type_error("expected ((x, y, z), w)");
                const py::tuple vector = pair[0].cast<py::tuple>();
                if (vector.size() != 3)
                    throw py::type_error("expected ((x, y, z), w)");
                // The shape is known to be right here, so a failing cast means an element that is
                // not a number. It is reported as TypeError like the wrong shapes; integers
                // convert to double.
                try {
                    return Quaterniond{{vector[0].cast<double>(), vector[1].cast<double>(), vector[2].cast<double>()},
                                       pair[1].cast<double>()};
                } catch (const py::cast_error&) {
                    throw py::type_error("expected ((x, y, z), w)");
                }
            }),
            "Construct from a tuple");
    cls.def(py::init([](const Vector3d& v) { return Quaterniond{v}; }), "Construct from a vector");
    cls.def("__repr__", &quaternionText, "Object representation");
    cls.def(
        "__eq__", [](const Quaterniond& a, const Quaterniond& b) { return Math::fuzzyEqual(a, b); }, py::is_operator(),
        "Equality comparison");
    cls.def(
        "__ne__", [](const Quaterniond& a, const Quaterniond& b) { return !Math::fuzzyEqual(a, b); }, py::is_operator(),
        "Non-equality comparison");
    cls.def(
        "__neg__", [](const Quaterniond& q) { return -q; }, py::is_operator(), "Negated quaternion");
    sumOperators(cls, "quaternion");
    scalarOperators(cls);
    cls.def(
        "__mul__", [](const Quaterniond& a, const Quaterniond& b) { return a * b; }, py::is_operator(),
        "Multiply with a quaternion");
    cls.def(
        "__rmul__", [](const Quaterniond& q, double factor) { return factor * q; }, py::is_operator(),
        "Multiply a scalar with a quaternion");
    // Divides the number by each of the four components and does not give the inverse rotation:
    // 1.0 / ((1, 2, 4), 8) is ((1, 0.5, 0.25), 0.125).
    cls.def(
        "__rtruediv__",
        [](const Quaterniond& q, double dividend) {
            return Quaterniond{dividend / q.vector(), dividend / q.scalar()};
        },
        py::is_operator(), "Divide a quaternion with a scalar and invert");
    cls.def(
        "is_normalized", [](const Quaterniond& q) { return q.isNormalized(); }, "Whether the quaternion is normalized");
    // The scalar part is the cosine of half the angle for a unit quaternion only, hence the check.
    // The cast turns the core's angle type into a plain Python float.
    cls.def(
        "angle",
        [](const Quaterniond& q) {
            requireNormalized(q);
            return static_cast<double>(q.angle());
        },
        "Rotation angle of a unit quaternion");
    cls.def(
        "axis",
        [](const Quaterniond& q) {
            requireNormalized(q);
            return q.axis();
        },
        "Rotation axis of a unit quaternion");
    // The same core call stands behind transformVector, transform_vector and q * v, so a change to
    // one has to be made to the others as well.
    cls.def(
        "transformVector", [](const Quaterniond& q, const Vector3d& v) { return q.transformVector(v); }, "");
    cls.def(
        "transformVectorNormalized",
        [](const Quaterniond& q, const Vector3d& v) { return q.transformVectorNormalized(v); }, "");
    cls.def("to_matrix", &rotationMatrix, "Convert to a rotation matrix");
    // Takes no second operand: it is the product of the quaternion with itself, the squared
    // length. ((1, 2, 2), 4) gives 1 + 4 + 4 + 16 = 25, and length gives 5.
    cls.def(
        "dot", [](const Quaterniond& q) { return q.lengthSquared(); }, "Dot product of the quaternion");
    cls.def(
        "length", [](const Quaterniond& q) { return q.length(); }, "Quaternion length");
    cls.def(
        "normalized", [](const Quaterniond& q) { return q.normalized(); }, "Normalized quaternion (of unit length)");
    cls.def(
        "conjugated", [](const Quaterniond& q) { return q.conjugated(); }, "Conjugated quaternion");
    cls.def(
        "inverted", [](const Quaterniond& q) { return q.inverted(); }, "Inverted quaternion");
    // For unit length the inverse is just the conjugate, without the division by the squared
    // length that the general inverse needs. That shortcut is why the length is checked first.
    cls.def(
        "inverted_normalized",
        [](const Quaterniond& q) {
            requireNormalized(q);
            return q.invertedNormalized();
        },
        "Inverted normalized quaternion");
    cls.def(
        "transform_vector", [](const Quaterniond& q, const Vector3d& v) { return q.transformVector(v); },
        py::arg("vector"), "Rotate a vector with a quaternion");
    cls.def(
        "transform_vector_normalized",
        [](const Quaterniond& q, const Vector3d& v) {
            requireNormalized(q);
            return q.transformVectorNormalized(v);
        },
        py::arg("vector"), "Rotate a vector with a normalized quaternion");
    cls.def(
        "reflect_vector", [](const Quaterniond& q, const Vector3d& v) { return q.reflectVector(v); }, py::arg("vector"),
        "Reflect a vector with a reflection quaternion");
    cls.def(
        "__mul__", [](const Quaterniond& q, const Vector3d& v) { return q.transformVector(v); }, py::is_operator(),
        "Multiply a point");
    // The getter returns a copy, so q.vector.x = 1.0 changes a temporary only; assign a whole
    // Vector to change the quaternion. Nothing is normalized afterwards, so angle may raise
    // ValueError after such an assignment.
    cls.def_property(
        "vector", [](const Quaterniond& q) { return q.vector(); },
        [](Quaterniond& q, const Vector3d& v) { q.vector() = v; }, "Vector part");
    cls.def_property(
        "scalar", [](const Quaterniond& q) { return q.scalar(); }, [](Quaterniond& q, double s) { q.scalar() = s; },
        "Scalar part");
    keepIdentityHash(cls);
}

} // namespace

// Both class objects arrive already created, so the members of one can name the other:
// Matrix.rotation returns a Quaternion and Quaternion.fromMatrix takes a Matrix. pybind11 writes
// those type names into the signatures at registration.
void initValueMatrices(ValueClasses& classes) {
    quaternionMembers(classes.quaternion);
    matrixMembers(classes.matrix);
}

} // namespace Quorvel::PythonModule
