// The manipulator record: the current scene and the interaction mode among the interaction state. The scene owns
// the current scene and the mode (it changes them); the manipulator and the renderer read the rest.
#pragma once

#include <quorvel/types.h>

struct QvManipulator {
    bool active{false};
    QvEntity solverEntity{QvNull};
    QvEntity hoveredEntity{QvNull};
    bool drawLimits{false};
    bool showOptions{false};
    bool showHelp{false};
    QvMode mode{kNoMode};
};
