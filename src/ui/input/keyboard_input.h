// The keyboard device: key names, and the host's keys, characters and focus changes handed to the key state, the
// GUI and the window events.
//
// The GUI is Dear ImGui 1.86, fed through its legacy arrays: a key goes to KeysDown at the slot of its own code, the
// library's named keys are mapped there through KeyMap, and modifier keys set KeyShift, KeyCtrl, KeyAlt and KeySuper
// (left and right alike). Main thread only, except the name table, which never changes.
#pragma once

#include "records/window_event_records.h"

#include <quorvel/input_events.h>

#include <cstdint>
#include <string>
#include <unordered_map>

namespace Quorvel::KeyboardInput {

// Codes 1 to 120 and their names; no entry for Key_None, Key_Unknown, Key_Last or any other value.
extern const std::unordered_map<std::int32_t, std::string> kKeyToString;

// "UNKNOWN" for a code without a name.
std::string toString(Key key);

// The keyboard event of a key without its value: type the key's name (with the GUI's macOS behaviour on, the
// names of Control and Super exchange), device "KEYBOARD", the modifier flags; everything else initial.
QvWindowEvent toWindowEvent(const KeyEvent& event);
// The KeysDown slot of the key, -1 for none (codes outside 1 to 120, WORLD_1, WORLD_2 and F25).
int toImGuiKeyEvent(const KeyEvent& event);
// A modifier key's state for the GUI; nothing for other keys or without a GUI context.
void forwardImGuiModifiers(const KeyEvent& event, bool down);
// Throws std::runtime_error naming `function` for a press or release of a modifier key while a GUI frame is open:
// the GUI takes the modifiers in once per frame and asserts when they change inside one.
void refuseModifierInsideFrame(const KeyEvent& event, const char* function);

// Press and release: the key's bit and the device's modifiers (codes 0 to 121 only), the GUI, the script frame,
// then the window event "PRESS" or "RELEASE", which goes out for every code; a modifier key is refused first while a
// GUI frame is open (refuseModifierInsideFrame). A repeat only delivers "REPEAT".
void pressEvent(const KeyEvent& event);
void releaseEvent(const KeyEvent& event);
void repeatEvent(const KeyEvent& event);
// Typed text for the GUI, then the script frame; no window event.
void charEvent(const CharEvent& event);
// The application's focus for the GUI; nothing without a GUI context. No window event, no frame.
void focusEvent(bool focused);

} // namespace Quorvel::KeyboardInput
