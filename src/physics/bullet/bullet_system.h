// Start and stop of the physics backend (Bullet), and the post constructors that give a new entity of a simulated
// kind its empty physics handles at the end of its creation. The simulation itself arrives with the physics
// subsystem.
#pragma once

#include <quorvel/types.h>

namespace Quorvel::BulletSystem {

void init();
void destroy();

// The solver's physics scene and its physics components.
void scenePostConstructor(QvEntity solver);
// The group's empty aggregate handle.
void groupPostConstructor(QvEntity group);
// The marker's empty handles: body, material, joints, shapes and cooked meshes.
void rigidPostConstructor(QvEntity marker);

} // namespace Quorvel::BulletSystem
