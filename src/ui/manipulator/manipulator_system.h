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

// The work of leaving, entering and re-entering an interaction mode. Stand-ins until interaction arrives: each
// reports kSuccess and changes nothing, so a mode change is only the scene's own bookkeeping for now.
QvStatus exitMode(QvMode mode);
QvStatus enterMode(QvMode mode);
QvStatus reenterMode(QvMode mode);

} // namespace Quorvel::ManipulatorSystem
