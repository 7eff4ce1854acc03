// Logging levels and channel names, shared by the core and the hosts that log through it.
#pragma once

#include <cstdint>

// Numbered as spdlog's levels. A raw value above 6 stands for kOff wherever a level is set or read.
enum class QvLoggingLevel : std::uint16_t {
    kTrace = 0,
    kDebug = 1,
    kInfo = 2,
    kWarning = 3,
    kError = 4,
    kCritical = 5,
    kOff = 6,
};

// Scoped: several enumerators share their names with the entity kinds.
enum class QvLoggingName : std::uint16_t {
    kDefault = 0,
    kScene = 1,
    kSolver = 2,
    kMarker = 3,
    kEvaluation = 4,
    kDG = 5,
    kProperties = 6,
    kManipulatorSystem = 7,
    kPhysicsSystem = 8,
    kHost = 9,
    kPython = 10,
    kAnimSystem = 11,
    kRenderer = 12,
};
