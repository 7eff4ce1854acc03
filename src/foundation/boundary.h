// The entry points are the boundary between a caller (a host through the exported interface, a script through the
// Python module) and the core: no exception crosses it (except where an entry point documents that it throws), and
// nothing reaches the core while it is not running. guarded refuses the call with the entry point's failure value
// and the warning "{entry} refused: the core is not running" before start-up and from the start of shut-down on;
// otherwise it runs the entry point's body and turns whatever it throws into the failure value and one error line on
// the given channel. contained does the second half alone, for the entry points that need no running core
// (built-in meshes, image encoding, frame requests, the console text). Logging itself cannot throw through either.
// Any thread may pass: the life-cycle phase is read atomically.
//
// An entry point's body lives in the folder that owns its behaviour, as Quorvel::Entry::<name> (the exported name
// without its Qv prefix, camel-cased: QvSceneCreate is Entry::sceneCreate), so that the exported function and the
// Python module call one definition.
#pragma once

#include <quorvel/logging_types.h>
#include <quorvel/types.h>

#include <exception>
#include <string_view>
#include <utility>

namespace Quorvel::Boundary {

void logFailure(QvLoggingName channel, const char* entry, const char* what) noexcept;

// Start-up has begun (its own scripts may call back through the host) and shut-down has not; otherwise the refusal
// has been logged.
bool admitted(QvLoggingName channel, const char* entry) noexcept;

template <class Result, class Body>
Result contained(QvLoggingName channel, const char* entry, Result failure, Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (const std::exception& error) {
        logFailure(channel, entry, error.what());
    } catch (...) {
        logFailure(channel, entry, "unknown exception");
    }
    return failure;
}

template <class Body> void contained(QvLoggingName channel, const char* entry, Body&& body) noexcept {
    try {
        std::forward<Body>(body)();
    } catch (const std::exception& error) {
        logFailure(channel, entry, error.what());
    } catch (...) {
        logFailure(channel, entry, "unknown exception");
    }
}

template <class Result, class Body>
Result guarded(QvLoggingName channel, const char* entry, Result failure, Body&& body) noexcept {
    if (!admitted(channel, entry))
        return failure;
    return contained(channel, entry, std::move(failure), std::forward<Body>(body));
}

template <class Body> void guarded(QvLoggingName channel, const char* entry, Body&& body) noexcept {
    if (admitted(channel, entry))
        contained(channel, entry, std::forward<Body>(body));
}

// A path that the system would cut at its first NUL byte names another file than the caller meant; false, with an
// error line naming the entry point, for such a path.
bool pathWithoutNul(QvLoggingName channel, const char* entry, std::string_view path) noexcept;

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

} // namespace Quorvel::Boundary
