#include "ui/manipulator/manipulator_system.h"

#include "foundation/graph/graph_context.h"
#include "foundation/stand_ins.h"
#include "scene/modes.h"
#include "ui/manipulator/manipulator_requests.h"

#include <string_view>

namespace Quorvel::ManipulatorSystem {

namespace {

constexpr std::string_view kPart = "interaction";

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
    StandIns::reached(kPart, "Quorvel::ManipulatorSystem::onEntered");
    return kSuccess;
}
QvStatus onExited() {
    StandIns::reached(kPart, "Quorvel::ManipulatorSystem::onExited");
    return kSuccess;
}

QvStatus exitMode(QvMode) {
    StandIns::reached(kPart, "Quorvel::ManipulatorSystem::exitMode");
    return kSuccess;
}
QvStatus enterMode(QvMode) {
    StandIns::reached(kPart, "Quorvel::ManipulatorSystem::enterMode");
    return kSuccess;
}
QvStatus reenterMode(QvMode) {
    StandIns::reached(kPart, "Quorvel::ManipulatorSystem::reenterMode");
    return kSuccess;
}

} // namespace Quorvel::ManipulatorSystem
