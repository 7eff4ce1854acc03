#include "scene/properties/properties_system.h"

namespace Quorvel::Properties {

// Property blocks are built from templates per entity; no process-wide state yet.
void init() {}
void destroy() {}

} // namespace Quorvel::Properties
