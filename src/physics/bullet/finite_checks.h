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

// The warning for a value of the entity that did not reach the world, what it was named by what.
void refuse(QvEntity entity, std::string_view what);

} // namespace Quorvel
