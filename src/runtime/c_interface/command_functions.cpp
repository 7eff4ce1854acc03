// Exported command hooks over the registry's event dispatcher. The core connects no handler of its own; the frame
// step delivers the queue (Quorvel::Main::nextFrame).
#include <quorvel/commands.h>

#include "foundation/boundary.h"
#include "foundation/logging.h"
#include "foundation/registry/dispatcher.h"
#include "foundation/registry/globals.h"

#include <spdlog/logger.h>

#include <utility>

namespace {

constexpr QvLoggingName kChannel = QvLoggingName::kDefault;

// Hands the command event to the dispatcher: kFailure before start-up (no dispatcher) and when a handler throws.
template <class Deliver> QvStatus post(const char* entry, Deliver&& deliver) noexcept {
    return Quorvel::Boundary::guarded(kChannel, entry, kFailure, [&] {
        auto* events = QvGlobals->ctx().find<Quorvel::Ecs::Dispatcher>();
        if (events == nullptr) {
            Quorvel::Logging::get(kChannel)->error("{}: the core is not running", entry);
            return kFailure;
        }
        deliver(*events);
        return kSuccess;
    });
}

} // namespace

QvStatus QvExecuteCommand(std::string command) {
    return post("QvExecuteCommand",
                [&](Quorvel::Ecs::Dispatcher& events) { events.trigger(QvExecuteCommandEvent{std::move(command)}); });
}

QvStatus QvEnqueueCommand(std::string command) {
    return post("QvEnqueueCommand",
                [&](Quorvel::Ecs::Dispatcher& events) { events.enqueue(QvExecuteCommandEvent{std::move(command)}); });
}
