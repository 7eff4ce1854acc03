// Start and stop of the physics backend (Bullet). The simulation itself arrives with the physics subsystem.
#pragma once

namespace Quorvel::BulletSystem {

void init();
void destroy();

} // namespace Quorvel::BulletSystem
