// quorvelc.math: the core's maths functions on the value classes. Pure computations: no core access rule, any
// thread. Functions whose core form edits a matrix or box in place change the object passed and return a copy of
// the changed value as a new object. ImVec2 is the GUI module's class: until that module has registered it, the
// functions that take or give one raise TypeError.
#include "python/module/bound_types.h"
#include "python/module/value_classes.h"

#include "foundation/math/math.h"

#include <imgui/imgui.h>

namespace Quorvel::PythonModule {

namespace {

using Math::Matrix4d;
using Math::Quaterniond;
using Math::Vector2d;
using Math::Vector3d;

void adapters(py::module_& m) {
    m.def(
        "toImVec2",
        [](const Vector2d& v) {
            return ImVec2{static_cast<float>(v.x()), static_cast<float>(v.y())};
        },
        "");
    m.def(
        "toImVec2",
        [](const Vector3d& v) {
            return ImVec2{static_cast<float>(v.x()), static_cast<float>(v.y())};
        },
        "");
    m.def(
        "toVector2",
        [](const ImVec2& v) {
            return Vector2d{v.x, v.y};
        },
        "");
    m.def(
        "toVector3",
        [](const ImVec2& v) {
            return Vector3d{v.x, v.y, 0.0};
        },
        "");
    m.def("dot", [](const Vector3d& a, const Vector3d& b) { return Math::dot(a, b); });
    m.def(
        "toTranslation", [](const Matrix4d& matrix) { return matrix.translation(); },
        "Returns the translation part of given matrix.");
    // t of a line parallel to the plane has no meaning; it reads as 0 with the point (0, 0, 0).
    m.def(
        "linePlaneIntersection",
        [](const Vector3d& normal, const Vector3d& planePoint, const Vector3d& start, const Vector3d& end) {
            Vector3d point;
            double t = 0.0;
            const bool hit = Math::linePlaneIntersection(normal, planePoint, start, end, point, t);
            return py::make_tuple(hit, point, t);
        },
        "");
}

void measures(py::module_& m) {
    m.def(
        "fit",
        [](double value, double newMin, double newMax, double oldMin, double oldMax) {
            return newMin + (newMax - newMin) * (value - oldMin) / (oldMax - oldMin);
        },
        "Fit x between new min and max");
    m.def(
        "angle", [](const Vector3d& a, const Vector3d& b) { return Math::angle(a, b); },
        "Return angle in radians between two vectors");
    m.def(
        "normalise", [](const Vector3d& v) { return Math::normalise(v); }, "Return normalised vector");
    m.def(
        "degreesToRadians", [](double degrees) { return Math::degreesToRadians(degrees); },
        "Returns radians converted from input degrees.");
    m.def(
        "radiansToDegrees", [](double radians) { return Math::radiansToDegrees(radians); },
        "Returns degrees converted from input radians.");
    const char* transformVectorDoc = "Returns a vector transformed by a matrix or quaternion or euler.";
    m.def(
        "transformVector", [](const Matrix4d& t, const Vector3d& v) { return Math::transformVector(t, v); },
        transformVectorDoc);
    m.def(
        "transformVector", [](const Quaterniond& q, const Vector3d& v) { return Math::transformVector(q, v); },
        transformVectorDoc);
    m.def(
        "transformVector", [](const QvEulerRotation& e, const Vector3d& v) { return Math::transformVector(e, v); },
        transformVectorDoc);
    m.def(
        "descaleMatrix", [](const Matrix4d& matrix) { return Math::descaleMatrix(matrix); },
        "Returns a new matrix from input matrix but without scaling.");
    m.def(
        "scaleFromMatrix", [](const Matrix4d& matrix) { return Math::scaleFromMatrix(matrix); },
        "Returns a scaling vector decomposed from input matrix.");
}

void edits(py::module_& m) {
    m.def(
        "setTranslation", [](Matrix4d& matrix, const Vector3d& t) { return Matrix4d{Math::setTranslation(matrix, t)}; },
        "Set new translation to input matrix.");
    m.def(
        "preTranslate", [](Matrix4d& matrix, const Vector3d& t) { return Matrix4d{Math::preTranslate(matrix, t)}; },
        "Pre-multiply translation to input matrix.");
    m.def(
        "postTranslate", [](Matrix4d& matrix, const Vector3d& t) { return Matrix4d{Math::postTranslate(matrix, t)}; },
        "Post-multiply translation to input matrix.");
    m.def(
        "setRotation", [](Matrix4d& matrix, const Quaterniond& q) { return Matrix4d{Math::setRotation(matrix, q)}; },
        "Set new rotation to input matrix.");
    m.def(
        "distance", [](const Vector3d& a, const Vector3d& b) { return Math::distance(a, b); }, "");
    m.def(
        "distance", [](const Vector2d& a, const Vector2d& b) { return Math::distance(a, b); }, "");
    m.def(
        "reflect", [](const Quaterniond& q, QvAxis axis) { return Math::reflect(q, axis); }, "");
    m.def(
        "reflect", [](const Matrix4d& matrix, QvAxis axis) { return Math::reflect(matrix, axis); }, "");
    m.def(
        "preRotate", [](Matrix4d& matrix, const Quaterniond& q) { return Matrix4d{Math::preRotate(matrix, q)}; }, "");
    m.def(
        "preRotate", [](Matrix4d& matrix, const QvEulerRotation& e) { return Matrix4d{Math::preRotate(matrix, e)}; },
        "");
    m.def(
        "postRotate", [](Matrix4d& matrix, const Quaterniond& q) { return Matrix4d{Math::postRotate(matrix, q)}; }, "");
    m.def(
        "postRotate", [](Matrix4d& matrix, const QvEulerRotation& e) { return Matrix4d{Math::postRotate(matrix, e)}; },
        "");
    m.def(
        "preScale", [](Matrix4d& matrix, const Vector3d& s) { return Matrix4d{Math::preScale(matrix, s)}; },
        "Pre-multiply scaling to input matrix.");
    m.def(
        "postScale", [](Matrix4d& matrix, const Vector3d& s) { return Matrix4d{Math::postScale(matrix, s)}; },
        "Post-multiply scaling to input matrix.");
    m.def(
        "setScale", [](Matrix4d& matrix, const Vector3d& s) { return Matrix4d{Math::setScale(matrix, s)}; },
        "Set new scale to input matrix.");
    m.def(
        "transform",
        [](QvBoundingBox& box, const Matrix4d& matrix) { return QvBoundingBox{Math::transform(box, matrix)}; },
        "Transform input bounding box.");
    m.def(
        "centroid", [](const QvBoundingBox& box) { return Math::centroid(box); },
        "Returns the center point of input bounding box.");
    m.def(
        "transformPoint", [](const Matrix4d& matrix, const Vector3d& p) { return Math::transformPoint(matrix, p); },
        "Returns a new point that has been transformed by the given matrix.");
}

void rotations(py::module_& m) {
    const char* rotationDoc = "Returns the rotation from a matrix, or between two vectors.";
    m.def(
        "rotation", [](const Vector3d& from, const Vector3d& to) { return Math::rotation(from, to); }, rotationDoc);
    m.def(
        "rotation", [](const Matrix4d& matrix) { return Math::rotation(matrix); }, rotationDoc);
    m.def(
        "rotationFast", [](const Matrix4d& matrix) { return Math::rotationFast(matrix); }, "");
    m.def(
        "toQuaternion", [](const QvEulerRotation& e) { return Math::toQuaternion(e); },
        "Convert euler rotation to quaternion.");
    const char* eulerDoc = "Convert matrix or quaternion to euler rotation.";
    m.def(
        "toEulerRotation", [](const Matrix4d& matrix) { return Math::toEulerRotation(matrix); }, eulerDoc);
    m.def(
        "toEulerRotation", [](const Quaterniond& q) { return Math::toEulerRotation(q); }, eulerDoc);
    m.def(
        "toMatrix", [](const Quaterniond& q) { return Math::toMatrix(q); }, "");
    m.def(
        "toMatrix", [](const QvEulerRotation& e) { return Math::toMatrix(e); }, "");
}

void tests(py::module_& m) {
    m.def(
        "toApplicationScale", [](const Vector3d& v, double factor) { return factor == 0.0 ? Vector3d{} : v / factor; },
        "");
    m.def(
        "isEqual",
        [](const Vector3d& a, const Vector3d& b, double tolerance) { return Math::isEqual(a, b, tolerance); },
        "Comparing two vectors with tolerance.");
    m.def(
        "isZero", [](const Vector3d& v, double tolerance) { return Math::isZero(v, tolerance); }, py::arg("value"),
        py::arg("tolerance") = 1e-06, "");
    m.def(
        "anyLessThanZero", [](const Vector3d& v) { return Math::anyLessThanZero(v); },
        "Returns true if any element in vector is less than zero.");
    m.def(
        "contains", [](const QvBoundingBox& box, const Vector3d& p) { return Math::contains(box, p); },
        "Returns true if given point is inside the bounding box.");
    m.def(
        "xAxis", [](const Matrix4d& matrix) { return Math::xAxis(matrix); }, "");
    m.def(
        "yAxis", [](const Matrix4d& matrix) { return Math::yAxis(matrix); }, "");
    m.def(
        "zAxis", [](const Matrix4d& matrix) { return Math::zAxis(matrix); }, "");
    m.def(
        "invert", [](const Matrix4d& matrix) { return Math::invert(matrix); },
        "Returns an inverted matrix from input.");
    m.def(
        "lookAt",
        [](const Vector3d& point, const Vector3d& direction, const Vector3d& up) {
            return Math::lookAt(point, direction, up);
        },
        "Returns a matrix that is aiming in the given direction from a point.");
    m.def(
        "lineLineIntersection",
        [](const Vector3d& a0, const Vector3d& a1, const Vector3d& b0, const Vector3d& b1, float epsilon) {
            return Math::lineLineIntersection(a0, a1, b0, b1, epsilon);
        },
        py::arg("a0"), py::arg("a1"), py::arg("b0"), py::arg("b1"), py::arg("epsilon") = 1e-6f,
        "Returns a closest intersection between two lines.");
}

} // namespace

void initMath(py::module_& module) {
    py::module_ m = module.def_submodule("math", "Math module");
    adapters(m);
    measures(m);
    edits(m);
    rotations(m);
    tests(m);
}

} // namespace Quorvel::PythonModule
