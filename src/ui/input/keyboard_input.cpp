#include "ui/input/keyboard_input.h"

#include "foundation/stand_ins.h"

#include <string_view>

namespace Quorvel::KeyboardInput {

namespace {
constexpr std::string_view kDevices = "input devices";
} // namespace

// Filled while the library loads and never changed, so every thread may read it.
const std::unordered_map<std::int32_t, std::string> kKeyToString = {
    {1, "SPACE"},
    {2, "'"},
    {3, ","},
    {4, "-"},
    {5, "."},
    {6, "/"},
    {7, "0"},
    {8, "1"},
    {9, "2"},
    {10, "3"},
    {11, "4"},
    {12, "5"},
    {13, "6"},
    {14, "7"},
    {15, "8"},
    {16, "9"},
    {17, ";"},
    {18, "="},
    {19, "A"},
    {20, "B"},
    {21, "C"},
    {22, "D"},
    {23, "E"},
    {24, "F"},
    {25, "G"},
    {26, "H"},
    {27, "I"},
    {28, "J"},
    {29, "K"},
    {30, "L"},
    {31, "M"},
    {32, "N"},
    {33, "O"},
    {34, "P"},
    {35, "Q"},
    {36, "R"},
    {37, "S"},
    {38, "T"},
    {39, "U"},
    {40, "V"},
    {41, "W"},
    {42, "X"},
    {43, "Y"},
    {44, "Z"},
    {45, "["},
    {46, "\\"},
    {47, "]"},
    {48, "`"},
    {49, "WORLD_1"},
    {50, "WORLD_2"},
    {51, "ESCAPE"},
    {52, "ENTER"},
    {53, "TAB"},
    {54, "BACKSPACE"},
    {55, "INSERT"},
    {56, "DELETE"},
    {57, "RIGHT"},
    {58, "LEFT"},
    {59, "DOWN"},
    {60, "UP"},
    {61, "PAGE_UP"},
    {62, "PAGE_DOWN"},
    {63, "HOME"},
    {64, "END"},
    {65, "CAPS_LOCK"},
    {66, "SCROLL_LOCK"},
    {67, "NUM_LOCK"},
    {68, "PRINT_SCREEN"},
    {69, "PAUSE"},
    {70, "F1"},
    {71, "F2"},
    {72, "F3"},
    {73, "F4"},
    {74, "F5"},
    {75, "F6"},
    {76, "F7"},
    {77, "F8"},
    {78, "F9"},
    {79, "F10"},
    {80, "F11"},
    {81, "F12"},
    {82, "F13"},
    {83, "F14"},
    {84, "F15"},
    {85, "F16"},
    {86, "F17"},
    {87, "F18"},
    {88, "F19"},
    {89, "F20"},
    {90, "F21"},
    {91, "F22"},
    {92, "F23"},
    {93, "F24"},
    {94, "F25"},
    {95, "KP_0"},
    {96, "KP_1"},
    {97, "KP_2"},
    {98, "KP_3"},
    {99, "KP_4"},
    {100, "KP_5"},
    {101, "KP_6"},
    {102, "KP_7"},
    {103, "KP_8"},
    {104, "KP_9"},
    {105, "KP_DECIMAL"},
    {106, "KP_DIVIDE"},
    {107, "KP_MULTIPLY"},
    {108, "KP_SUBTRACT"},
    {109, "KP_ADD"},
    {110, "KP_ENTER"},
    {111, "KP_EQUAL"},
    {112, "LEFT_SHIFT"},
    {113, "LEFT_CONTROL"},
    {114, "LEFT_ALT"},
    {115, "LEFT_SUPER"},
    {116, "RIGHT_SHIFT"},
    {117, "RIGHT_CONTROL"},
    {118, "RIGHT_ALT"},
    {119, "RIGHT_SUPER"},
    {120, "MENU"},
};

std::string toString(Key key) {
    const auto found = kKeyToString.find(static_cast<std::int32_t>(key));
    return found != kKeyToString.end() ? found->second : std::string("UNKNOWN");
}

void pressEvent(const KeyEvent&) {
    StandIns::reached(kDevices, "Quorvel::KeyboardInput::pressEvent");
}

void releaseEvent(const KeyEvent&) {
    StandIns::reached(kDevices, "Quorvel::KeyboardInput::releaseEvent");
}

void repeatEvent(const KeyEvent&) {
    StandIns::reached(kDevices, "Quorvel::KeyboardInput::repeatEvent");
}

void charEvent(const CharEvent&) {
    StandIns::reached(kDevices, "Quorvel::KeyboardInput::charEvent");
}

void focusEvent(bool) {
    StandIns::reached(kDevices, "Quorvel::KeyboardInput::focusEvent");
}

} // namespace Quorvel::KeyboardInput
