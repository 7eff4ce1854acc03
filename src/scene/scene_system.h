// Start and stop of the scene. Start-up creates the default entities every scene relies on, in an order in which
// each creation finds the defaults it needs: the global time first, then the default timeline, the four standard
// cameras, the capture viewport and last the default solver, which becomes the current scene. Called once by the
// core's start-up, after the archetype registry holds its objects; a second call would make a second set under
// numbered names. Main thread only.
#pragma once

#include <quorvel/types.h>

namespace Quorvel::Scene {

QvStatus init();
// Forgets the default entities, whose handles the registry has released by then.
QvStatus destroy();

} // namespace Quorvel::Scene
