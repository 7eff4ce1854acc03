// Questions about a solver's world asked between steps: which bodies overlap a convex volume, how far the dynamic
// bodies reach, and two text reports of what the worlds hold (the ray cast and the body queries are declared with
// the backend). Lengths are physical units. Main thread only.
#pragma once

#include <quorvel/types.h>

#include <string>

namespace Quorvel::BulletSystem {

// The solver's bodies and the counts of its world and of all worlds, as a table at debug level on the physics
// channel; nothing for a world without bodies.
void reportStatistics(QvEntity solver);
// The counts of all worlds, then of each solver's world.
std::string peek();

} // namespace Quorvel::BulletSystem
