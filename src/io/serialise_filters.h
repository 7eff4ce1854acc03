// Which entities the legacy scene document writes, and the key it writes them under. Main thread only; never fails.
#pragma once

#include <quorvel/types.h>

#include <string>

namespace Quorvel::Serialise {

// The first rule that matches decides: a dead handle or a soft-removed entity is not alive; a solver is; an entity
// that belongs to no scene is; any other is alive while its scene is live.
bool isAlive(QvEntity entity);

// The decimal text of the whole 32-bit handle, version bits included; "0" for any handle whose index is the null
// index.
std::string entityToString(QvEntity entity);

// For an entity that holds a scene record: its scene is live and the host's "export" flag of that scene is set. A
// host that cannot answer counts as no.
bool isPartOfAnyScene(QvEntity entity);

} // namespace Quorvel::Serialise
