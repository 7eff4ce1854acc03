// Two small JSON texts for hosts: the performance report of the physics statistics and the manipulator document
// that names the solver the interactive manipulator works on. Pretty-printed with two blanks of indentation, no
// trailing newline. Neither fails. Main thread only.
#pragma once

#include <string>

namespace Quorvel::Serialise {

// {"quorvel": {"version", then the minimum, maximum and average of the setup, compute and simulation times in
// milliseconds, then the minimum and maximum rigid and constraint counts}}. Until the physics backend keeps these
// statistics in the telemetry record, the report shows their initial values, which is what a core that has built
// no physics scene holds.
std::string report();
// {"solverEntity": the manipulator's current scene as a signed number (-1 for none), "solverPath": that entity's
// path while its handle is live, else ""}. The flag has no effect.
std::string manipulatorToJson(bool flag);

} // namespace Quorvel::Serialise
