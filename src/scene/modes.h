// The interaction mode of the core (build, animate, performance, playback), kept in the manipulator record.
// Changing it delivers QvModeChangedEvent at once (the manipulator system listens, leaving the old mode and entering
// the new one), then tells a host that owns
// the current scene, pulls the scene's evaluation in the new mode and bumps the interface's mode counter.
// Main thread only.
#pragma once

#include <quorvel/export.h>
#include <quorvel/types.h>

// Delivered synchronously by setMode once the record holds the new mode; previous equals mode when a mode is set
// again.
struct QvModeChangedEvent {
    QvMode previous;
    QvMode mode;
};

namespace Quorvel::Scene {

// kNoMode before start-up.
QV_EXPORT QvMode getMode();
// Setting the current mode again re-enters it and does everything else all the same. kFailure, changing nothing,
// before start-up and for a value that is not one of the modes or kNoMode (with a warning); otherwise kSuccess, also
// when the host refuses its part (that is logged).
QV_EXPORT QvStatus setMode(QvMode mode);

} // namespace Quorvel::Scene
