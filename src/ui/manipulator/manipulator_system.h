// The manipulator system: interaction modes, scrubbing and playback stepping, redraw requests.
#pragma once

#include <quorvel/types.h>

// The manipulator record: the current scene and interaction mode among the interaction state.
struct QvManipulator {
    bool active{false};
    QvEntity solverEntity{QvNull};
    QvEntity hoveredEntity{QvNull};
    bool drawLimits{false};
    bool showOptions{false};
    bool showHelp{false};
    QvMode mode{kNoMode};
};

namespace Quorvel::ManipulatorSystem {

void init();
void update();
QvStatus destroy();

} // namespace Quorvel::ManipulatorSystem
