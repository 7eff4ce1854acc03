// The manipulator system: interaction modes, scrubbing and playback stepping, redraw requests.
#pragma once

#include "scene/manipulator_records.h"

#include <quorvel/types.h>

namespace Quorvel::ManipulatorSystem {

// init connects the handler that takes each QvManipulatorActiveEvent's flag into the manipulator record, and the
// one that answers each QvModeChangedEvent with exitMode and enterMode (or reenterMode for the same mode), once
// however often it is called.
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
