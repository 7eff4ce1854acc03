// Conversions between the core's double-precision maths and Bullet's single-precision types, the combine and
// force modes, and the entity kept in a collision object's user pointer. Pure functions over values.
//
// Units: the core hands the backend physical lengths (scene units times the solver's scene scale, centimetres);
// Bullet is tuned for metres, so every length enters the world multiplied by kMetresPerUnit and leaves divided by
// it. The conversions below only round and widen; the factor is the caller's.
#pragma once

#include <quorvel/math/matrix.h>
#include <quorvel/math/quaternion.h>
#include <quorvel/math/vector.h>
#include <quorvel/types.h>
#include <quorvel/values.h>

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include <cstdint>

namespace Quorvel {

inline constexpr double kMetresPerUnit = 0.01;
inline constexpr double kUnitsPerMetre = 100.0;

// The material combine modes; when two materials meet, the higher mode wins.
enum class CombineMode : std::uint8_t { kAverage = 0, kMin = 1, kMultiply = 2, kMax = 3 };
enum class ForceMode : std::uint8_t { kForce = 0, kImpulse = 1, kVelocityChange = 2, kAcceleration = 3 };

btVector3 toBtVector3(const Math::Vector3<double>& v);
// No normalisation.
btQuaternion toBtQuaternion(const Math::Quaternion<double>& q);
btQuaternion toBtQuaternion(const QvEulerRotation& rotation);
// Element by element: the rotation part and the translation column, rounded; no orthonormalisation.
btTransform toBtTransform(const Math::Matrix4<double>& m);
// A body pose from a possibly scaled and sheared world matrix: the scale removed, the translation times factor, the
// rotation's quaternion taken in single precision by the standard four-way branch and normalised.
btTransform toBtPose(const Math::Matrix4<double>& m, double factor);

Math::Vector3<double> toQvVector(const btVector3& v);
Math::Vector3<double> toQvPoint(const btVector3& v);
Math::Quaternion<double> toQvQuaternion(const btQuaternion& q);
Math::Matrix4<double> toQvMatrix(const btTransform& t);

// 0..2 keep their meaning; anything else, read as unsigned 16 bits, is an acceleration.
ForceMode toForceMode(std::int16_t mode);
// 0..3 keep their meaning; anything else, read as unsigned 32 bits, is kMax.
CombineMode toCombineMode(std::int32_t mode);

// The entity's identifier zero-extended; a null pointer reads as entity 0.
void* EntityToUserData(QvEntity entity);
QvEntity UserDataToEntity(const void* userData);

} // namespace Quorvel
