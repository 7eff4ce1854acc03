#include "physics/bullet/bullet_system.h"

namespace Quorvel::BulletSystem {

// No physics scene exists before the first solver asks for one, so start and stop hold nothing yet.
void init() {}
void destroy() {}

// The handle components arrive with the backend's worlds and bodies; until then a new entity has none to get.
void scenePostConstructor(QvEntity) {}
void groupPostConstructor(QvEntity) {}
void rigidPostConstructor(QvEntity) {}

} // namespace Quorvel::BulletSystem
