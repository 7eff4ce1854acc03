// Start and stop of the multibody (centre of mass and reduced-coordinate dynamics) system.
#pragma once

namespace Quorvel::MultibodySystem {

void init();
void destroy();

} // namespace Quorvel::MultibodySystem
