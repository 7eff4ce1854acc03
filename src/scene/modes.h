// The interaction mode of the core (build, animate, performance, playback), kept in the manipulator record.
// Changing it leaves the old mode and enters the new one through the manipulator system, tells a host that owns
// the current scene, pulls the scene's evaluation in the new mode and bumps the interface's mode counter.
// Main thread only.
#pragma once

#include <quorvel/export.h>
#include <quorvel/types.h>

namespace Quorvel::Scene {

// kNoMode before start-up.
QV_EXPORT QvMode getMode();
// Setting the current mode again re-enters it and does everything else all the same. kFailure, changing nothing,
// before start-up; otherwise kSuccess, also when the host refuses its part (that is logged).
QV_EXPORT QvStatus setMode(QvMode mode);

} // namespace Quorvel::Scene
