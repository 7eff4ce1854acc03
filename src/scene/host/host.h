// Installation of the one host interface object of the process, and the checks its default operations share.
// Callers fetch the interface at each use and never keep the pointer: a host may replace and free its interface at
// any time on the main thread. The pointer is atomic because frame requests read it from worker threads.
#pragma once

#include <quorvel/host_interface.h>
#include <quorvel/types.h>

#include <string>

// The scene-file writer in the registry context, registered by the serialiser once it writes whole scenes: the
// document text to save under fname (it may throw). Until one is registered the default saveScene refuses and
// touches no file, rather than writing a document without the scene over the user's file.
struct QvSceneWriter {
    std::string (*document)(const std::string& fname){nullptr};
};

// Where the default saveOptions and loadOptions send their work, in the registry context: the embedded Python's
// options module, registered at start-up. Without it both give kFailure.
struct QvOptionStore {
    QvStatus (*save)(){nullptr};
    QvStatus (*load)(){nullptr};
};

namespace Quorvel::Host {

// Null is accepted and makes getInterface return null; no ownership is taken. Returns once no wake() of the
// interface it replaced is running on another thread, and none starts after, so the host may free the old object
// at once. That wait is the one place where a host's wake() can hold up the main thread: the caller must not hold,
// while it replaces an interface, a lock that the old interface's wake() takes (a binding for an interpreter
// releases the interpreter lock around the call). Requesting frames while holding such a lock stays safe.
void setInterface(Interface* host);
Interface* getInterface();
// Calls wake() on the installed interface, if any; the frame requests' wake function for worker threads. Lets
// what wake() throws through. No core lock is held while wake() runs.
void wakeInterface();

// Returns when the handle names a live entity of the registry, version included; otherwise throws
// std::runtime_error "Invalid entity".
void checkValidity(QvEntity entity);

// The notification that ends every option write: copies the two options the core interprets into the context
// record, then delivers QvOptionSetEvent with the name to every listener before it returns.
void onOptionChanged(const std::string& name);

} // namespace Quorvel::Host
