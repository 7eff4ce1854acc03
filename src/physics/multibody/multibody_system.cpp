#include "physics/multibody/multibody_system.h"

namespace Quorvel::MultibodySystem {

// Multibody models are built per solver on demand; nothing process-wide to set up yet.
void init() {}
void destroy() {}

} // namespace Quorvel::MultibodySystem
