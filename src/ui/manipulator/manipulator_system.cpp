#include "ui/manipulator/manipulator_system.h"

#include "foundation/graph/graph_context.h"
#include "scene/modes.h"
#include "ui/manipulator/manipulator_requests.h"

namespace Quorvel::ManipulatorSystem {

namespace {

void onManipulatorEnteredExited(QvManipulatorActiveEvent& event) {
    if (auto* manipulator = QvGlobals->ctx().find<QvManipulator>())
        manipulator->active = event.active;
}

void onModeChanged(QvModeChangedEvent& event) {
    if (event.mode == event.previous) {
        reenterMode(event.mode);
    } else {
        exitMode(event.previous);
        enterMode(event.mode);
    }
}

} // namespace

void init() {
    if (Ecs::Dispatcher* events = GraphContext::dispatcher()) {
        events->sink<QvManipulatorActiveEvent>().connect<&onManipulatorEnteredExited>();
        events->sink<QvModeChangedEvent>().connect<&onModeChanged>();
    }
}

// Interaction arrives with the interface toolkit; until then a frame has nothing to step.
void update() {}
QvStatus destroy() {
    return kSuccess;
}

QvStatus onEntered() {
    return kSuccess;
}
QvStatus onExited() {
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
