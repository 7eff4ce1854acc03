#include "ui/input/input_system.h"

namespace Quorvel::InputSystem {

// The devices arrive with the input subsystem; without them host input is not routed anywhere.
void init() {}
void destroy() {}

} // namespace Quorvel::InputSystem
