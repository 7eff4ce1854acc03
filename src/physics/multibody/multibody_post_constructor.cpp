/*
 * Passes its own name to StandIns::reached and never touches the entity it is given.
 */
#include "physics/multibody/multibody_post_constructor.h"

#include "foundation/stand_ins.h"

namespace Quorvel::MultibodySystem {

void postConstructor(QvEntity) {
    StandIns::reached("multibody", "Quorvel::MultibodySystem::postConstructor");
}

} // namespace Quorvel::MultibodySystem
