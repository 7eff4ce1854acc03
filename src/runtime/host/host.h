// Installation of the one host interface object of the process. Callers fetch it at each use and never keep the
// pointer: a host may replace and free its interface at any time on the main thread.
#pragma once

#include <quorvel/host_interface.h>

namespace Quorvel::Host {

void setInterface(Interface* host);
Interface* getInterface();

} // namespace Quorvel::Host
