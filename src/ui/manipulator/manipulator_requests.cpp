#include "ui/manipulator/manipulator_requests.h"

#include "foundation/graph/graph_context.h"
#include "records/manipulator_records.h"
#include "scene/context.h"
#include "ui/manipulator/manipulator_system.h"

namespace Quorvel::ManipulatorSystem {

namespace {

bool isActive() {
    const auto* manipulator = QvGlobals->ctx().find<QvManipulator>();
    return manipulator != nullptr && manipulator->active;
}

// A script's request changes the flag at once, so the frame step's flush sees no change; the reaction the flush
// would run runs here instead, with all its effects.
QvStatus request(bool active) {
    const bool scripting = QvGlobals->ctx().find<QvContext>() != nullptr &&
                           (Scene::getContextState() & static_cast<std::uint32_t>(kExecutingScript)) != 0;
    if (!scripting) {
        GraphContext::enqueue(QvManipulatorActiveEvent{active});
        return kSuccess;
    }
    const bool before = isActive();
    GraphContext::trigger(QvManipulatorActiveEvent{active});
    const bool after = isActive();
    if (after && !before)
        onEntered();
    else if (!after && before)
        onExited();
    return kSuccess;
}

} // namespace

QvStatus enter() {
    return request(true);
}

QvStatus exit() {
    return request(false);
}

} // namespace Quorvel::ManipulatorSystem
