#include "ui/manipulator/manipulator_system.h"

namespace Quorvel::ManipulatorSystem {

// Interaction arrives with the interface toolkit; until then a frame has nothing to step.
void init() {}
void update() {}
QvStatus destroy() {
    return kSuccess;
}

} // namespace Quorvel::ManipulatorSystem
