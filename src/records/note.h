// A note of a simulation clip: over its frames it binds a child entity to a parent entity with two frames and a
// rest frame, and keeps the strength and speed of the gesture that made it with a linear and an angular position.
// The note's "startState" copies its properties in; the clip's sequencer reads start and end.
#pragma once

#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>
#include <quorvel/types.h>
#include <quorvel/values.h>

#include <cstdint>

struct QvNoteComponent {
    QvEntity parent{QvNull};
    QvEntity child{QvNull};
    // Frames relative to the solver's start frame; end may lie before start, as given.
    std::int32_t start{0};
    std::int32_t end{0};
    Quorvel::Math::Matrix4<double> childFrame;
    Quorvel::Math::Matrix4<double> parentFrame;
    Quorvel::Math::Matrix4<double> restFrame;
    double pressure{0.0};
    double velocity{0.0};
    Quorvel::Math::Vector3<double> linearPosition;
    QvEulerRotation angularPosition;
};

// Flags that only notes carry; nothing reads them.
struct QvPhysicsNotInitialised {
    bool value{true};
};

struct QvPhysicsNotDestroyed {
    bool value{true};
};
