#include "ui/manipulator/manipulator_system.h"

namespace Quorvel::ManipulatorSystem {

// Interaction arrives with the interface toolkit; until then a frame has nothing to step.
void init() {}
void update() {}
QvStatus destroy() {
    return kSuccess;
}

QvStatus exitMode(QvMode) {
    return kSuccess;
}
QvStatus enterMode(QvMode) {
    return kSuccess;
}
QvStatus reenterMode(QvMode) {
    return kSuccess;
}

} // namespace Quorvel::ManipulatorSystem
