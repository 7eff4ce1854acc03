// The archetype template loader: the merged template text of a kind or of a template resource name, served from a
// process-wide cache filled once per requested name (see template_merge.h for the merge). Returned references stay
// valid for the life of the process; a request that throws stores nothing, so a later request tries again. The
// loader runs on the main thread only (entity creation and the C interface), so the cache takes no lock.
#pragma once

#include "io/templates/template_merge.h"

#include <quorvel/types.h>

#include <string>

namespace Quorvel::Resources {

// Reads from the resource index in the registry context, which start-up creates before any entity; without it,
// throws std::runtime_error. A name that no embedded group holds throws "Embedded resource not found: " + name.
const std::string& getArchetypeTemplate(const std::string& name);
// The kind's type name + ".json"; a value outside the kind table (kNone, a reserved bit, a mask) names
// "qvUnknown.json", which is no resource, so the call throws "Embedded resource not found: qvUnknown.json".
const std::string& getArchetypeTemplate(QvArchetype kind);
// The same cache, filled from the given source on a miss; warnings go to the warning stream.
const std::string& getArchetypeTemplate(const std::string& name, const TemplateSource& source);

namespace detail {
// Empties the cache, invalidating every reference handed out; for tests only.
void clearArchetypeTemplateCache();
} // namespace detail

} // namespace Quorvel::Resources
