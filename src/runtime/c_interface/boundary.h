// The exported entry points are the boundary between a host and the core: no exception crosses it (except where an
// entry point documents that it throws). guarded runs an entry point's body and turns whatever it throws into the
// entry point's failure value and one error line on the given channel; logging itself cannot throw through it.
#pragma once

#include <quorvel/logging_types.h>
#include <quorvel/types.h>

#include <exception>
#include <utility>

namespace Quorvel::Boundary {

void logFailure(QvLoggingName channel, const char* entry, const char* what) noexcept;

template <class Result, class Body>
Result guarded(QvLoggingName channel, const char* entry, Result failure, Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (const std::exception& error) {
        logFailure(channel, entry, error.what());
    } catch (...) {
        logFailure(channel, entry, "unknown exception");
    }
    return failure;
}

template <class Body> void guarded(QvLoggingName channel, const char* entry, Body&& body) noexcept {
    try {
        std::forward<Body>(body)();
    } catch (const std::exception& error) {
        logFailure(channel, entry, error.what());
    } catch (...) {
        logFailure(channel, entry, "unknown exception");
    }
}

// Writes the value when the caller passed somewhere to write it.
inline void report(QvStatus* status, QvStatus value) noexcept {
    if (status != nullptr)
        *status = value;
}

// For reads that answer through a status as well: a throw gives the failure value and kFailure through the status
// (which may be null); otherwise the status is whatever the read wrote.
template <class Result, class Body>
Result guardedRead(QvLoggingName channel, const char* entry, QvStatus* status, Result failure, Body&& body) noexcept {
    bool threw = true;
    Result result = guarded(channel, entry, failure, [&] {
        Result value = std::forward<Body>(body)();
        threw = false;
        return value;
    });
    if (threw)
        report(status, kFailure);
    return result;
}

// The solver check of the entry points that act on a solver: valid (alive, not soft-removed) and of the solver
// kind. A refusal is a warning on the channel naming the entry point and the handle.
bool validSolver(QvLoggingName channel, const char* entry, QvEntity entity);

} // namespace Quorvel::Boundary
