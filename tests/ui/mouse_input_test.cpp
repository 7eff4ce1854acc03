// The mouse device: buttons held and released one by one, the GUI's buttons, wheel turns, the cursor for one
// frame, refused button values, the press and drag points along the pick ray, and the picks in a physics scene seen
// through a viewport: hovering a body names it, a rectangle around it finds it.
#include "foundation/registry/dispatcher.h"
#include "foundation/registry/globals.h"
#include "records/input_records.h"
#include "records/manipulator_records.h"
#include "render/viewport_fn.h"
#include "render/window_fn.h"
#include "scene/connections.h"
#include "scene/creation.h"
#include "scene/current_scene.h"
#include "scene/host/host.h"
#include "ui/input/mouse_input.h"
#include "ui/renderer2d.h"

#include "qvtest/core.h"
#include "qvtest/physics_scene.h"

#include <quorvel/core.h>
#include <quorvel/input.h>
#include <quorvel/math/matrix.h>

#include <imgui/imgui.h>

#include <gtest/gtest.h>

#include <limits>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The tests feed mouse events to the public calls and compare what comes out in three places: the
// window event sent through the dispatcher, the device record in the shared context, and the GUI's
// input state. The first tests pass no window and look at buttons, wheel and positions. The
// picking tests use a fixture with a solver, a window and a viewport, so that a pixel can be
// turned into a ray that hits a body. The device record and the GUI state carry over from test to
// test, so a test that presses a button releases it again, and changed GUI flags are put back.
QV_TEST_START_CORE();

using namespace Quorvel;
using Math::Vector2i;
using Math::Vector3d;
using MouseInput::Button;

// Keeps a copy of each window event sent while it lives, so a fresh object counts the events of
// one step alone. The handler writes through a captured pointer to this object, which is why the
// destructor releases the connection before the list goes.
struct HeardEvents {
    HeardEvents() {
        connection = QvGlobals->ctx().get<Ecs::Dispatcher>().sink<QvWindowEvent>().connect(
            [this](QvWindowEvent& e) { events.push_back(e); });
    }
    ~HeardEvents() { connection.release(); }
    std::vector<QvWindowEvent> events;
    Ecs::Connection connection;
};

MouseInput::Device& mouse() {
    return QvGlobals->ctx().get<MouseInput::Device>();
}

// The window is null, so such an event stands for the button alone. The picking tests write out
// their events with a window instead.
MouseInput::ButtonEvent button(Button b, Vector2i at = {0, 0}, int modifiers = 1) {
    return {b, modifiers, at, QvNull};
}

TEST(MouseInput, ButtonsAreReleasedOneByOne) {
    using MouseInput::LeftButton;
    using MouseInput::MiddleButton;
    using MouseInput::RightButton;
    enum Kind { kPress, kRelease, kMove };
    // The rows are one sequence, not separate cases: held lists the buttons still down after the
    // row, and the next row starts from there. With left and right both down, releasing left
    // leaves right. The value of a move tells whether a button is down: PRESS while right is held,
    // RELEASE once none is.
    const struct Case {
        Kind kind;
        Button button;
        const char* type;
        const char* value;
        std::vector<int> held;
    } cases[] = {
        {kPress, LeftButton, "LEFTMOUSE", "PRESS", {LeftButton}},
        {kPress, RightButton, "RIGHTMOUSE", "PRESS", {LeftButton, RightButton}},
        {kRelease, LeftButton, "LEFTMOUSE", "RELEASE", {RightButton}},
        {kMove, MouseInput::NoButton, "MOUSEMOVE", "PRESS", {RightButton}},
        {kRelease, RightButton, "RIGHTMOUSE", "RELEASE", {}},
        {kMove, MouseInput::NoButton, "MOUSEMOVE", "RELEASE", {}},
        {kPress, MiddleButton, "MIDDLEMOUSE", "PRESS", {MiddleButton}},
        {kRelease, MiddleButton, "MIDDLEMOUSE", "RELEASE", {}},
    };
    const ImGuiIO& io = ImGui::GetIO();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.value);
        // Made anew for each row, so the size check below means exactly one event per call.
        HeardEvents heard;
        if (c.kind == kPress)
            QvMousePressed(button(c.button, {5, 6}));
        else if (c.kind == kRelease)
            QvMouseReleased(button(c.button, {5, 6}));
        else
            QvMouseMoved({1, {7, 8}, {0, 0}, QvNull});
        ASSERT_EQ(heard.events.size(), 1u);
        EXPECT_EQ(heard.events[0].type, c.type);
        EXPECT_EQ(heard.events[0].value, c.value);
        EXPECT_EQ(heard.events[0].device, "MOUSE");
        // Each button's value is its bit number in the held set. The whole mask is compared, so a
        // button wrongly left in the set fails the row just as a missing one does.
        int held = 0;
        for (const int b : c.held)
            held |= 1 << b;
        EXPECT_EQ(mouse().heldButtons.to_ulong(), static_cast<unsigned long>(held));
        // The GUI has its own fixed numbering, 0 for left, 1 for right and 2 for middle, so each
        // index is matched with its named button by hand.
        EXPECT_EQ(io.MouseDown[0], (held & (1 << LeftButton)) != 0);
        EXPECT_EQ(io.MouseDown[1], (held & (1 << RightButton)) != 0);
        EXPECT_EQ(io.MouseDown[2], (held & (1 << MiddleButton)) != 0) << "the GUI's middle button is let go";
    }
    EXPECT_EQ(mouse().buttons, MouseInput::NoButton);
}

TEST(MouseInput, AButtonOutsideTheHeldSetChangesNothing) {
    // A real press first gives the record a known state. The refused calls below carry another
    // position and other modifiers, so any field they touched would differ.
    QvMousePressed(button(MouseInput::LeftButton, {3, 4}, 2));
    // A copy and not a reference, since it must keep the values from before the refused calls.
    const MouseInput::Device before = mouse();
    HeardEvents heard;
    // Values past both ends of the accepted range, tried as a press and as a release, since both
    // use the value to pick a held bit.
    for (const int value : {33, 64, -1}) {
        QvMousePressed(button(static_cast<Button>(value), {50, 60}, 8));
        QvMouseReleased(button(static_cast<Button>(value), {50, 60}, 8));
    }
    EXPECT_TRUE(heard.events.empty());
    EXPECT_EQ(mouse().mousePosition, before.mousePosition);
    EXPECT_EQ(mouse().buttons, before.buttons);
    EXPECT_EQ(mouse().modifiers, before.modifiers);
    EXPECT_EQ(mouse().heldButtons, before.heldButtons);
    EXPECT_EQ(mouse().time, before.time);
    // The left button was pressed for real above and must not stay held for the next test.
    QvMouseReleased(button(MouseInput::LeftButton));
}

TEST(MouseInput, WheelTurns) {
    ImGuiIO& io = ImGui::GetIO();
    // The GUI adds wheel turns up until its frame takes them, so the sums below need a start from
    // zero. No GUI frame runs in this test.
    io.MouseWheel = 0.0f;
    io.MouseWheelH = 0.0f;
    // A value the scroll has to replace: the scroll event carries no modifiers, and the record
    // reads 1 after it.
    mouse().modifiers = 8;
    HeardEvents heard;
    QvMouseScrolled({{0.5f, 0.0f}});
    EXPECT_TRUE(heard.events.empty()) << "no vertical turn, no event";
    EXPECT_EQ(io.MouseWheelH, 0.5f) << "the GUI still gets it";
    EXPECT_EQ(mouse().modifiers, 1);
    QvMouseScrolled({{0.0f, 1.0f}});
    QvMouseScrolled({{0.0f, -2.0f}});
    // Only the two vertical turns count here. The sign picks the type, up for 1 and down for -2.
    ASSERT_EQ(heard.events.size(), 2u);
    EXPECT_EQ(heard.events[0].type, "WHEELUPMOUSE");
    EXPECT_EQ(heard.events[0].value, "PRESS");
    EXPECT_EQ(heard.events[1].type, "WHEELDOWNMOUSE");
    // The GUI holds the sum, 1 - 2 = -1, while the device record on the next line holds the last
    // turn alone.
    EXPECT_EQ(io.MouseWheel, -1.0f);
    EXPECT_EQ(mouse().scrollOffset, (Math::Vector2<float>{0.0f, -2.0f}));
    // Cleared again so that the next GUI frame does not scroll by what is left over.
    io.MouseWheel = 0.0f;
    io.MouseWheelH = 0.0f;
}

// Positions at the two ends of the int range differ by more than an int holds: the change is held to the range.
TEST(MouseInput, ChangesBetweenExtremePositionsHoldToTheIntRange) {
    constexpr int kLow = std::numeric_limits<int>::min();
    constexpr int kHigh = std::numeric_limits<int>::max();
    MouseInput::MoveEvent move;
    move.position = {kLow, kHigh};
    // This move sets the previous position, from which the next move's change is measured.
    QvMouseMoved(move);
    // The press sets the point the relative position is measured from. It is the same corner as
    // the last move, so both results below must be equal.
    QvMousePressed(button(MouseInput::LeftButton, {kLow, kHigh}));
    move.position = {kHigh, kLow};
    QvMouseMoved(move);
    // In x the true change is kHigh - kLow = 4294967295, which is held to kHigh. In y it is the
    // same size but negative and is held to kLow.
    EXPECT_EQ(mouse().mouseDeltaPosition, (Vector2i{kHigh, kLow}));
    EXPECT_EQ(mouse().mouseRelativePosition, (Vector2i{kHigh, kLow}));
    QvMouseReleased(button(MouseInput::LeftButton, {kHigh, kLow}));
    // Back to a plain position, so later tests do not measure from the far corner.
    move.position = {0, 0};
    QvMouseMoved(move);
}

TEST(MouseInput, ACursorHoldsForOneGuiFrameOfTheLayer) {
    ImGuiIO& io = ImGui::GetIO();
    // A GUI frame needs a display size, a time step above zero and a built font atlas. Asking for
    // the texture data below builds the atlas; the pixels themselves are not used.
    io.DisplaySize = ImVec2(100.0f, 100.0f);
    io.DeltaTime = 1.0f / 60.0f;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    QvUISetMouseCursor(MouseInput::Cursor::kArrowFreeze);
    EXPECT_EQ(QvUIGetMouseCursor(), MouseInput::Cursor::kArrowFreeze);
    ASSERT_EQ(Renderer2D::beginDrawable(), kSuccess);
    // Beginning the frame puts the cursor back to the arrow, so a cursor has to be set again in
    // each frame that wants it.
    EXPECT_EQ(QvUIGetMouseCursor(), MouseInput::Cursor::kArrow);
    QvUISetMouseCursor(MouseInput::Cursor::kHand);
    EXPECT_EQ(ImGui::GetMouseCursor(), ImGuiMouseCursor_Hand) << "the GUI's own shapes go to the GUI";
    EXPECT_EQ(QvUIGetMouseCursor(), MouseInput::Cursor::kHand);
    // The frame was begun by hand and must be ended, because the GUI does not accept a new frame
    // while one is open.
    ImGui::EndFrame();
}

// A box at the origin of the current scene, seen by a viewport of a window whose camera sits at (0, 0, 10) and looks
// down -Z.
class Picks : public ::testing::Test {
protected:
    void SetUp() override {
        box = scene.marker(Math::Matrix4d{}, QvTest::boxShape(2, 2, 2));
        scene.rebuild();
        // Remembered before the scene is switched and before the check on the camera, so TearDown
        // has the right scene even if SetUp stops early.
        previousScene = Scene::findCurrentScene();
        Scene::setCurrentScene(scene.solver);
        window = Scene::create(kWindow, "pickWindow", QvNull);
        viewport = QvWindowFn{window}.getViewport(0);
        camera = QvViewportFn{viewport}.getCamera();
        ASSERT_NE(camera, QvNull);
        // The position is the point the camera looks at, not the eye. With pitch and yaw at zero,
        // the distance of 10 puts the eye at z = 10.
        host.setLinear3(camera, "position", {0.0, 0.0, 0.0}, false);
        host.setAngular(camera, "pitch", Math::Rad<double>{0.0}, false);
        host.setAngular(camera, "yaw", Math::Rad<double>{0.0}, false);
        host.setLinear(camera, "distance", 10.0, false);
        QvViewportFn{viewport}.setSize({800, 600});
        host.getInteger(camera, "startState");
        QvViewportFn{viewport}.computeProjectionMatrix();
        QvViewportFn{viewport}.setFocus();
    }
    // The solver is a member and lives until the fixture is destroyed, which is after this call.
    // The current scene is moved off it while it still exists.
    void TearDown() override { Scene::setCurrentScene(previousScene); }

    // The mouse works in whole pixels, so the projected point is rounded to the nearest one. A ray
    // through that pixel can pass up to half a pixel beside the point, so tests should not expect
    // to hit it exactly.
    Vector2i pixelOf(const Vector3d& point) const {
        const Math::Vector2d pixel = QvViewportFn{viewport}.mapTo(point);
        return {static_cast<int>(std::lround(pixel[0])), static_cast<int>(std::lround(pixel[1]))};
    }
    // Passing the window is what ties the move to the fixture's viewport, so that it can pick.
    void moveTo(const Vector2i& pixel) { QvMouseMoved({1, pixel, {0, 0}, window}); }

    Host::Interface& host = *Host::getInterface();
    QvTest::BareSolver scene;
    QvEntity box{QvNull}, window{QvNull}, viewport{QvNull}, camera{QvNull}, previousScene{QvNull};
};

TEST_F(Picks, HoveringABodysCentreNamesIt) {
    HeardEvents heard;
    moveTo(pixelOf({0.0, 0.0, 0.0}));
    ASSERT_EQ(heard.events.size(), 1u);
    const QvWindowEvent& e = heard.events[0];
    EXPECT_EQ(e.hitEntity, box);
    EXPECT_EQ(e.viewportEntity, viewport);
    EXPECT_EQ(e.cameraEntity, camera);
    EXPECT_EQ(e.windowEntity, window);
    EXPECT_GT(e.hitPosition[2], 0.9) << "the face towards the camera";
    EXPECT_GT(e.hitNormal[2], 0.9);
    // The hit lies on the pick ray at the hit's distance (scene scale 1, no rest transform).
    const Vector3d onRay = e.rayOrigin + e.rayDirection * e.hitDistance;
    // The distance, the ray and the hit position are reported separately; this ties them together
    // within a small tolerance.
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(e.hitPosition[axis], onRay[axis], 1e-4);
    EXPECT_EQ(e.mousePosition3d, e.hitPosition);
    EXPECT_NEAR(e.rayDirection[2], -1.0, 1e-9);
    EXPECT_EQ(QvGlobals->ctx().get<QvManipulator>().hovered, box);
    // Called without arguments, the raycast works from the mouse's current place and must agree
    // with the event.
    EXPECT_EQ(QvMouseRaycast().entity, box);

    // The ray now passes beside the box. The old hover must be replaced by null, not kept from the
    // last hit.
    moveTo(pixelOf({5.0, 0.0, 0.0}));
    EXPECT_EQ(heard.events.back().hitEntity, QvNull);
    EXPECT_EQ(QvGlobals->ctx().get<QvManipulator>().hovered, QvNull);

    // A GUI that wants the mouse clears the hover.
    moveTo(pixelOf({0.0, 0.0, 0.0}));
    // The move just before made the box hovered again, so the clearing can be seen. The flag is
    // taken back by hand because no GUI frame runs here to work it out afresh.
    ImGui::GetIO().WantCaptureMouse = true;
    moveTo(pixelOf({0.0, 0.0, 0.0}));
    ImGui::GetIO().WantCaptureMouse = false;
    EXPECT_EQ(heard.events.back().hitEntity, QvNull);
    EXPECT_EQ(mouse().hitDistance, 0.0);
}

TEST_F(Picks, PressAndDragPointsAlongThePickRay) {
    // A press over the box keeps the hit's distance; the drag then moves at that distance along the ray.
    moveTo(pixelOf({0.0, 0.0, 0.0}));
    const double distance = mouse().hitDistance;
    const Vector3d hitPoint = mouse().hitPosition;
    // If the move had missed the box the distance would be zero and the rest of the test would
    // prove nothing.
    ASSERT_GT(distance, 0.0);
    QvMousePressed({MouseInput::LeftButton, 1, pixelOf({0.0, 0.0, 0.0}), window});
    EXPECT_EQ(mouse().pressDistance, distance);
    EXPECT_EQ(mouse().pressViewport, viewport);
    const Vector3d pressPoint = mouse().pressPosition3d;
    EXPECT_EQ(pressPoint, hitPoint);

    const Vector2i from = mouse().mousePosition;
    // Chosen a little to the side, so the ray turns while the distance along it stays the same.
    const Vector2i to = pixelOf({0.5, 0.0, 1.0});
    moveTo(to);
    EXPECT_EQ(mouse().mouseDeltaPosition, to - from) << "2D: current minus previous";
    const Vector3d dragPoint = mouse().mousePosition3d;
    // The drag point keeps the pressed distance from the ray's origin. It is not a new hit on the
    // surface.
    EXPECT_NEAR((dragPoint - mouse().rayOrigin).length(), distance, 1e-9);
    // This is the first move after the press, so the press point is also the previous point. The
    // two results have opposite signs: a drag of about +0.5 in x gives a change of about -0.5 and
    // a relative position of about +0.5.
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(mouse().mouseDeltaPosition3d[axis], pressPoint[axis] - dragPoint[axis], 1e-12)
            << "3D: previous minus current";
        EXPECT_NEAR(mouse().mouseRelativePosition3d[axis], dragPoint[axis] - pressPoint[axis], 1e-12);
    }
    QvMouseReleased({MouseInput::LeftButton, 1, to, window});
    EXPECT_EQ(mouse().pressViewport, QvNull);

    // Nothing hovered: the press point lies at the kept distance along the new ray.
    moveTo(pixelOf({4.0, 3.0, 0.0}));
    ASSERT_EQ(mouse().hitEntity, QvNull);
    QvMousePressed({MouseInput::LeftButton, 1, mouse().mousePosition, window});
    // The distance is the one from the first press: neither its release nor the move to empty
    // space has reset it.
    EXPECT_NEAR((mouse().pressPosition3d - mouse().rayOrigin).length(), distance, 1e-9);
    QvMouseReleased({MouseInput::LeftButton, 1, mouse().mousePosition, window});
}

TEST_F(Picks, ARectangleAroundTheBodyFindsIt) {
    // The calls that follow pass either null or the fixture's viewport, so the pointer is first
    // brought over the window.
    moveTo(pixelOf({0.0, 0.0, 0.0}));
    const Vector2i a = pixelOf({-2.0, -2.0, 0.0});
    const Vector2i b = pixelOf({2.0, 2.0, 0.0});
    const std::vector<QvEntity> found =
        QvMouseRectangleOverlap({double(a[0]), double(a[1])}, {double(b[0]), double(b[1])}, QvNull);
    EXPECT_EQ(found, std::vector<QvEntity>{box});
    // A rectangle from 3 to 4 in both axes lies wholly beside the box and must find nothing.
    const Vector2i c = pixelOf({3.0, 3.0, 0.0});
    const Vector2i d = pixelOf({4.0, 4.0, 0.0});
    EXPECT_TRUE(QvMouseRectangleOverlap({double(c[0]), double(c[1])}, {double(d[0]), double(d[1])}, viewport).empty());

    // The same rectangle that found the box is used on a solver without bodies, so an empty result
    // shows that the search follows the current scene.
    QvTest::BareSolver empty;
    empty.rebuild();
    Scene::setCurrentScene(empty.solver);
    EXPECT_TRUE(QvMouseRectangleOverlap({double(a[0]), double(a[1])}, {double(b[0]), double(b[1])}, viewport).empty());
}

} // namespace
