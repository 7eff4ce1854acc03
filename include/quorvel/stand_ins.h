// The exported view of the stand-ins: entry points and internal steps whose part is not built yet answer as an
// absent part would, log "Not built yet: <part> (<name>)" at warning level on their first call, and count every
// call. Any thread, at any time, before QvInit and after QvDestroy included.
#pragma once

#include <quorvel/export.h>

#include <cstdint>
#include <string>

// How often the stand-in of that qualified name (as the warning gives it, "Quorvel::PhysicsSystem::simulate") has
// run in this process; 0 for a name never reached. An empty name gives the calls of every stand-in together.
QV_EXPORT std::uint64_t QvStandInCalls(const std::string& name);
