#include "ui/manipulator/manipulator_requests.h"

#include "foundation/graph/graph_context.h"
#include "scene/context.h"

namespace Quorvel::ManipulatorSystem {

namespace {

QvStatus request(bool active) {
    const bool scripting = QvGlobals->ctx().find<QvContext>() != nullptr &&
                           (Scene::getContextState() & static_cast<std::uint32_t>(kExecutingScript)) != 0;
    if (scripting)
        GraphContext::trigger(QvManipulatorActiveEvent{active});
    else
        GraphContext::enqueue(QvManipulatorActiveEvent{active});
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
