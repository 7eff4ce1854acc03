// The keyboard device and the window events: the input system's records, the key names, the key state, what the
// GUI is handed through its legacy arrays, the macOS exchange of Control and Super, and the empty GUI frame that
// input gets while a script runs.
#include "foundation/registry/dispatcher.h"
#include "foundation/registry/globals.h"
#include "records/input_records.h"
#include "records/window_event_records.h"
#include "ui/input/input_system.h"
#include "ui/input/keyboard_input.h"

#include "qvtest/core.h"

#include <quorvel/core.h>
#include <quorvel/input.h>

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The tests share one core. The first of them already fetches the input devices without making
// them, so they must exist by then. Key state carries over from test to test, which is why the
// tests release the keys they press.
QV_TEST_START_CORE();

using namespace Quorvel;
using KeyboardInput::KeyEvent;

// Records each window event sent while the object lives. The listener captures this, so the object
// must stay where it was built, and the destructor disconnects it before the vectors go away.
struct HeardEvents {
    HeardEvents() {
        connection = QvGlobals->ctx().get<Ecs::Dispatcher>().sink<QvWindowEvent>().connect([this](QvWindowEvent& e) {
            events.push_back(e);
            // The state is sampled inside the listener because the flag is already cleared when
            // the keyboard call returns.
            handling.push_back((QvGetContextState() & kHandlingEvent) != 0);
        });
    }
    ~HeardEvents() { connection.release(); }
    std::vector<QvWindowEvent> events;
    std::vector<bool> handling;
    Ecs::Connection connection;
};

// Looks the device up at each call, since destroy and init replace the record and a kept reference
// would dangle.
KeyboardInput::Device& keyboard() {
    return QvGlobals->ctx().get<KeyboardInput::Device>();
}

TEST(InputSystem, InitKeepsRecordsItFindsAndDestroyRemovesBoth) {
    // The values 8 and LeftButton differ from the starting values 1 and NoButton, so a record that
    // init replaced would show.
    keyboard().modifiers = 8;
    QvGlobals->ctx().get<MouseInput::Device>().buttons = MouseInput::LeftButton;
    InputSystem::init();
    EXPECT_EQ(keyboard().modifiers, 8);
    EXPECT_EQ(QvGlobals->ctx().get<MouseInput::Device>().buttons, MouseInput::LeftButton);

    InputSystem::destroy();
    EXPECT_FALSE(QvGlobals->ctx().contains<KeyboardInput::Device>());
    EXPECT_FALSE(QvGlobals->ctx().contains<MouseInput::Device>());
    // A second destroy finds no records and must simply return. The init after it builds fresh
    // ones, which the following tests rely on.
    InputSystem::destroy();
    InputSystem::init();
    const MouseInput::Device& mouse = QvGlobals->ctx().get<MouseInput::Device>();
    EXPECT_EQ(mouse.hitEntity, QvNull);
    EXPECT_EQ(mouse.viewportEntity, QvNull);
    EXPECT_EQ(mouse.cameraEntity, QvNull);
    EXPECT_EQ(mouse.pressViewport, QvNull);
    EXPECT_EQ(mouse.buttons, MouseInput::NoButton);
    EXPECT_EQ(mouse.previousButtons, MouseInput::NoButton);
    // The resting value is 1, not 0; it has none of the bits 2, 4, 8 and 16 that stand for Shift,
    // Alt, Control and Super.
    EXPECT_EQ(mouse.modifiers, 1);
    EXPECT_TRUE(mouse.heldButtons.none());
    EXPECT_TRUE(keyboard().keys.none());
    EXPECT_EQ(keyboard().modifiers, 1);
}

TEST(KeyboardInput, KeyNames) {
    const struct {
        int code;
        const char* name;
    } cases[] = {{1, "SPACE"},     {2, "'"},         {46, "\\"},        {48, "`"},     {49, "WORLD_1"},
                 {53, "TAB"},      {94, "F25"},      {110, "KP_ENTER"}, {120, "MENU"}, {0, "UNKNOWN"},
                 {121, "UNKNOWN"}, {122, "UNKNOWN"}, {-4, "UNKNOWN"}};
    for (const auto& c : cases)
        EXPECT_EQ(QvKeyboardKeyToString(static_cast<KeyboardInput::Key>(c.code)), c.name) << c.code;
    // The size fits the codes 1 to 120: both ends have names, while 0 and 121 read as UNKNOWN.
    EXPECT_EQ(KeyboardInput::kKeyToString.size(), 120u);
}

// The rows run in order on one keyboard, so each starts from the state the row before left. The
// press of SPACE stores modifiers 2 | 8 = 10, the repeat with 4 leaves them at 10, and the release
// sets them to 1.
TEST(KeyboardInput, EventsKeyBitsAndTheGui) {
    using KeyboardInput::Key;
    enum Kind { kPress, kRelease, kRepeat, kChar, kFocus };
    const struct Case {
        Kind kind;
        int code;
        int modifiers;
        std::vector<std::string> expected; // type, value of the one event; empty for none
        bool bitAfter;
        int modifiersAfter;
    } cases[] = {
        {kPress, 1, 2 | 8, {"SPACE", "PRESS"}, true, 10},
        {kRepeat, 1, 4, {"SPACE", "REPEAT"}, true, 10},
        {kChar, -1, 1, {}, true, 10},
        {kFocus, -1, 1, {}, true, 10},
        {kRelease, 1, 1, {"SPACE", "RELEASE"}, false, 1},
        {kPress, 49, 1, {"WORLD_1", "PRESS"}, true, 1},
        {kPress, 121, 4, {"UNKNOWN", "PRESS"}, true, 4},
        {kPress, 0, 16, {"UNKNOWN", "PRESS"}, true, 16},
        {kPress, 122, 2, {"UNKNOWN", "PRESS"}, false, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // A new recorder for each row starts empty, so exactly one event, or none, belongs to this
        // call.
        HeardEvents heard;
        // Needed for the codes -1 and 122, which have no key bit of their own.
        const auto before = keyboard().keys;
        const KeyEvent event{static_cast<Key>(c.code), c.modifiers};
        switch (c.kind) {
        case kPress:
            QvKeyboardPressed(event);
            break;
        case kRelease:
            QvKeyboardReleased(event);
            break;
        case kRepeat:
            QvKeyboardRepeated(event);
            break;
        case kChar:
            QvKeyboardChar({'a'});
            break;
        case kFocus:
            QvKeyboardFocusChanged(true);
            break;
        }
        if (c.expected.empty()) {
            EXPECT_TRUE(heard.events.empty());
        } else {
            ASSERT_EQ(heard.events.size(), 1u);
            const QvWindowEvent& e = heard.events[0];
            EXPECT_EQ(e.type, c.expected[0]);
            EXPECT_EQ(e.value, c.expected[1]);
            EXPECT_EQ(e.device, "KEYBOARD");
            // The flags come from the modifiers of this event and not from the stored ones: the
            // repeat reports Alt although the device still holds 10.
            EXPECT_EQ(e.shift, (c.modifiers & 2) != 0);
            EXPECT_EQ(e.alt, (c.modifiers & 4) != 0);
            EXPECT_EQ(e.ctrl, (c.modifiers & 8) != 0);
            EXPECT_EQ(e.super, (c.modifiers & 16) != 0);
            EXPECT_EQ(e.windowEntity, QvNull);
            EXPECT_EQ(e.hitEntity, QvNull);
            EXPECT_EQ(e.time, 0.0);
            EXPECT_TRUE(heard.handling[0]) << "listeners run while the core handles the event";
        }
        // Codes 0 to 121 have a bit each. For others the whole set must be unchanged, and the
        // press of 122 also leaves the modifiers at 16 instead of taking its 2.
        if (c.code >= 0 && c.code <= 121)
            EXPECT_EQ(keyboard().keys.test(static_cast<std::size_t>(c.code)), c.bitAfter);
        else
            EXPECT_EQ(keyboard().keys, before);
        EXPECT_EQ(keyboard().modifiers, c.modifiersAfter);
        EXPECT_TRUE((QvGetContextState() & kHandlingEvent) == 0);
    }
    // The last rows leave three keys pressed and the modifiers at 16. These releases hand the next
    // test a keyboard with nothing held.
    QvKeyboardReleased({KeyboardInput::Key_World_1, 1});
    QvKeyboardReleased({KeyboardInput::Key_Unknown, 1});
    QvKeyboardReleased({KeyboardInput::Key_None, 1});
}

// KeysDown is indexed by the core's own key codes, and KeyMap tells ImGui which code stands for
// each of its keys: SPACE is 1 in both.
TEST(KeyboardInput, TheGuiGetsKeysThroughItsLegacyArrays) {
    ImGuiIO& io = ImGui::GetIO();
    QvKeyboardPressed({KeyboardInput::Key_Space, 1});
    EXPECT_TRUE(io.KeysDown[1]);
    EXPECT_EQ(io.KeyMap[ImGuiKey_Space], 1);
    EXPECT_EQ(io.KeyMap[ImGuiKey_KeyPadEnter], 110);
    QvKeyboardReleased({KeyboardInput::Key_Space, 1});
    EXPECT_FALSE(io.KeysDown[1]);
    // The result -1 means that the GUI has no key for this code, even for codes with a name such
    // as 49 and 94.
    for (const int none : {0, 49, 50, 94, 121, 122})
        EXPECT_EQ(KeyboardInput::toImGuiKeyEvent({static_cast<KeyboardInput::Key>(none), 1}), -1) << none;

    // Left and right keys of one modifier act alike.
    QvKeyboardPressed({KeyboardInput::Key_Right_Shift, 2});
    EXPECT_TRUE(io.KeyShift);
    // The right Shift is still down here, yet releasing the left one clears KeyShift: the flag
    // does not count the two keys.
    QvKeyboardReleased({KeyboardInput::Key_Left_Shift, 1});
    EXPECT_FALSE(io.KeyShift);
    QvKeyboardReleased({KeyboardInput::Key_Right_Shift, 1});
}

// Listeners hear LEFT_SUPER with the Super flag, while the GUI still gets Left Control, so its own
// macOS handling sees the key that was really pressed.
TEST(KeyboardInput, MacBehaviourExchangesControlAndSuperInTheEventOnly) {
    ImGuiIO& io = ImGui::GetIO();
    io.ConfigMacOSXBehaviors = true;
    HeardEvents heard;
    QvKeyboardPressed({KeyboardInput::Key_Left_Control, 8});
    // Reset before the first assertion, because a failing ASSERT leaves the test at once and would
    // leave the setting on for later tests.
    io.ConfigMacOSXBehaviors = false;
    ASSERT_EQ(heard.events.size(), 1u);
    EXPECT_EQ(heard.events[0].type, "LEFT_SUPER");
    EXPECT_TRUE(heard.events[0].super);
    EXPECT_FALSE(heard.events[0].ctrl);
    EXPECT_TRUE(io.KeysDown[KeyboardInput::Key_Left_Control]);
    EXPECT_TRUE(io.KeyCtrl);
    QvKeyboardReleased({KeyboardInput::Key_Left_Control, 1});
}

TEST(KeyboardInput, WhileAScriptRunsInputGetsAnEmptyGuiFrameUnlessOneIsOpen) {
    ImGuiIO& io = ImGui::GetIO();
    // ImGui::NewFrame asserts on a negative display size, which is the default, and on a time step
    // that is not positive, so both are set before input can open a frame.
    io.DisplaySize = ImVec2(100.0f, 100.0f);
    io.DeltaTime = 1.0f / 60.0f;
    // Earlier frames may have been counted already, so the checks below are relative to this
    // number.
    const int start = ImGui::GetFrameCount();
    QvKeyboardPressed({KeyboardInput::Key_A, 1});
    EXPECT_EQ(ImGui::GetFrameCount(), start) << "no script runs";

    ASSERT_EQ(QvSetContextState(kExecutingScript), kSuccess);
    QvKeyboardPressed({KeyboardInput::Key_A, 1});
    QvKeyboardRepeated({KeyboardInput::Key_A, 1});
    QvKeyboardFocusChanged(false);
    // Of the three calls only the press opens and closes a frame, which gives start + 1.
    EXPECT_EQ(ImGui::GetFrameCount(), start + 1) << "a repeat and a focus change get no frame";
    EXPECT_TRUE(ImGui::IsKeyDown(KeyboardInput::Key_A)) << "the GUI took the key in";
    QvKeyboardChar({'x'});
    QvKeyboardReleased({KeyboardInput::Key_A, 1});
    // The character and the release get one frame each: 1 + 2 = 3.
    EXPECT_EQ(ImGui::GetFrameCount(), start + 3);

    // The fourth frame is opened by the test itself. Input must neither start another inside it
    // nor end it, so the count stops at start + 4.
    ImGui::NewFrame();
    QvKeyboardPressed({KeyboardInput::Key_B, 1});
    EXPECT_TRUE(ImGui::GetCurrentContext()->WithinFrameScope) << "the open frame stays open";
    ImGui::EndFrame();
    EXPECT_EQ(ImGui::GetFrameCount(), start + 4);
    QvKeyboardReleased({KeyboardInput::Key_B, 1});
    // The script state belongs to the shared core; left set, it would give input in later tests
    // extra GUI frames.
    ASSERT_EQ(QvUnsetContextState(kExecutingScript), kSuccess);
}

} // namespace
