// The thread-safe collector of frame requests: whatever changes something visible asks for a frame now or after
// a delay, with a free-text reason, and the host takes the collected requests once per loop turn.
//
// Any thread may request or take at any time, also before init(). Between init() and destroy() a request from a
// thread other than the one that called init() also calls the wake function given to init() (the host layer's,
// which wakes the installed host interface and never one that a replacement has taken out); the collector's lock is
// released before that call, so a wake() may block on the host's own locks (a Python host's interpreter lock)
// without deadlocking against a main thread that requests while holding them. Reasons are counted only from the
// first take() on, so a host that never takes accumulates no counts.
#pragma once

#include <quorvel/export.h>
#include <quorvel/render_types.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

// The whole frame step, which a script's nextFrame runs: the composition root owns it and puts it into the registry
// context at start-up, so that no subsystem calls up into it.
struct QvFrameStep {
    void (*step)(){nullptr};
};

namespace Quorvel::FrameRequests {

// Delays are capped at one day.
inline constexpr double kMaximumDelaySeconds = 86400.0;

using Waker = void (*)();

// wake may be null: requests are then only collected.
QV_EXPORT void init(Waker wake);
QV_EXPORT void destroy();
QV_EXPORT void request(const std::string& reason);
// A delay that is not greater than 0 (NaN included) is an immediate request; only the earliest deadline is kept.
QV_EXPORT void requestIn(double seconds, const std::string& reason);
// Returns what was collected since the previous take and starts a new period.
QV_EXPORT QvFrameRequestSummary take();

} // namespace Quorvel::FrameRequests
