// Exported maths helpers: thin forwards to Quorvel::Math, plus the two scale conversions and the range remap that
// the maths unit does not carry. Pure; callable before QvInit.
#include <quorvel/maths.h>

#include "foundation/math/math.h"

using Quorvel::Math::Matrix3;
using Quorvel::Math::Matrix4;
using Quorvel::Math::Quaternion;
using Quorvel::Math::Vector2;
using Quorvel::Math::Vector3;
namespace Math = Quorvel::Math;

// Two overloads share this name and the type of the first argument picks one: a matrix gives a
// matrix, a quaternion gives a quaternion.
Matrix4<double> QvMathReflect(const Matrix4<double>& matrix, QvAxis axis) {
    return Math::reflect(matrix, axis);
}

Quaternion<double> QvMathReflect(const Quaternion<double>& rotation, QvAxis axis) {
    return Math::reflect(rotation, axis);
}

double QvMathAngle(Vector3<double> a, Vector3<double> b) {
    return Math::angle(a, b);
}

Vector3<double> QvMathNormalise(Vector3<double> v) {
    return Math::normalise(v);
}

double QvMathDistance(Vector3<double> a, Vector3<double> b) {
    return Math::distance(a, b);
}

double QvMathDistance(Vector2<double> a, Vector2<double> b) {
    return Math::distance(a, b);
}

// Maps value from the source range c to d onto the target range a to b; note that the target comes
// first in the argument list. With a 0, b 100, c 0 and d 10, the value 5 gives 0 + 100 * 5 / 10 =
// 50. Nothing is clamped, so 12 gives 120. A reversed range works too, but c and d must differ
// because their difference is the divisor.
double QvMathFit(double value, double a, double b, double c, double d) {
    return a + (b - a) * (value - c) / (d - c);
}

// The answer has three parts: the returned bool, and point and t, which are passed by reference
// for the maths unit to fill.
bool QvMathLinePlaneIntersection(const Vector3<double>& planeNormal, const Vector3<double>& planePoint,
                                 const Vector3<double>& lineStart, const Vector3<double>& lineEnd,
                                 Vector3<double>& point, double& t) {
    return Math::linePlaneIntersection(planeNormal, planePoint, lineStart, lineEnd, point, t);
}

// The tolerance is a float although the points are doubles, so a double passed here is narrowed
// first.
Vector3<double> QvMathLineLineIntersection(const Vector3<double>& a0, const Vector3<double>& a1,
                                           const Vector3<double>& b0, const Vector3<double>& b1, float epsilon) {
    return Math::lineLineIntersection(a0, a1, b0, b1, epsilon);
}

Quaternion<double> QvMathRotation(const Matrix4<double>& matrix) {
    return Math::rotation(matrix);
}

// Makes the same call as QvMathRotation, so the two names give the same result for a matrix; a
// change to one should be made to both.
Quaternion<double> QvRotation(const Matrix4<double>& matrix) {
    return Math::rotation(matrix);
}

Quaternion<double> QvRotation(const Vector3<double>& from, const Vector3<double>& to) {
    return Math::rotation(from, to);
}

// Uses a separate routine from QvRotation, so do not assume that the two agree for every matrix.
Quaternion<double> QvRotationFast(const Matrix4<double>& matrix) {
    return Math::rotationFast(matrix);
}

double QvDegreesToRadians(double degrees) {
    return Math::degreesToRadians(degrees);
}

double QvRadiansToDegrees(double radians) {
    return Math::radiansToDegrees(radians);
}

Vector3<double> QvTransformPoint(const Matrix4<double>& matrix, Vector3<double> point) {
    return Math::transformPoint(matrix, point);
}

// The four overloads of this name differ in the first argument alone: a 4x4 matrix, a 3x3 matrix,
// a quaternion or an Euler rotation. Each goes to the Math overload of the same type, with no
// conversion in between.
Vector3<double> QvTransformVector(const Matrix4<double>& matrix, Vector3<double> vector) {
    return Math::transformVector(matrix, vector);
}

Vector3<double> QvTransformVector(const Matrix3<double>& matrix, Vector3<double> vector) {
    return Math::transformVector(matrix, vector);
}

Vector3<double> QvTransformVector(const Quaternion<double>& rotation, Vector3<double> vector) {
    return Math::transformVector(rotation, vector);
}

Vector3<double> QvTransformVector(const QvEulerRotation& rotation, Vector3<double> vector) {
    return Math::transformVector(rotation, vector);
}

Matrix4<double> QvDescaleMatrix(const Matrix4<double>& matrix) {
    return Math::descaleMatrix(matrix);
}

Vector3<double> QvScaleFromMatrix(const Matrix4<double>& matrix) {
    return Math::scaleFromMatrix(matrix);
}

Vector3<double> QvXAxis(const Matrix4<double>& matrix) {
    return Math::xAxis(matrix);
}

Vector3<double> QvYAxis(const Matrix4<double>& matrix) {
    return Math::yAxis(matrix);
}

Vector3<double> QvZAxis(const Matrix4<double>& matrix) {
    return Math::zAxis(matrix);
}

// No determinant is tested here; what a matrix without an inverse gives is settled in the maths
// unit.
Matrix4<double> QvInvert(const Matrix4<double>& matrix) {
    return Math::invert(matrix);
}

// All three arguments have the same type, so a swapped pair compiles without complaint; the order
// is position, direction, up.
Matrix4<double> QvLookAt(Vector3<double> position, Vector3<double> direction, Vector3<double> up) {
    return Math::lookAt(position, direction, up);
}

// This and the following matrix functions take the caller's matrix by non-const reference, so a
// temporary cannot be passed. The reference that Math returns is handed on without a copy, which
// lets calls be nested.
Matrix4<double>& QvSetTranslation(Matrix4<double>& matrix, Vector3<double> translation) {
    return Math::setTranslation(matrix, translation);
}

// The pre and post forms are not interchangeable, since matrix products depend on their order.
// Combining a scale of 2 with a move of 1 along x shifts the origin by 1 in one order and by 2 in
// the other.
Matrix4<double>& QvPreTranslate(Matrix4<double>& matrix, Vector3<double> translation) {
    return Math::preTranslate(matrix, translation);
}

Matrix4<double>& QvPostTranslate(Matrix4<double>& matrix, Vector3<double> translation) {
    return Math::postTranslate(matrix, translation);
}

Matrix4<double>& QvSetRotation(Matrix4<double>& matrix, Quaternion<double> rotation) {
    return Math::setRotation(matrix, rotation);
}

Matrix4<double>& QvPreRotate(Matrix4<double>& matrix, Quaternion<double> rotation) {
    return Math::preRotate(matrix, rotation);
}

Matrix4<double>& QvPostRotate(Matrix4<double>& matrix, Quaternion<double> rotation) {
    return Math::postRotate(matrix, rotation);
}

// The Euler overloads sit beside the quaternion ones under the same names, so a braced argument
// list may fit both; name the type at the call.
Matrix4<double>& QvPreRotate(Matrix4<double>& matrix, QvEulerRotation rotation) {
    return Math::preRotate(matrix, rotation);
}

Matrix4<double>& QvPostRotate(Matrix4<double>& matrix, QvEulerRotation rotation) {
    return Math::postRotate(matrix, rotation);
}

Matrix4<double>& QvPreScale(Matrix4<double>& matrix, Vector3<double> scale) {
    return Math::preScale(matrix, scale);
}

Matrix4<double>& QvPostScale(Matrix4<double>& matrix, Vector3<double> scale) {
    return Math::postScale(matrix, scale);
}

Matrix4<double>& QvSetScale(Matrix4<double>& matrix, Vector3<double> scale) {
    return Math::setScale(matrix, scale);
}

// The box is a non-const reference, as in the two functions after it; copy it first if the old
// bounds are still needed.
QvBoundingBox& QvExpand(QvBoundingBox& box, const Vector3<double>& point) {
    return Math::expand(box, point);
}

QvBoundingBox& QvExpand(QvBoundingBox& box, const QvBoundingBox& other) {
    return Math::expand(box, other);
}

QvBoundingBox& QvTransform(QvBoundingBox& box, const Matrix4<double>& matrix) {
    return Math::transform(box, matrix);
}

Vector3<double> QvCentroid(const QvBoundingBox& box) {
    return Math::centroid(box);
}

bool QvContains(const QvBoundingBox& box, Vector3<double> point) {
    return Math::contains(box, point);
}

Quaternion<double> QvToQuaternion(const QvEulerRotation& rotation) {
    return Math::toQuaternion(rotation);
}

QvEulerRotation QvToEulerRotation(const Quaternion<double>& rotation) {
    return Math::toEulerRotation(rotation);
}

QvEulerRotation QvToEulerRotation(const Matrix4<double>& matrix) {
    return Math::toEulerRotation(matrix);
}

Matrix4<double> QvToMatrix(const Quaternion<double>& rotation) {
    return Math::toMatrix(rotation);
}

Matrix4<double> QvToMatrix(const QvEulerRotation& rotation) {
    return Math::toMatrix(rotation);
}

// Multiplies by the factor, and QvToApplicationScale divides by it, so the two undo each other
// apart from rounding: with factor 100, (1, 2, 3) becomes (100, 200, 300) and returns to (1, 2,
// 3).
Vector3<double> QvToPhysicalScale(Vector3<double> v, double factor) {
    return v * factor;
}

Vector3<double> QvToApplicationScale(Vector3<double> v, double factor) {
    // A factor of exactly zero has no inverse, so a default vector is returned instead of
    // dividing. The comparison has no tolerance: a very small factor is still divided by.
    if (factor == 0.0)
        return {};
    return v / factor;
}

// The matrix is taken by value, so the caller's own stays as it was and the result is in the
// return value.
Matrix4<double> QvToPhysicalScale(Matrix4<double> matrix, double factor) {
    return Math::toPhysicalScale(matrix, factor);
}

// The overload for changing a matrix in place: it returns nothing, and a null pointer makes the
// call do nothing.
void QvToPhysicalScale(Matrix4<double>* matrix, double factor) {
    if (matrix != nullptr)
        Math::toPhysicalScale(matrix, factor);
}

bool QvIsEqual(const Vector3<double>& a, const Vector3<double>& b, double tolerance) {
    return Math::isEqual(a, b, tolerance);
}

bool QvIsZero(const Vector3<double>& v, double tolerance) {
    return Math::isZero(v, tolerance);
}

// Shares its name with the vector test above; the first argument's type decides which runs, and
// both need an explicit tolerance from this definition's signature.
bool QvIsZero(const double& x, double tolerance) {
    return Math::isZero(x, tolerance);
}

bool QvAnyLessThanZero(const Vector3<double>& v) {
    return Math::anyLessThanZero(v);
}

bool QvGreaterThanZero(const Vector3<double>& v) {
    return Math::greaterThanZero(v);
}

// Keeps single-precision vectors as they are, with no widening to double on the way to the maths
// unit.
bool QvGreaterThanZero(const Vector3<float>& v) {
    return Math::greaterThanZero(v);
}
