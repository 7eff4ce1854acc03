// The manipulator record: the current scene and the interaction mode among the interaction state. The scene owns
// the current scene and the mode (it changes them); the manipulator system, the mouse and the renderer read and
// write the rest. Created with the manipulator on, in playback mode. The reserved fields are kept in place and
// zeroed: other layers read and write them, their meaning is not settled.
#pragma once

#include <quorvel/types.h>

#include <cstdint>
#include <string>

struct QvManipulator {
    bool active{true};
    QvEntity solverEntity{QvNull};
    std::int32_t reserved0{0};
    // The entity under the pointer, written by the mouse.
    QvEntity hovered{QvNull};
    bool drawLimits{false};
    std::string reserved1;
    std::uint64_t reserved2{0};
    // Mirror the options "manipulatorDisplayOptions" and "manipulatorDisplayHelp".
    bool displayOptions{true};
    bool displayHelp{true};
    QvMode mode{kPlaybackMode};
    std::uint64_t reserved3{0};
};
