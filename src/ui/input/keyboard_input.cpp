/*
 * Takes keyboard events and spreads them to three places: the Device record in the registry
 * context, the GUI library's input state and the window event stream. A press or release is first
 * checked against an open GUI frame, then stored by takeKey, then announced by deliver. Repeats
 * are only announced, typed characters and focus changes go only to the library, and presses,
 * releases and characters also run scriptFrame.
 */
#include "ui/input/keyboard_input.h"

#include "foundation/registry/globals.h"
#include "records/input_records.h"
#include "ui/input/window_events.h"

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <stdexcept>

namespace Quorvel::KeyboardInput {

namespace {

// Both ends are included. It guards the cast to an unsigned index in takeKey, where a negative key
// would turn into a huge number.
bool inRange(Key key) {
    return key >= Key_None && key <= Key_Unknown;
}

// The library's named keys, mapped once per context onto the slots of KeysDown, which are our key codes.
void mapNamedKeys(ImGuiIO& io) {
    // Each entry tells the library which KeysDown slot to read for one of its named keys. takeKey
    // writes KeysDown at Key_Tab, and a query for ImGuiKey_Tab finds it through this entry. The
    // letters are the ones text fields use for shortcuts such as copy, paste and undo.
    io.KeyMap[ImGuiKey_Tab] = Key_Tab;
    io.KeyMap[ImGuiKey_LeftArrow] = Key_Left;
    io.KeyMap[ImGuiKey_RightArrow] = Key_Right;
    io.KeyMap[ImGuiKey_UpArrow] = Key_Up;
    io.KeyMap[ImGuiKey_DownArrow] = Key_Down;
    io.KeyMap[ImGuiKey_PageUp] = Key_Page_Up;
    io.KeyMap[ImGuiKey_PageDown] = Key_Page_Down;
    io.KeyMap[ImGuiKey_Home] = Key_Home;
    io.KeyMap[ImGuiKey_End] = Key_End;
    io.KeyMap[ImGuiKey_Insert] = Key_Insert;
    io.KeyMap[ImGuiKey_Delete] = Key_Delete;
    io.KeyMap[ImGuiKey_Backspace] = Key_Backspace;
    io.KeyMap[ImGuiKey_Space] = Key_Space;
    io.KeyMap[ImGuiKey_Enter] = Key_Enter;
    io.KeyMap[ImGuiKey_Escape] = Key_Escape;
    io.KeyMap[ImGuiKey_KeyPadEnter] = Key_Kp_Enter;
    io.KeyMap[ImGuiKey_A] = Key_A;
    io.KeyMap[ImGuiKey_C] = Key_C;
    io.KeyMap[ImGuiKey_V] = Key_V;
    io.KeyMap[ImGuiKey_X] = Key_X;
    io.KeyMap[ImGuiKey_Y] = Key_Y;
    io.KeyMap[ImGuiKey_Z] = Key_Z;
}

// Null before InputSystem::init and after destroy; takeKey then skips the stored state but still
// updates the GUI.
Device* device() {
    return QvGlobals->ctx().find<Device>();
}

// The key state and the GUI for a press (down) or a release.
void takeKey(const KeyEvent& event, bool down) {
    // An out-of-range key changes neither the key set nor the stored modifiers, yet the event
    // still goes on to the steps below and is announced.
    if (inRange(event.key)) {
        if (Device* keyboard = device()) {
            keyboard->keys.set(static_cast<std::size_t>(event.key), down);
            keyboard->modifiers = event.modifiers;
        }
    }
    if (ImGui::GetCurrentContext() != nullptr) {
        ImGuiIO& io = ImGui::GetIO();
        // Rewritten on each press and release, so a context made or switched to since the last key
        // has its map before its slot is set.
        mapNamedKeys(io);
        const int slot = toImGuiKeyEvent(event);
        if (slot >= 0)
            io.KeysDown[slot] = down;
        // The library keeps modifier flags apart from KeysDown, so a modifier key has to be
        // recorded in both.
        forwardImGuiModifiers(event, down);
    }
    scriptFrame();
}

void deliver(const KeyEvent& event, const char* value) {
    QvWindowEvent windowEvent = toWindowEvent(event);
    // toWindowEvent leaves the value alone; "PRESS", "RELEASE" or "REPEAT" is filled in here.
    windowEvent.value = value;
    emitWindowEvent(windowEvent);
}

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

// Code 51 gives "ESCAPE"; a code missing from the table, such as 0 or 121, gives "UNKNOWN".
std::string toString(Key key) {
    const auto found = kKeyToString.find(static_cast<std::int32_t>(key));
    return found != kKeyToString.end() ? found->second : std::string("UNKNOWN");
}

// With Mac behaviour on, Control and Super trade names on each side, so a left Control key is
// announced as "LEFT_SUPER". Only this event's type is swapped: the key set and the GUI flags keep
// the key as it arrived.
QvWindowEvent toWindowEvent(const KeyEvent& event) {
    QvWindowEvent windowEvent;
    windowEvent.device = "KEYBOARD";
    Key named = event.key;
    if (macBehaviour()) {
        switch (event.key) {
        case Key_Left_Control:
            named = Key_Left_Super;
            break;
        case Key_Left_Super:
            named = Key_Left_Control;
            break;
        case Key_Right_Control:
            named = Key_Right_Super;
            break;
        case Key_Right_Super:
            named = Key_Right_Control;
            break;
        default:
            break;
        }
    }
    windowEvent.type = toString(named);
    applyModifiers(windowEvent, event.modifiers);
    return windowEvent;
}

// Returns the KeysDown slot, which equals the key code, or -1 for a key the GUI is not told about.
// Modifier keys lie within the range and get a slot too.
int toImGuiKeyEvent(const KeyEvent& event) {
    if (event.key < Key_Space || event.key > Key_Menu || event.key == Key_World_1 || event.key == Key_World_2 ||
        event.key == Key_F25)
        return -1;
    return static_cast<int>(event.key);
}

// Caps lock, scroll lock and num lock do not count as modifiers here, so they may change while a
// frame is open.
bool isModifier(Key key) {
    switch (key) {
    case Key_Left_Shift:
    case Key_Right_Shift:
    case Key_Left_Control:
    case Key_Right_Control:
    case Key_Left_Alt:
    case Key_Right_Alt:
    case Key_Left_Super:
    case Key_Right_Super:
        return true;
    default:
        return false;
    }
}

// The library records the modifier flags when a frame begins and asserts at its end that they
// still match. A change in between would trip that assertion, so it becomes an exception the
// caller can handle. Without a context, or between frames, every key passes.
void refuseModifierInsideFrame(const KeyEvent& event, const char* function) {
    const ImGuiContext* context = ImGui::GetCurrentContext();
    if (context != nullptr && context->WithinFrameScope && isModifier(event.key))
        throw std::runtime_error(std::string(function) + ": " + toString(event.key) +
                                 " is a modifier key, which cannot change while a GUI frame is open: end the frame "
                                 "(Render() or EndFrame()) first");
}

void forwardImGuiModifiers(const KeyEvent& event, bool down) {
    if (ImGui::GetCurrentContext() == nullptr)
        return;
    ImGuiIO& io = ImGui::GetIO();
    // The key itself decides which flag changes, not event.modifiers. The Mac name swap plays no
    // part, so Control sets KeyCtrl on every platform.
    switch (event.key) {
    case Key_Left_Shift:
    case Key_Right_Shift:
        io.KeyShift = down;
        break;
    case Key_Left_Control:
    case Key_Right_Control:
        io.KeyCtrl = down;
        break;
    case Key_Left_Alt:
    case Key_Right_Alt:
        io.KeyAlt = down;
        break;
    case Key_Left_Super:
    case Key_Right_Super:
        io.KeySuper = down;
        break;
    default:
        break;
    }
}

void pressEvent(const KeyEvent& event) {
    // Must come first: a refused event then leaves the key set, the GUI and the event stream
    // untouched. releaseEvent keeps the same order.
    refuseModifierInsideFrame(event, "QvKeyboardPressed");
    takeKey(event, true);
    deliver(event, "PRESS");
}

void releaseEvent(const KeyEvent& event) {
    refuseModifierInsideFrame(event, "QvKeyboardReleased");
    takeKey(event, false);
    deliver(event, "RELEASE");
}

// The key is already down, so no state changes and no modifier check is needed. The library works
// out its own repeats from how long a KeysDown slot stays set.
void repeatEvent(const KeyEvent& event) {
    deliver(event, "REPEAT");
}

// Text reaches the library as code points, separate from the key events, and no window event is
// emitted for it.
void charEvent(const CharEvent& event) {
    if (ImGui::GetCurrentContext() != nullptr)
        ImGui::GetIO().AddInputCharacter(event.codepoint);
    scriptFrame();
}

// Without a GUI context this does nothing; with one, no window event or script frame follows.
void focusEvent(bool focused) {
    if (ImGui::GetCurrentContext() != nullptr)
        ImGui::GetIO().AddFocusEvent(focused);
}

} // namespace Quorvel::KeyboardInput
