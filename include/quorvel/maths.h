// The exported maths helpers the core shares with its hosts. Pure functions: they keep no state, never fail and
// may be called before QvInit. Matrices are column-major with the translation in column 3; "pre" operations act in
// the matrix's own frame (multiply on the right), "post" ones in the parent frame; Euler rotations turn about X,
// then Y, then Z of the parent frame; angles are radians. The functions that take a Matrix4d& or QvBoundingBox&
// change it and return it.
#pragma once

#include <quorvel/export.h>
#include <quorvel/math/matrix.h>
#include <quorvel/math/quaternion.h>
#include <quorvel/math/vector.h>
#include <quorvel/values.h>

QV_EXPORT Quorvel::Math::Matrix4<double> QvMathReflect(const Quorvel::Math::Matrix4<double>& matrix, QvAxis axis);
QV_EXPORT Quorvel::Math::Quaternion<double> QvMathReflect(const Quorvel::Math::Quaternion<double>& rotation,
                                                          QvAxis axis);
// acos of the dot product clamped to [-1, 1]: the angle between unit vectors.
QV_EXPORT double QvMathAngle(Quorvel::Math::Vector3<double> a, Quorvel::Math::Vector3<double> b);
QV_EXPORT Quorvel::Math::Vector3<double> QvMathNormalise(Quorvel::Math::Vector3<double> v);
QV_EXPORT double QvMathDistance(Quorvel::Math::Vector3<double> a, Quorvel::Math::Vector3<double> b);
QV_EXPORT double QvMathDistance(Quorvel::Math::Vector2<double> a, Quorvel::Math::Vector2<double> b);
// value remapped from c..d to a..b without clamping: a + (b - a) * (value - c) / (d - c). c equal to d divides by
// zero (an infinite or not-a-number result).
QV_EXPORT double QvMathFit(double value, double a, double b, double c, double d);
// Where the line through lineStart and lineEnd meets the plane, and its parameter t along the segment. False, with
// nothing written, for a line within 1e-7 of parallel; otherwise both are written and the result says whether the
// segment itself reaches the plane.
QV_EXPORT bool QvMathLinePlaneIntersection(const Quorvel::Math::Vector3<double>& planeNormal,
                                           const Quorvel::Math::Vector3<double>& planePoint,
                                           const Quorvel::Math::Vector3<double>& lineStart,
                                           const Quorvel::Math::Vector3<double>& lineEnd,
                                           Quorvel::Math::Vector3<double>& point, double& t);
// The point of the first line (through a0, a1) closest to the second (through b0, b1).
QV_EXPORT Quorvel::Math::Vector3<double> QvMathLineLineIntersection(const Quorvel::Math::Vector3<double>& a0,
                                                                    const Quorvel::Math::Vector3<double>& a1,
                                                                    const Quorvel::Math::Vector3<double>& b0,
                                                                    const Quorvel::Math::Vector3<double>& b1,
                                                                    float epsilon);
// The rotation of the matrix with scale and shear taken out.
QV_EXPORT Quorvel::Math::Quaternion<double> QvMathRotation(const Quorvel::Math::Matrix4<double>& matrix);
QV_EXPORT Quorvel::Math::Quaternion<double> QvRotation(const Quorvel::Math::Matrix4<double>& matrix);
// The rotation turning one direction onto another; neither needs unit length.
QV_EXPORT Quorvel::Math::Quaternion<double> QvRotation(const Quorvel::Math::Vector3<double>& from,
                                                       const Quorvel::Math::Vector3<double>& to);
// For matrices without shear or mirroring: each axis made unit, nothing orthogonalised.
QV_EXPORT Quorvel::Math::Quaternion<double> QvRotationFast(const Quorvel::Math::Matrix4<double>& matrix);
QV_EXPORT double QvDegreesToRadians(double degrees);
QV_EXPORT double QvRadiansToDegrees(double radians);
// With the homogeneous divide.
QV_EXPORT Quorvel::Math::Vector3<double> QvTransformPoint(const Quorvel::Math::Matrix4<double>& matrix,
                                                          Quorvel::Math::Vector3<double> point);
// Directions: no translation.
QV_EXPORT Quorvel::Math::Vector3<double> QvTransformVector(const Quorvel::Math::Matrix4<double>& matrix,
                                                           Quorvel::Math::Vector3<double> vector);
QV_EXPORT Quorvel::Math::Vector3<double> QvTransformVector(const Quorvel::Math::Matrix3<double>& matrix,
                                                           Quorvel::Math::Vector3<double> vector);
QV_EXPORT Quorvel::Math::Vector3<double> QvTransformVector(const Quorvel::Math::Quaternion<double>& rotation,
                                                           Quorvel::Math::Vector3<double> vector);
QV_EXPORT Quorvel::Math::Vector3<double> QvTransformVector(const QvEulerRotation& rotation,
                                                           Quorvel::Math::Vector3<double> vector);
// The basis made orthonormal and right-handed, the translation kept.
QV_EXPORT Quorvel::Math::Matrix4<double> QvDescaleMatrix(const Quorvel::Math::Matrix4<double>& matrix);
// The column lengths, z negated for a mirrored basis.
QV_EXPORT Quorvel::Math::Vector3<double> QvScaleFromMatrix(const Quorvel::Math::Matrix4<double>& matrix);
QV_EXPORT Quorvel::Math::Vector3<double> QvXAxis(const Quorvel::Math::Matrix4<double>& matrix);
QV_EXPORT Quorvel::Math::Vector3<double> QvYAxis(const Quorvel::Math::Matrix4<double>& matrix);
QV_EXPORT Quorvel::Math::Vector3<double> QvZAxis(const Quorvel::Math::Matrix4<double>& matrix);
QV_EXPORT Quorvel::Math::Matrix4<double> QvInvert(const Quorvel::Math::Matrix4<double>& matrix);
// A transform at position whose X axis points along direction.
QV_EXPORT Quorvel::Math::Matrix4<double> QvLookAt(Quorvel::Math::Vector3<double> position,
                                                  Quorvel::Math::Vector3<double> direction,
                                                  Quorvel::Math::Vector3<double> up);
QV_EXPORT Quorvel::Math::Matrix4<double>& QvSetTranslation(Quorvel::Math::Matrix4<double>& matrix,
                                                           Quorvel::Math::Vector3<double> translation);
QV_EXPORT Quorvel::Math::Matrix4<double>& QvPreTranslate(Quorvel::Math::Matrix4<double>& matrix,
                                                         Quorvel::Math::Vector3<double> translation);
QV_EXPORT Quorvel::Math::Matrix4<double>& QvPostTranslate(Quorvel::Math::Matrix4<double>& matrix,
                                                          Quorvel::Math::Vector3<double> translation);
QV_EXPORT Quorvel::Math::Matrix4<double>& QvSetRotation(Quorvel::Math::Matrix4<double>& matrix,
                                                        Quorvel::Math::Quaternion<double> rotation);
QV_EXPORT Quorvel::Math::Matrix4<double>& QvPreRotate(Quorvel::Math::Matrix4<double>& matrix,
                                                      Quorvel::Math::Quaternion<double> rotation);
QV_EXPORT Quorvel::Math::Matrix4<double>& QvPostRotate(Quorvel::Math::Matrix4<double>& matrix,
                                                       Quorvel::Math::Quaternion<double> rotation);
QV_EXPORT Quorvel::Math::Matrix4<double>& QvPreRotate(Quorvel::Math::Matrix4<double>& matrix, QvEulerRotation rotation);
QV_EXPORT Quorvel::Math::Matrix4<double>& QvPostRotate(Quorvel::Math::Matrix4<double>& matrix,
                                                       QvEulerRotation rotation);
QV_EXPORT Quorvel::Math::Matrix4<double>& QvPreScale(Quorvel::Math::Matrix4<double>& matrix,
                                                     Quorvel::Math::Vector3<double> scale);
QV_EXPORT Quorvel::Math::Matrix4<double>& QvPostScale(Quorvel::Math::Matrix4<double>& matrix,
                                                      Quorvel::Math::Vector3<double> scale);
QV_EXPORT Quorvel::Math::Matrix4<double>& QvSetScale(Quorvel::Math::Matrix4<double>& matrix,
                                                     Quorvel::Math::Vector3<double> scale);
QV_EXPORT QvBoundingBox& QvExpand(QvBoundingBox& box, const Quorvel::Math::Vector3<double>& point);
QV_EXPORT QvBoundingBox& QvExpand(QvBoundingBox& box, const QvBoundingBox& other);
// The box around all eight transformed corners.
QV_EXPORT QvBoundingBox& QvTransform(QvBoundingBox& box, const Quorvel::Math::Matrix4<double>& matrix);
QV_EXPORT Quorvel::Math::Vector3<double> QvCentroid(const QvBoundingBox& box);
// Strict: a point on a face is outside.
QV_EXPORT bool QvContains(const QvBoundingBox& box, Quorvel::Math::Vector3<double> point);
QV_EXPORT Quorvel::Math::Quaternion<double> QvToQuaternion(const QvEulerRotation& rotation);
QV_EXPORT QvEulerRotation QvToEulerRotation(const Quorvel::Math::Quaternion<double>& rotation);
QV_EXPORT QvEulerRotation QvToEulerRotation(const Quorvel::Math::Matrix4<double>& matrix);
QV_EXPORT Quorvel::Math::Matrix4<double> QvToMatrix(const Quorvel::Math::Quaternion<double>& rotation);
QV_EXPORT Quorvel::Math::Matrix4<double> QvToMatrix(const QvEulerRotation& rotation);
// Each component multiplied by the factor.
QV_EXPORT Quorvel::Math::Vector3<double> QvToPhysicalScale(Quorvel::Math::Vector3<double> v, double factor);
// Each component divided by the factor; the zero vector for a factor of exactly 0.
QV_EXPORT Quorvel::Math::Vector3<double> QvToApplicationScale(Quorvel::Math::Vector3<double> v, double factor);
// Only the translation scales; the copy is returned, or the matrix pointed at is changed (nothing for null).
QV_EXPORT Quorvel::Math::Matrix4<double> QvToPhysicalScale(Quorvel::Math::Matrix4<double> matrix, double factor);
QV_EXPORT void QvToPhysicalScale(Quorvel::Math::Matrix4<double>* matrix, double factor);
// Strict tolerance tests: a difference equal to the tolerance is not within it.
QV_EXPORT bool QvIsEqual(const Quorvel::Math::Vector3<double>& a, const Quorvel::Math::Vector3<double>& b,
                         double tolerance);
QV_EXPORT bool QvIsZero(const Quorvel::Math::Vector3<double>& v, double tolerance);
QV_EXPORT bool QvIsZero(const double& x, double tolerance);
QV_EXPORT bool QvAnyLessThanZero(const Quorvel::Math::Vector3<double>& v);
// True when at least one component is positive.
QV_EXPORT bool QvGreaterThanZero(const Quorvel::Math::Vector3<double>& v);
QV_EXPORT bool QvGreaterThanZero(const Quorvel::Math::Vector3<float>& v);
