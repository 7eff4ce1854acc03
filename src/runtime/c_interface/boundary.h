// The exported entry points are the boundary between a host and the core: no exception crosses it (except where an
// entry point documents that it throws). guarded runs an entry point's body and turns whatever it throws into the
// entry point's failure value and one error line on the given channel; logging itself cannot throw through it.
#pragma once

#include <quorvel/logging_types.h>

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

} // namespace Quorvel::Boundary
