#include "io/serialise.h"

namespace Quorvel::Serialise {

// The scene writer keeps no process-wide state.
void init() {}
void destroy() {}

} // namespace Quorvel::Serialise
