#include "scene/property_events.h"

namespace Quorvel::Event {

// Property events reach the archetype objects once property blocks exist; nothing to route before that.
void init() {}
void destroy() {}

} // namespace Quorvel::Event
