// Input and interface entry points through the shared library alone. Key names need no running core; the rest runs
// on a core started once for the whole suite.
#include "qvtest/file_environment.h"

#include <quorvel/quorvel.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Quorvel::KeyboardInput;
using Quorvel::MouseInput::ButtonEvent;
using Quorvel::MouseInput::Cursor;
using Quorvel::MouseInput::MoveEvent;
using Quorvel::MouseInput::ScrollEvent;

// Checks key naming, event intake, pointer queries and the interface calls on a core that has no
// viewport or 2D layer. The name check needs no core and is run both before and after start-up;
// the other tests call ensureCore first, which starts the core once and shares it between them. A
// test environment destroys that core after the last test.
void expectKeyNames() {
    struct Case {
        int code;
        const char* name;
    };
    // The rows from Key_None on have no name of their own: the none, unknown and last markers, a
    // negative code and one far past the end must all fall back to UNKNOWN.
    const std::vector<Case> cases = {
        {Key_Space, "SPACE"},
        {Key_Apostrophe, "'"},
        {Key_Slash, "/"},
        {Key_0, "0"},
        {Key_9, "9"},
        {Key_Semicolon, ";"},
        {Key_Equal, "="},
        {Key_A, "A"},
        {Key_Z, "Z"},
        {Key_Left_Bracket, "["},
        {Key_Backslash, "\\"},
        {Key_Grave_Accent, "`"},
        {Key_World_1, "WORLD_1"},
        {Key_Escape, "ESCAPE"},
        {Key_Delete, "DELETE"},
        {Key_Up, "UP"},
        {Key_Page_Down, "PAGE_DOWN"},
        {Key_Print_Screen, "PRINT_SCREEN"},
        {Key_F1, "F1"},
        {Key_F25, "F25"},
        {Key_Kp_0, "KP_0"},
        {Key_Kp_9, "KP_9"},
        {Key_Kp_Equal, "KP_EQUAL"},
        {Key_Left_Shift, "LEFT_SHIFT"},
        {Key_Right_Super, "RIGHT_SUPER"},
        {Key_Menu, "MENU"},
        {Key_None, "UNKNOWN"},
        {Key_Unknown, "UNKNOWN"},
        {Key_Last, "UNKNOWN"},
        {-1, "UNKNOWN"},
        {500, "UNKNOWN"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QvKeyboardKeyToString(static_cast<Key>(c.code)), c.name) << c.code;

    // The set drops repeats, so its size reaches 120 only if no two codes share a name.
    std::set<std::string> names;
    for (int code = 1; code <= 120; ++code) {
        const std::string name = QvKeyboardKeyToString(static_cast<Key>(code));
        EXPECT_NE(name, "UNKNOWN") << code;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 120u) << "every named code has a name of its own";
}

// The core starts on first need, so the key names are also seen working before start-up, and stops at the end.
void ensureCore() {
    // The static local runs QvInit on the first call only. Later calls check the stored status
    // again, so a failed start is reported in each test that needs the core.
    static const QvStatus started = QvInit(nullptr, kIdle);
    ASSERT_EQ(started, kSuccess);
}

class Core : public ::testing::Environment {
public:
    // Runs once after all tests have finished, since an earlier shutdown would leave later tests
    // with a stored success and no running core.
    void TearDown() override { QvDestroy(); }
};
QV_TEST_FILE_ENVIRONMENT(new Core);

TEST(PublicInput, KeyNamesBeforeAndAfterStartUp) {
    // Must come before ensureCore, or the names would not be seen working without a core.
    expectKeyNames();
    ensureCore();
    expectKeyNames();
}

TEST(PublicInput, HostEventsOfAnyValueAreTaken) {
    ensureCore();
    // Taken before any event is sent, to compare with the same two readings after the frame step.
    const std::size_t entities = QvSceneLs(kAny, true).size();
    const QvContextState state = QvGetContextState();
    // Two named keys, then 121 and 122 just past the last named code of 120, then a negative and a
    // very large code.
    for (const int code : {static_cast<int>(Key_Space), static_cast<int>(Key_World_1), 121, 122, -5, 100000}) {
        // Two separate modifier bits are set together, giving 10.
        const KeyEvent event{static_cast<Key>(code), 2 | 8};
        QvKeyboardPressed(event);
        QvKeyboardRepeated(event);
        QvKeyboardReleased(event);
    }
    QvKeyboardChar({0x263a});
    // Far above 0x10FFFF, the highest Unicode code point, whereas the character before it is a
    // valid one.
    QvKeyboardChar({0xffffffffu});
    QvKeyboardFocusChanged(true);
    QvKeyboardFocusChanged(false);

    ButtonEvent press;
    press.button = Quorvel::MouseInput::LeftButton;
    press.position = {10, 20};
    // An entity number made up by the test, which creates no window to go with it.
    press.window = static_cast<QvEntity>(0x000abcdeu);
    QvMousePressed(press);
    QvMouseMoved(MoveEvent{1, {-5, 7}, {3, 3}, QvNull});
    QvMouseReleased(press);
    // The same event is sent again with button 0 in place of the left button.
    press.button = static_cast<Quorvel::MouseInput::Button>(0);
    QvMousePressed(press);
    QvMouseReleased(press);
    QvMouseScrolled(ScrollEvent{{0.0f, -3.0f}});
    // Steps one frame so that the comparison below also covers anything done with the events
    // during a frame.
    QvMainNextFrame();
    // Events are input to the devices, never edits of the scene or of the core's state.
    EXPECT_EQ(QvSceneLs(kAny, true).size(), entities);
    EXPECT_EQ(QvGetContextState(), state);
}

TEST(PublicInput, NothingUnderThePointerWithoutAViewport) {
    ensureCore();
    EXPECT_EQ(QvMouseRaycast().entity, QvNull);
    EXPECT_TRUE(QvMouseRectangleOverlap({0, 0}, {100, 100}, QvNull).empty());
    // The corners are given in reverse order and the entity is made up, and the answer is still an
    // empty list.
    EXPECT_TRUE(QvMouseRectangleOverlap({5, 5}, {-5, -5}, static_cast<QvEntity>(0x000abcdeu)).empty());
}

TEST(PublicInterface, CursorShapesRoundTrip) {
    ensureCore();
    for (const Cursor cursor :
         {Cursor::kHand, Cursor::kNone, Cursor::kArrowFreeze, Cursor::kResizeNWSE, Cursor::kArrow}) {
        // A shape the GUI does not know reads back while the GUI shows the arrow.
        QvUISetMouseCursor(Cursor::kArrow);
        // The arrow set just before means the read-back cannot be left over from the previous
        // shape in the list.
        QvUISetMouseCursor(cursor);
        EXPECT_EQ(QvUIGetMouseCursor(), cursor);
    }
}

TEST(PublicInterface, FontsGraphViewsAndStubs) {
    ensureCore();
    EXPECT_FALSE(QvPushFont("NoSuchFont"));
    EXPECT_FALSE(QvPushFont(""));
    EXPECT_EQ(QvGetFont(), "Unknown") << "no font is loaded without the 2D layer";
    EXPECT_FALSE(QvUIIsAnyItemHovered());
    // Both graph views are given a null pointer and must report failure.
    EXPECT_EQ(QvUIDependencyGraph(nullptr), kFailure);
    EXPECT_EQ(QvUISceneGraph(nullptr), kFailure);
    EXPECT_EQ(QvUIConsole(0), 0);
    EXPECT_EQ(QvUIConsole(7), 0);
    QvUIConsoleClear();
    QvUITextEditor();
    EXPECT_EQ(QvUITextEditorGetText(), "");
}

} // namespace
