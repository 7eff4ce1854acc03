#include "physics/bullet/bullet_system.h"

namespace Quorvel::BulletSystem {

// No physics scene exists before the first solver asks for one, so start and stop hold nothing yet.
void init() {}
void destroy() {}

} // namespace Quorvel::BulletSystem
