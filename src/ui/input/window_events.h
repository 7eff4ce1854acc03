// How input leaves the devices: the one delivery of window events, the modifier flags of an event, and the empty
// GUI frame that lets the GUI take in input while a script runs (no regular frame does then). Main thread only.
#pragma once

#include "records/window_event_records.h"

#include <cstdint>

namespace Quorvel::KeyboardInput {

// Triggers a copy of the event at once on the registry's dispatcher, with kHandlingEvent set around the delivery
// (cleared after it unconditionally). Nothing before start-up.
void emitWindowEvent(const QvWindowEvent& event);

// shift, alt, ctrl and super from the modifier bits; with the GUI's macOS behaviour on, Control and Super exchange.
void applyModifiers(QvWindowEvent& event, std::int32_t modifiers);

// The GUI's macOS behaviour setting; false without a GUI context.
bool macBehaviour();

// While the context state has kExecutingScript: one empty GUI frame (new frame, end frame). Skipped without a GUI
// context, while a GUI frame is open, or when the GUI could not start a frame (gui_frame_checks.h).
void scriptFrame();

} // namespace Quorvel::KeyboardInput

namespace Quorvel::MouseInput {
using KeyboardInput::emitWindowEvent;
} // namespace Quorvel::MouseInput
