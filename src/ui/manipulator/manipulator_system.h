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

// init connects the handler that takes each QvManipulatorActiveEvent's flag into the manipulator record (once,
// however often it is called).
void init();
void update();
QvStatus destroy();

// What turning the manipulator on or off does beyond the flag. Stand-ins until interaction arrives: kSuccess.
QvStatus onEntered();
QvStatus onExited();

// The work of leaving, entering and re-entering an interaction mode. Stand-ins until interaction arrives: each
// reports kSuccess and changes nothing, so a mode change is only the scene's own bookkeeping for now.
QvStatus exitMode(QvMode mode);
QvStatus enterMode(QvMode mode);
QvStatus reenterMode(QvMode mode);

} // namespace Quorvel::ManipulatorSystem
