// The tween pose solver's view of a solver's world: every body but the floor with its simulation shapes, in
// physics lengths and without Bullet types. Registered as the QvCollisionViewProvider of the registry context.
#pragma once

#include "records/collision_view_records.h"

#include <quorvel/types.h>

namespace Quorvel::BulletSystem {

// False, leaving the view as it is, when the solver has no world.
bool fillCollisionView(QvEntity solver, QvCollisionView& view);

} // namespace Quorvel::BulletSystem
