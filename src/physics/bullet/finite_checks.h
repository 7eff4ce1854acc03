// The checks a host's values pass before they reach a world: a value that is not finite (a matrix, force, gain,
// gravity, time step) is refused with a warning, so the world never records one.
#pragma once

#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>
#include <quorvel/types.h>

#include <btBulletDynamicsCommon.h>

#include <string_view>

namespace Quorvel {

// Every finite component.
bool isFinite(const Math::Matrix4<double>& m);
bool isFinite(const Math::Vector3<double>& v);
bool isFinite(const btTransform& t);

// The largest size of a push a script gives a body or a gravity module (a force, torque, impulse, velocity change, a
// module's strength, stiffness or position, in scene units): the world computes in single precision, where squares
// of anything much larger overflow within a few steps and every pose recorded from then on is not a number.
inline constexpr double kMaxMagnitude = 1e12;
// Finite and no larger in size than kMaxMagnitude, each component.
bool isBounded(double value);
bool isBounded(const Math::Vector3<double>& v);

// The warning for a value of the entity that did not reach the world, what it was named by what.
void refuse(QvEntity entity, std::string_view what);

} // namespace Quorvel
