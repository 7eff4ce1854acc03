// Exported command hooks over the registry's event dispatcher. The core connects no handler of its own; the frame
// step delivers the queue (Quorvel::Main::nextFrame).
#include <quorvel/commands.h>

#include "scene/logging.h"
#include "scene/registry/dispatcher.h"
#include "scene/registry/globals.h"

#include <spdlog/spdlog.h>

#include <exception>
#include <utility>

namespace {

Quorvel::Ecs::Dispatcher* dispatcher(const char* what) {
    auto* events = QvGlobals->ctx().find<Quorvel::Ecs::Dispatcher>();
    if (events == nullptr)
        Quorvel::Logging::get(QvLoggingName::kDefault)->error("{}: the core is not running", what);
    return events;
}

} // namespace

QvStatus QvExecuteCommand(std::string command) {
    auto* events = dispatcher("QvExecuteCommand");
    if (events == nullptr)
        return kFailure;
    try {
        events->trigger(QvExecuteCommandEvent{std::move(command)});
        return kSuccess;
    } catch (const std::exception& e) {
        Quorvel::Logging::get(QvLoggingName::kDefault)->error("QvExecuteCommand: a handler failed: {}", e.what());
        return kFailure;
    }
}

QvStatus QvEnqueueCommand(std::string command) {
    auto* events = dispatcher("QvEnqueueCommand");
    if (events == nullptr)
        return kFailure;
    try {
        events->enqueue(QvExecuteCommandEvent{std::move(command)});
        return kSuccess;
    } catch (const std::exception& e) {
        Quorvel::Logging::get(QvLoggingName::kDefault)->error("QvEnqueueCommand failed: {}", e.what());
        return kFailure;
    }
}
