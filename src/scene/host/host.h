// Installation of the one host interface object of the process, and the checks its default operations share.
// Callers fetch the interface at each use and never keep the pointer: a host may replace and free its interface at
// any time on the main thread. The pointer is atomic because frame requests read it from worker threads.
#pragma once

#include <quorvel/host_interface.h>
#include <quorvel/types.h>

#include <string>

namespace Quorvel::Host {

// Null is accepted and makes getInterface return null; no ownership is taken.
void setInterface(Interface* host);
Interface* getInterface();
// Calls wake() on the installed interface, if any; the frame requests' wake function for worker threads. Lets
// what wake() throws through.
void wakeInterface();

// Returns when the handle names a live entity of the registry, version included; otherwise throws
// std::runtime_error "Invalid entity".
void checkValidity(QvEntity entity);

// The notification that ends every option write: copies the two options the core interprets into the context
// record, then delivers QvOptionSetEvent with the name to every listener before it returns.
void onOptionChanged(const std::string& name);

} // namespace Quorvel::Host
