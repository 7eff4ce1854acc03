// Where the core is in its one life in the process. The composition root moves the phase through start-up and
// shut-down; the entry points of every layer read it to refuse calls while the core is not running. The record is
// process-wide rather than a registry-context value because it must be read before start-up and after shut-down,
// from any thread: it is atomic and is never destroyed.
#pragma once

#include <atomic>

namespace Quorvel {

enum class Phase : int {
    kNotStarted,
    kStarting,
    kRunning,
    kStopping,
    kStopped,
};

std::atomic<Phase>& lifeCyclePhase() noexcept;

} // namespace Quorvel
