// Brings what a scene document reads up to date before it is written. The document reads the registry's components,
// which the kinds fill when their states are computed, so a value set since the last computed frame (or before the
// first) would otherwise be saved as the old one. This is the pull a solver's frame step makes of its members first,
// without the step itself: nothing is simulated, no frame moves, and the solver still computes its next frame.
// Main thread only.
#pragma once

namespace Quorvel::Serialise {

// Pulls every dirty member state of every solver, as a property read would: nothing with the evaluator hint off. A
// read that throws (a host that cannot answer) is a warning, and the save goes on with what was computed last.
void pullForSave();

} // namespace Quorvel::Serialise
