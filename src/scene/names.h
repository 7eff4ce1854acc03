// Scene names, paths and persistent identifiers. Names are unique among all entities; the scene keeps the one name
// cache of the process, from which unique names draw their numbers ("marker", "marker0", "marker1", ...).
// Main thread only.
#pragma once

#include "scene/name_cache.h"

#include <quorvel/export.h>
#include <quorvel/types.h>

#include <string>

namespace Quorvel::Scene {

QvNameCache& nameCache();
// Empties the name cache, counters included, as it is before any entity has a name: for a start-up that failed and
// took its entities down again.
void forgetNames();

// "<invalid N>" for a handle that names no live entity, "<noname N>" for one without a name; soft-removed
// entities are live and give their name.
QV_EXPORT std::string getName(QvEntity entity);
// The name goes through sanitisedName, then makeUniqueName.
QV_EXPORT QvStatus setName(QvEntity entity, const std::string& name);
// The name a scene entity may carry, which creation and renaming both take: control characters (NUL, newline and
// carriage return among them), '/' and '|', which would break paths, dot files and line-based readers, each become
// '_', and the empty name becomes "_". When anything changed, the warning "Name '{}' was changed to '{}'" on the
// Scene channel shows the name with every control character as '?'.
QV_EXPORT std::string sanitisedName(const std::string& name);
QV_EXPORT std::string makeUniqueName(const std::string& name);
// The stored path when there is one, otherwise "/" followed by the name; empty for an entity without a name.
QV_EXPORT std::string getPath(QvEntity entity);
// The stored shortest path; empty for an entity without a name.
QV_EXPORT std::string getShortestPath(QvEntity entity);
// The live, not soft-removed entity of that name whose kind shares a bit with the mask; null otherwise. Removal
// drops a name from the cache, so a removed entity is never found by name.
QV_EXPORT QvEntity findByName(const std::string& name, QvArchetype mask = kAny);
QV_EXPORT std::string getPersistentId(QvEntity entity);
// The text read as a base-10 integer (leading blanks and a sign accepted, stopping at the first non-digit), whose
// low 32 bits are the handle. No check that the entity exists.
QV_EXPORT QvEntity persistentIdToEntity(const std::string& text);

} // namespace Quorvel::Scene
