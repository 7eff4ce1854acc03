// The two command hooks. The core defines no command words and listens to no command itself: a command reaches the
// handlers that a component outside the core connects for QvExecuteCommandEvent on the registry's event
// dispatcher. Called on the thread that called QvInit, after it.
#pragma once

#include <quorvel/export.h>
#include <quorvel/types.h>

#include <string>

// The command text, unchanged.
struct QvExecuteCommandEvent {
    std::string command;
};

// Delivers the command at once to every connected handler, in connection order. kSuccess, with no handler too;
// kFailure, logged, when a handler throws or the core is not running.
QV_EXPORT QvStatus QvExecuteCommand(std::string command);
// Queues the command. The next frame step (QvMainNextFrame) delivers everything queued until then, once each and
// in order, and empties the queue even when nobody listens. kSuccess; kFailure when the core is not running.
QV_EXPORT QvStatus QvEnqueueCommand(std::string command);
