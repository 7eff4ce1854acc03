// Two small JSON texts for hosts: the performance report of the physics statistics and the manipulator document
// that names the solver the interactive manipulator works on. Pretty-printed with two blanks of indentation, no
// trailing newline. Neither fails. Main thread only.
#pragma once

#include <string>

namespace Quorvel::Serialise {

// {"quorvel": {"version", then the minimum, maximum and average of the setup, compute and simulation times in
// milliseconds, then the minimum and maximum rigid and constraint counts}}, as the telemetry record holds them. A
// non-finite time is written as null.
std::string report();
// {"solverEntity": the manipulator's current scene as a signed number (-1 for none), "solverPath": that entity's
// path while its handle is live, else ""}. The pre-export events are sent first. The flag has no effect.
std::string manipulatorToJson(bool flag);

} // namespace Quorvel::Serialise
