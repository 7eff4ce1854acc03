// The manipulator system: the work of entering, leaving and re-entering the interaction modes, the live stepping of
// animate mode at the application's simulation rate, and what turning the manipulator on or off carries between the
// options and the live state. Leaving animate mode removes the transient entities through the host and clears the
// masked and frozen flags of every entity. Main thread only.
#pragma once

#include "records/manipulator_records.h"

#include <quorvel/types.h>

namespace Quorvel::ManipulatorSystem {

// Connects the handler that takes each QvManipulatorActiveEvent's flag into the manipulator record, and the one
// that answers each QvModeChangedEvent with exitMode and enterMode (or reenterMode for the same mode), once however
// often it is called.
void init();
// The frame step's part: kIgnored outside animate mode or while scrubbing (a "scrubbing" redraw), kFailure without
// a scene in animate mode, else kSuccess; one simulation frame per 1 / simulationRate of GUI frame time (every
// update when the rate is not above 0), with QvSimulationStartedEvent and QvSimulationStoppedEvent around a run.
QvStatus update();
QvStatus destroy();

// The manipulator was turned on: display options, help and symmetry from the options, the current scene's bodies
// placed for queries at simulation frame 0, then QvManipulatorEnteredEvent.
QvStatus onEntered();
// Turned off: the three options written back through the host, symmetry off, nothing hovered, the scene's drawable
// changed, playback mode unless animate mode is pinned ("modePinned2"), then QvManipulatorExitedEvent.
QvStatus onExited();

QvStatus exitMode(QvMode mode);
QvStatus enterMode(QvMode mode);
QvStatus reenterMode(QvMode mode);

} // namespace Quorvel::ManipulatorSystem
