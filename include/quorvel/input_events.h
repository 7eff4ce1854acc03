// The records through which a host hands its keyboard and mouse input to the core, and the key codes, buttons and
// cursor shapes they use. Plain values, passed by reference for the duration of one call.
#pragma once

#include <quorvel/math/vector.h>
#include <quorvel/types.h>

#include <cstdint>

namespace Quorvel::KeyboardInput {

// The names the core gives these codes are those of QvKeyboardKeyToString; Key_None, Key_Unknown and Key_Last have
// none.
enum Key : std::int32_t {
    Key_None = 0,
    Key_Space = 1,
    Key_Apostrophe = 2,
    Key_Comma = 3,
    Key_Minus = 4,
    Key_Period = 5,
    Key_Slash = 6,
    Key_0 = 7,
    Key_1 = 8,
    Key_2 = 9,
    Key_3 = 10,
    Key_4 = 11,
    Key_5 = 12,
    Key_6 = 13,
    Key_7 = 14,
    Key_8 = 15,
    Key_9 = 16,
    Key_Semicolon = 17,
    Key_Equal = 18,
    Key_A = 19,
    Key_B = 20,
    Key_C = 21,
    Key_D = 22,
    Key_E = 23,
    Key_F = 24,
    Key_G = 25,
    Key_H = 26,
    Key_I = 27,
    Key_J = 28,
    Key_K = 29,
    Key_L = 30,
    Key_M = 31,
    Key_N = 32,
    Key_O = 33,
    Key_P = 34,
    Key_Q = 35,
    Key_R = 36,
    Key_S = 37,
    Key_T = 38,
    Key_U = 39,
    Key_V = 40,
    Key_W = 41,
    Key_X = 42,
    Key_Y = 43,
    Key_Z = 44,
    Key_Left_Bracket = 45,
    Key_Backslash = 46,
    Key_Right_Bracket = 47,
    Key_Grave_Accent = 48,
    Key_World_1 = 49,
    Key_World_2 = 50,
    Key_Escape = 51,
    Key_Enter = 52,
    Key_Tab = 53,
    Key_Backspace = 54,
    Key_Insert = 55,
    Key_Delete = 56,
    Key_Right = 57,
    Key_Left = 58,
    Key_Down = 59,
    Key_Up = 60,
    Key_Page_Up = 61,
    Key_Page_Down = 62,
    Key_Home = 63,
    Key_End = 64,
    Key_Caps_Lock = 65,
    Key_Scroll_Lock = 66,
    Key_Num_Lock = 67,
    Key_Print_Screen = 68,
    Key_Pause = 69,
    Key_F1 = 70,
    Key_F2 = 71,
    Key_F3 = 72,
    Key_F4 = 73,
    Key_F5 = 74,
    Key_F6 = 75,
    Key_F7 = 76,
    Key_F8 = 77,
    Key_F9 = 78,
    Key_F10 = 79,
    Key_F11 = 80,
    Key_F12 = 81,
    Key_F13 = 82,
    Key_F14 = 83,
    Key_F15 = 84,
    Key_F16 = 85,
    Key_F17 = 86,
    Key_F18 = 87,
    Key_F19 = 88,
    Key_F20 = 89,
    Key_F21 = 90,
    Key_F22 = 91,
    Key_F23 = 92,
    Key_F24 = 93,
    Key_F25 = 94,
    Key_Kp_0 = 95,
    Key_Kp_1 = 96,
    Key_Kp_2 = 97,
    Key_Kp_3 = 98,
    Key_Kp_4 = 99,
    Key_Kp_5 = 100,
    Key_Kp_6 = 101,
    Key_Kp_7 = 102,
    Key_Kp_8 = 103,
    Key_Kp_9 = 104,
    Key_Kp_Decimal = 105,
    Key_Kp_Divide = 106,
    Key_Kp_Multiply = 107,
    Key_Kp_Subtract = 108,
    Key_Kp_Add = 109,
    Key_Kp_Enter = 110,
    Key_Kp_Equal = 111,
    Key_Left_Shift = 112,
    Key_Left_Control = 113,
    Key_Left_Alt = 114,
    Key_Left_Super = 115,
    Key_Right_Shift = 116,
    Key_Right_Control = 117,
    Key_Right_Alt = 118,
    Key_Right_Super = 119,
    Key_Menu = 120,
    Key_Unknown = 121,
    Key_Last = 122,
};

// Modifier bits of key and mouse events, combined by OR: 1 means no modifier and is otherwise ignored.
enum Modifier : std::int32_t {
    kModifierNone = 1,
    kModifierShift = 2,
    kModifierAlt = 4,
    kModifierControl = 8,
    kModifierSuper = 16,
};

struct KeyEvent {
    Key key{Key_None};
    std::int32_t modifiers{kModifierNone};
};

// One typed character.
struct CharEvent {
    std::uint32_t codepoint{0};
};

} // namespace Quorvel::KeyboardInput

namespace Quorvel::MouseInput {

// Bit values, so that held buttons combine by OR.
enum Button : std::int32_t {
    NoButton = 1,
    LeftButton = 2,
    MiddleButton = 4,
    RightButton = 8,
    ScrollUpButton = 16,
    ScrollDownButton = 32,
};

// kArrow to kNotAllowed are the GUI library's own shapes with the same numbers; the last three only the host knows.
// Scoped, as kNone is also an entity kind.
enum class Cursor : std::int32_t {
    kNone = -1,
    kArrow = 0,
    kTextInput = 1,
    kResizeAll = 2,
    kResizeNS = 3,
    kResizeEW = 4,
    kResizeNESW = 5,
    kResizeNWSE = 6,
    kHand = 7,
    kWait = 8,
    kProgress = 9,
    kNotAllowed = 10,
    kArrowDrag = 11,
    kArrowMask = 12,
    kArrowFreeze = 13,
};

struct ButtonEvent {
    Button button{NoButton};
    std::int32_t modifiers{KeyboardInput::kModifierNone};
    // Window pixels.
    Math::Vector2<int> position;
    QvEntity window{QvNull};
};

struct MoveEvent {
    std::int32_t modifiers{KeyboardInput::kModifierNone};
    Math::Vector2<int> position;
    // Carried for the host's benefit; the core works the change out itself.
    Math::Vector2<int> delta;
    QvEntity window{QvNull};
};

// Horizontal and vertical wheel offsets.
struct ScrollEvent {
    Math::Vector2<float> offset;
};

} // namespace Quorvel::MouseInput
