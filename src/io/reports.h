// Two small JSON texts for hosts: the performance report of the physics statistics and the manipulator document
// that names the solver the interactive manipulator works on. Pretty-printed with two blanks of indentation, no
// trailing newline. Neither fails. Main thread only.
//
// The report is a stand-in until the physics backend keeps the statistics in the telemetry record; the manipulator
// document is final but for the pre-export notices, which arrive with the scene document writer's export messages.
#pragma once

#include <string>

namespace Quorvel::Serialise {

// {"quorvel": {"version", then the minimum, maximum and average of the setup, compute and simulation times in
// milliseconds, then the minimum and maximum rigid and constraint counts}}. For now always their initial values,
// which is what a core that has built no physics scene holds.
std::string report();
// {"solverEntity": the manipulator's current scene as a signed number (-1 for none), "solverPath": that entity's
// path while its handle is live, else ""}. The flag has no effect.
std::string manipulatorToJson(bool flag);

} // namespace Quorvel::Serialise
