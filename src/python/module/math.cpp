// quorvelc.math: the core's maths functions on the value classes. Pure computations: no core access rule, any
// thread. Functions whose core form edits a matrix or box in place change the object passed and return a copy of
// the changed value as a new object. ImVec2 is the GUI module's class: until that module has registered it, the
// functions that take or give one raise TypeError.
#include "python/module/bound_types.h"
#include "python/module/core_binding.h"
#include "python/module/value_classes.h"

#include "foundation/math/math.h"

#include <imgui/imgui.h>

namespace Quorvel::PythonModule {

namespace {

using Math::Matrix4d;
using Math::Quaterniond;
using Math::Vector2d;
using Math::Vector3d;

// The lambdas work from their arguments alone, which is what lets each binding carry
// Reach::kNothing. A body that starts to read the core's records needs the default reach instead,
// as the bindings in quorvelc.properties have. Two registrations under one name become overloads:
// pybind11 tries them in the order they were added, first without implicit conversion and then
// with it.
void adapters(py::module_& m) {
    bindFunction<Reach::kNothing>(
        m, "toImVec2",
        [](const Vector2d& v) {
            // Braces refuse an implicit double to float narrowing, so the casts are required.
            // Precision is lost here: 0.1 becomes the nearest float, and toVector2 on the result
            // gives that float's value, not the double 0.1.
            return ImVec2{static_cast<float>(v.x()), static_cast<float>(v.y())};
        },
        "", py::arg("v"), py::pos_only());
    // Drops z without any projection or divide: (1, 2, 50) gives (1, 2). A point in space has to
    // be projected by the caller beforehand.
    bindFunction<Reach::kNothing>(
        m, "toImVec2",
        [](const Vector3d& v) {
            return ImVec2{static_cast<float>(v.x()), static_cast<float>(v.y())};
        },
        "", py::arg("v"), py::pos_only());
    bindFunction<Reach::kNothing>(
        m, "toVector2",
        [](const ImVec2& v) {
            // Float to double loses nothing, so the braces accept the members without a cast.
            return Vector2d{v.x, v.y};
        },
        "", py::arg("v"), py::pos_only());
    bindFunction<Reach::kNothing>(
        m, "toVector3",
        [](const ImVec2& v) {
            // A GUI point has no depth, so z is set to 0. Going from a Vector3 to ImVec2 and back
            // therefore loses the original z.
            return Vector3d{v.x, v.y, 0.0};
        },
        "", py::arg("v"), py::pos_only());
    bindFunction<Reach::kNothing>(
        m, "dot", [](const Vector3d& a, const Vector3d& b) { return Math::dot(a, b); }, py::arg("a"), py::arg("b"),
        py::pos_only());
    bindFunction<Reach::kNothing>(
        m, "toTranslation", [](const Matrix4d& matrix) { return matrix.translation(); },
        "Returns the translation part of given matrix.", py::arg("matrix"), py::pos_only());
    // t of a line parallel to the plane has no meaning; it reads as 0 with the point (0, 0, 0).
    bindFunction<Reach::kNothing>(
        m, "linePlaneIntersection",
        [](const Vector3d& normal, const Vector3d& planePoint, const Vector3d& start, const Vector3d& end) {
            // The core function reports through these two out parameters. Both are initialised or
            // default-made first, so the tuple has something to hold when there is no hit.
            Vector3d point;
            double t = 0.0;
            // The call stands in its own statement because C++ leaves the order of argument
            // evaluation open: placed inside make_tuple, point and t could be read before they
            // were written.
            const bool hit = Math::linePlaneIntersection(normal, planePoint, start, end, point, t);
            // Python has no out parameters, so all three results come back together as (hit,
            // point, t). A script should test hit before it uses the other two.
            return py::make_tuple(hit, point, t);
        },
        "", py::arg("normal"), py::arg("planePoint"), py::arg("start"), py::arg("end"), py::pos_only());
}

void measures(py::module_& m) {
    // The new range comes before the old one in the argument list, and swapping the pairs gives a
    // wrong number with no error.
    bindFunction<Reach::kNothing>(
        m, "fit",
        [](double value, double newMin, double newMax, double oldMin, double oldMax) {
            // Linear remap: oldMin lands on newMin and oldMax on newMax. fit(5, 0, 100, 0, 10) is
            // 0 + 100 * 5 / 10 = 50. Nothing is clamped, so a value of 15 gives 150. A reversed
            // range works too: fit(2.5, 1, 0, 0, 10) is 1 - 0.25 = 0.75. The old range is the
            // divisor, so oldMin and oldMax must differ.
            return newMin + (newMax - newMin) * (value - oldMin) / (oldMax - oldMin);
        },
        "Fit x between new min and max", py::arg("value"), py::arg("newMin"), py::arg("newMax"), py::arg("oldMin"),
        py::arg("oldMax"), py::pos_only());
    bindFunction<Reach::kNothing>(
        m, "angle", [](const Vector3d& a, const Vector3d& b) { return Math::angle(a, b); },
        "Return angle in radians between two vectors", py::arg("a"), py::arg("b"), py::pos_only());
    bindFunction<Reach::kNothing>(
        m, "normalise", [](const Vector3d& v) { return Math::normalise(v); }, "Return normalised vector", py::arg("v"),
        py::pos_only());
    bindFunction<Reach::kNothing>(
        m, "degreesToRadians", [](double degrees) { return Math::degreesToRadians(degrees); },
        "Returns radians converted from input degrees.", py::arg("degrees"), py::pos_only());
    bindFunction<Reach::kNothing>(
        m, "radiansToDegrees", [](double radians) { return Math::radiansToDegrees(radians); },
        "Returns degrees converted from input radians.", py::arg("radians"), py::pos_only());
    // One text serves the three overloads below, so help() describes the name the same way
    // whichever overload it lists.
    const char* transformVectorDoc = "Returns a vector transformed by a matrix or quaternion or euler.";
    bindFunction<Reach::kNothing>(
        m, "transformVector", [](const Matrix4d& t, const Vector3d& v) { return Math::transformVector(t, v); },
        transformVectorDoc, py::arg("t"), py::arg("v"), py::pos_only());
    bindFunction<Reach::kNothing>(
        m, "transformVector", [](const Quaterniond& q, const Vector3d& v) { return Math::transformVector(q, v); },
        transformVectorDoc, py::arg("q"), py::arg("v"), py::pos_only());
    bindFunction<Reach::kNothing>(
        m, "transformVector", [](const QvEulerRotation& e, const Vector3d& v) { return Math::transformVector(e, v); },
        transformVectorDoc, py::arg("e"), py::arg("v"), py::pos_only());
    // Takes the matrix by const reference, so the script's object keeps its scale and the result
    // has to be kept. The bindings in edits() behave differently.
    bindFunction<Reach::kNothing>(
        m, "descaleMatrix", [](const Matrix4d& matrix) { return Math::descaleMatrix(matrix); },
        "Returns a new matrix from input matrix but without scaling.", py::arg("matrix"), py::pos_only());
    bindFunction<Reach::kNothing>(
        m, "scaleFromMatrix", [](const Matrix4d& matrix) { return Math::scaleFromMatrix(matrix); },
        "Returns a scaling vector decomposed from input matrix.", py::arg("matrix"), py::pos_only());
}

// The parameter type tells the two kinds of binding here apart: a non-const reference marks the
// argument that is edited, a const one a plain read. The returned value is a separate object.
// After b = setTranslation(a, t), a call to preTranslate(b, u) changes b and leaves a as
// setTranslation left it.
void edits(py::module_& m) {
    bindFunction<Reach::kNothing>(
        m, "setTranslation",
        [](Matrix4d& matrix, const Vector3d& t) { return Matrix4d{Math::setTranslation(matrix, t)}; },
        "Set new translation to input matrix.", py::arg("matrix"), py::arg("t"), py::pos_only());
    // The pre and post forms are not interchangeable, since matrix products depend on order. With
    // a matrix that scales by 2 and a translation of 1, one order moves by 1 and the other by 2.
    bindFunction<Reach::kNothing>(
        m, "preTranslate", [](Matrix4d& matrix, const Vector3d& t) { return Matrix4d{Math::preTranslate(matrix, t)}; },
        "Pre-multiply translation to input matrix.", py::arg("matrix"), py::arg("t"), py::pos_only());
    bindFunction<Reach::kNothing>(
        m, "postTranslate",
        [](Matrix4d& matrix, const Vector3d& t) { return Matrix4d{Math::postTranslate(matrix, t)}; },
        "Post-multiply translation to input matrix.", py::arg("matrix"), py::arg("t"), py::pos_only());
    bindFunction<Reach::kNothing>(
        m, "setRotation", [](Matrix4d& matrix, const Quaterniond& q) { return Matrix4d{Math::setRotation(matrix, q)}; },
        "Set new rotation to input matrix.", py::arg("matrix"), py::arg("q"), py::pos_only());
    bindFunction<Reach::kNothing>(
        m, "distance", [](const Vector3d& a, const Vector3d& b) { return Math::distance(a, b); }, "", py::arg("a"),
        py::arg("b"), py::pos_only());
    bindFunction<Reach::kNothing>(
        m, "distance", [](const Vector2d& a, const Vector2d& b) { return Math::distance(a, b); }, "", py::arg("a"),
        py::arg("b"), py::pos_only());
    // Both reflect overloads read their argument only, unlike the rotate functions below: a call
    // whose result is dropped has no effect.
    bindFunction<Reach::kNothing>(
        m, "reflect", [](const Quaterniond& q, QvAxis axis) { return Math::reflect(q, axis); }, "", py::arg("q"),
        py::arg("axis"), py::pos_only());
    bindFunction<Reach::kNothing>(
        m, "reflect", [](const Matrix4d& matrix, QvAxis axis) { return Math::reflect(matrix, axis); }, "",
        py::arg("matrix"), py::arg("axis"), py::pos_only());
    bindFunction<Reach::kNothing>(
        m, "preRotate", [](Matrix4d& matrix, const Quaterniond& q) { return Matrix4d{Math::preRotate(matrix, q)}; }, "",
        py::arg("matrix"), py::arg("q"), py::pos_only());
    bindFunction<Reach::kNothing>(
        m, "preRotate", [](Matrix4d& matrix, const QvEulerRotation& e) { return Matrix4d{Math::preRotate(matrix, e)}; },
        "", py::arg("matrix"), py::arg("e"), py::pos_only());
    bindFunction<Reach::kNothing>(
        m, "postRotate", [](Matrix4d& matrix, const Quaterniond& q) { return Matrix4d{Math::postRotate(matrix, q)}; },
        "", py::arg("matrix"), py::arg("q"), py::pos_only());
    bindFunction<Reach::kNothing>(
        m, "postRotate",
        [](Matrix4d& matrix, const QvEulerRotation& e) { return Matrix4d{Math::postRotate(matrix, e)}; }, "",
        py::arg("matrix"), py::arg("e"), py::pos_only());
    bindFunction<Reach::kNothing>(
        m, "preScale", [](Matrix4d& matrix, const Vector3d& s) { return Matrix4d{Math::preScale(matrix, s)}; },
        "Pre-multiply scaling to input matrix.", py::arg("matrix"), py::arg("s"), py::pos_only());
    bindFunction<Reach::kNothing>(
        m, "postScale", [](Matrix4d& matrix, const Vector3d& s) { return Matrix4d{Math::postScale(matrix, s)}; },
        "Post-multiply scaling to input matrix.", py::arg("matrix"), py::arg("s"), py::pos_only());
    bindFunction<Reach::kNothing>(
        m, "setScale", [](Matrix4d& matrix, const Vector3d& s) { return Matrix4d{Math::setScale(matrix, s)}; },
        "Set new scale to input matrix.", py::arg("matrix"), py::arg("s"), py::pos_only());
    // The caller's box is edited although the name does not say so. A script that still needs the
    // untransformed box must copy it first, and a later centroid(box) gives the centre of the
    // transformed one.
    bindFunction<Reach::kNothing>(
        m, "transform",
        [](QvBoundingBox& box, const Matrix4d& matrix) { return QvBoundingBox{Math::transform(box, matrix)}; },
        "Transform input bounding box.", py::arg("box"), py::arg("matrix"), py::pos_only());
    bindFunction<Reach::kNothing>(
        m, "centroid", [](const QvBoundingBox& box) { return Math::centroid(box); },
        "Returns the center point of input bounding box.", py::arg("box"), py::pos_only());
    // The counterpart for points leaves p as it was, so only the returned point is transformed.
    bindFunction<Reach::kNothing>(
        m, "transformPoint", [](const Matrix4d& matrix, const Vector3d& p) { return Math::transformPoint(matrix, p); },
        "Returns a new point that has been transformed by the given matrix.", py::arg("matrix"), py::arg("p"),
        py::pos_only());
}

// These take every argument by const reference and hand back a new value, so a conversion never
// alters its source.
void rotations(py::module_& m) {
    const char* rotationDoc = "Returns the rotation from a matrix, or between two vectors.";
    // The names shown to Python differ from the C++ ones because "from" is a Python keyword and
    // could not stand as a parameter name in a signature or stub.
    bindFunction<Reach::kNothing>(
        m, "rotation", [](const Vector3d& from, const Vector3d& to) { return Math::rotation(from, to); }, rotationDoc,
        py::arg("fromVector"), py::arg("toVector"), py::pos_only());
    bindFunction<Reach::kNothing>(
        m, "rotation", [](const Matrix4d& matrix) { return Math::rotation(matrix); }, rotationDoc, py::arg("matrix"),
        py::pos_only());
    bindFunction<Reach::kNothing>(
        m, "rotationFast", [](const Matrix4d& matrix) { return Math::rotationFast(matrix); }, "", py::arg("matrix"),
        py::pos_only());
    bindFunction<Reach::kNothing>(
        m, "toQuaternion", [](const QvEulerRotation& e) { return Math::toQuaternion(e); },
        "Convert euler rotation to quaternion.", py::arg("e"), py::pos_only());
    // Euler angles are not unique, so a round trip through a matrix or quaternion can return other
    // numbers for the same orientation: a turn of 370 degrees about one axis ends where a turn of
    // 10 does.
    const char* eulerDoc = "Convert matrix or quaternion to euler rotation.";
    bindFunction<Reach::kNothing>(
        m, "toEulerRotation", [](const Matrix4d& matrix) { return Math::toEulerRotation(matrix); }, eulerDoc,
        py::arg("matrix"), py::pos_only());
    bindFunction<Reach::kNothing>(
        m, "toEulerRotation", [](const Quaterniond& q) { return Math::toEulerRotation(q); }, eulerDoc, py::arg("q"),
        py::pos_only());
    bindFunction<Reach::kNothing>(
        m, "toMatrix", [](const Quaterniond& q) { return Math::toMatrix(q); }, "", py::arg("q"), py::pos_only());
    bindFunction<Reach::kNothing>(
        m, "toMatrix", [](const QvEulerRotation& e) { return Math::toMatrix(e); }, "", py::arg("e"), py::pos_only());
}

void tests(py::module_& m) {
    // Divides by the factor: (10, 20, 30) with factor 10 gives (1, 2, 3). A factor of exactly 0,
    // or -0.0, which compares equal to it, gives a default-made vector instead of a division by
    // zero. A tiny non-zero factor is still divided by.
    bindFunction<Reach::kNothing>(
        m, "toApplicationScale",
        [](const Vector3d& v, double factor) { return factor == 0.0 ? Vector3d{} : v / factor; }, "", py::arg("v"),
        py::arg("factor"), py::pos_only());
    // The tolerance has no default here, unlike in isZero, so a call with two vectors alone is a
    // TypeError.
    bindFunction<Reach::kNothing>(
        m, "isEqual",
        [](const Vector3d& a, const Vector3d& b, double tolerance) { return Math::isEqual(a, b, tolerance); },
        "Comparing two vectors with tolerance.", py::arg("a"), py::arg("b"), py::arg("tolerance"), py::pos_only());
    // Without pos_only the argument names are part of the interface: isZero(v, tolerance=0.001) is
    // valid, and renaming "value" or "tolerance" would break scripts that use them.
    bindFunction<Reach::kNothing>(
        m, "isZero", [](const Vector3d& v, double tolerance) { return Math::isZero(v, tolerance); }, py::arg("value"),
        py::arg("tolerance") = 1e-06, "");
    bindFunction<Reach::kNothing>(
        m, "anyLessThanZero", [](const Vector3d& v) { return Math::anyLessThanZero(v); },
        "Returns true if any element in vector is less than zero.", py::arg("v"), py::pos_only());
    bindFunction<Reach::kNothing>(
        m, "contains", [](const QvBoundingBox& box, const Vector3d& p) { return Math::contains(box, p); },
        "Returns true if given point is inside the bounding box.", py::arg("box"), py::arg("p"), py::pos_only());
    bindFunction<Reach::kNothing>(
        m, "xAxis", [](const Matrix4d& matrix) { return Math::xAxis(matrix); }, "", py::arg("matrix"), py::pos_only());
    bindFunction<Reach::kNothing>(
        m, "yAxis", [](const Matrix4d& matrix) { return Math::yAxis(matrix); }, "", py::arg("matrix"), py::pos_only());
    bindFunction<Reach::kNothing>(
        m, "zAxis", [](const Matrix4d& matrix) { return Math::zAxis(matrix); }, "", py::arg("matrix"), py::pos_only());
    bindFunction<Reach::kNothing>(
        m, "invert", [](const Matrix4d& matrix) { return Math::invert(matrix); },
        "Returns an inverted matrix from input.", py::arg("matrix"), py::pos_only());
    // The second argument is a direction, not a target position. To aim from (0, 0, 5) at the
    // origin, pass (0, 0, -5).
    bindFunction<Reach::kNothing>(
        m, "lookAt",
        [](const Vector3d& point, const Vector3d& direction, const Vector3d& up) {
            return Math::lookAt(point, direction, up);
        },
        "Returns a matrix that is aiming in the given direction from a point.", py::arg("point"), py::arg("direction"),
        py::arg("up"), py::pos_only());
    // Arguments can be given by keyword here too, so their names must stay stable. The epsilon is
    // a float: a Python number is narrowed on the way in, and the default is the float nearest to
    // 1e-6.
    bindFunction<Reach::kNothing>(
        m, "lineLineIntersection",
        [](const Vector3d& a0, const Vector3d& a1, const Vector3d& b0, const Vector3d& b1, float epsilon) {
            return Math::lineLineIntersection(a0, a1, b0, b1, epsilon);
        },
        py::arg("a0"), py::arg("a1"), py::arg("b0"), py::arg("b1"), py::arg("epsilon") = 1e-6f,
        "Returns a closest intersection between two lines.");
}

} // namespace

void initMath(py::module_& module) {
    // The submodule is named after its parent, "quorvelc.math", and publish() relies on that name
    // to move the contents into the module table's entry. The parent's attribute keeps it alive
    // once this local handle is gone.
    py::module_ m = defineSubmodule(module, "math", "Math module");
    // All overloads of a name sit within one helper, so the order of these five calls does not
    // affect which overload wins. The default arguments are plain numbers, which pybind11 converts
    // while binding, so no value class has to be registered for them.
    adapters(m);
    measures(m);
    edits(m);
    rotations(m);
    tests(m);
}

} // namespace Quorvel::PythonModule
