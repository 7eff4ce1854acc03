#include "scene/modes.h"

#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "foundation/ui_invalidation.h"
#include "records/manipulator_records.h"
#include "scene/current_scene.h"
#include "scene/entity_state.h"
#include "scene/host/host.h"
#include "scene/text_forms.h"

#include <fmt/ostream.h>
#include <spdlog/logger.h>

#include <cstdint>
#include <exception>

namespace Quorvel::Scene {

namespace {

spdlog::logger& logger() {
    return *Logging::get(QvLoggingName::kScene);
}

// The host's part of a mode change. A host may throw for a scene that lacks the property; the mode has changed
// by then, so that is reported and the change goes on.
void tellHost(QvEntity scene, QvMode mode) {
    Host::Interface* host = Host::getInterface();
    if (host == nullptr || scene == QvNull)
        return;
    try {
        if (host->hasOwnership(scene))
            host->setInteger(scene, "mode", static_cast<int>(mode), false);
        if (valid(scene))
            host->getInteger(scene, "startState");
    } catch (const std::exception& error) {
        logger().warn("Mode change not passed on to {}: {}", fmt::streamed(scene), error.what());
    }
}

// The values the core can be in: the four modes and kNoMode, the start value, which a caller may restore. kAnyMode
// and the other combinations are masks for tests of the mode, not modes.
bool isMode(QvMode mode) {
    switch (mode) {
    case kNoMode:
    case kBuildMode:
    case kAnimateMode:
    case kPerformanceMode:
    case kPlaybackMode:
        return true;
    default:
        return false;
    }
}

} // namespace

QvMode getMode() {
    const auto* manipulator = QvGlobals->ctx().find<QvManipulator>();
    return manipulator != nullptr ? manipulator->mode : kNoMode;
}

QvStatus setMode(QvMode mode) {
    if (!isMode(mode)) {
        logger().warn("Mode not set: {} is not a mode", static_cast<std::int32_t>(mode));
        return kFailure;
    }
    auto* manipulator = QvGlobals->ctx().find<QvManipulator>();
    if (manipulator == nullptr)
        return kFailure;
    const QvMode previous = manipulator->mode;
    manipulator->mode = mode;

    if (auto* events = QvGlobals->ctx().find<Ecs::Dispatcher>())
        events->trigger(QvModeChangedEvent{previous, mode});

    tellHost(findCurrentScene(), mode);

    logger().trace("Mode was set to '{}'", fmt::streamed(mode));
    if (auto* invalidation = QvGlobals->ctx().find<QvUiInvalidation>())
        invalidation->bump(QvUiChange::Mode);
    return kSuccess;
}

} // namespace Quorvel::Scene
