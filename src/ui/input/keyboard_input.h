// The keyboard device: key names, and the host's keys, characters and focus changes handed to the key state, the
// GUI and the window events.
//
// The key names are final. The host entry points are stand-ins until the input devices and window events arrive:
// they accept every event and route it nowhere. Main thread only, except the name table, which never changes.
#pragma once

#include <quorvel/input_events.h>

#include <cstdint>
#include <string>
#include <unordered_map>

namespace Quorvel::KeyboardInput {

// Codes 1 to 120 and their names; no entry for Key_None, Key_Unknown, Key_Last or any other value.
extern const std::unordered_map<std::int32_t, std::string> kKeyToString;

// "UNKNOWN" for a code without a name.
std::string toString(Key key);

void pressEvent(const KeyEvent& event);
void releaseEvent(const KeyEvent& event);
void repeatEvent(const KeyEvent& event);
void charEvent(const CharEvent& event);
void focusEvent(bool focused);

} // namespace Quorvel::KeyboardInput
