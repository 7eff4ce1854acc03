// Which entities the legacy scene document writes. Main thread only; never fails.
#pragma once

#include <quorvel/types.h>

namespace Quorvel::Serialise {

// The first rule that matches decides: a dead handle or a soft-removed entity is not alive; a solver is; an entity
// that belongs to no scene is; any other is alive while its scene is live.
bool isAlive(QvEntity entity);

} // namespace Quorvel::Serialise
