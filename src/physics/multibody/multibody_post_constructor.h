// What the multibody system gives a new entity of a kind it models: a character's multibody records; nothing for
// any other kind. Characters and end effectors call it at the end of their creation.
#pragma once

#include <quorvel/types.h>

namespace Quorvel::MultibodySystem {

// Not built yet: a stand-in that adds nothing.
void postConstructor(QvEntity entity);

} // namespace Quorvel::MultibodySystem
