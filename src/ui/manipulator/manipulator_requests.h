// Requests to turn the manipulator on or off. A request made while a script executes is delivered at once, so the
// script sees the new state right away, and a change runs onEntered or onExited at once; any other request waits in
// the event queue for the frame step's deferred flush, which delivers it and reacts to the change. Main thread only.
#pragma once

#include <quorvel/types.h>

// True to turn the manipulator on, false to turn it off.
struct QvManipulatorActiveEvent {
    bool active{false};
};

namespace Quorvel::ManipulatorSystem {

// Both always kSuccess; before start-up (no event dispatcher) the request is dropped.
QvStatus enter();
QvStatus exit();

} // namespace Quorvel::ManipulatorSystem
