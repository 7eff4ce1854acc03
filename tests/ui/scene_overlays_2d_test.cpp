// The 2D overlays read back from the overlay window's draw list in a headless GUI frame. The viewport is 200 x 100
// pixels at the window's corner and sees the world box -1..1 through an identity camera and projection, so a world
// point (x, y) lands on pixel (100 (x + 1), 50 (1 - y)). Lines and fills are drawn without anti-aliasing, so a line is
// one quad, a filled circle one fan and a filled quadrilateral its four corners.
#include "foundation/context_records.h"
#include "foundation/registry/globals.h"
#include "records/camera.h"
#include "records/change_flags.h"
#include "records/drawable.h"
#include "records/joint.h"
#include "records/manipulator_records.h"
#include "records/physics_records.h"
#include "records/render_records.h"
#include "records/selectable.h"
#include "records/solver.h"
#include "records/solver_drawable.h"
#include "records/transform_records.h"
#include "records/viewport.h"
#include "scene/connections.h"
#include "scene/creation.h"
#include "scene/destruction.h"
#include "scene/membership.h"
#include "scene/selection.h"
#include "ui/renderer2d.h"
#include "ui/scene_overlays_2d.h"

#include "qvtest/core.h"
#include "qvtest/render_scene.h"

#include <quorvel/body_records.h>
#include <quorvel/joint_records.h>
#include <quorvel/math/matrix.h>

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace Quorvel;
using Math::Matrix4d;
using Math::Vector3d;

QV_TEST_START_CORE();

// The expected colours are compared bit for bit with the packed vertex colours, so they're built
// by the library's own packing. For instance kDim's alpha of 0.1 becomes 26 of 255, and an
// expectation rounded another way would fail.
constexpr ImU32 kWhite = IM_COL32(255, 255, 255, 255);
constexpr ImU32 kRed = IM_COL32(255, 0, 0, 255);
const ImU32 kDim = ImColor(1.0f, 1.0f, 1.0f, 0.1f);
constexpr ImU32 kGreen = IM_COL32(0, 255, 0, 255);

// One primitive as the overlay should have drawn it: a line from a to b of a thickness, a filled circle at a of a
// radius, or a filled quadrilateral a b c d.
struct Shape {
    // Selects which of the other fields count: a line uses a, b and size, a circle a and size, a
    // quadrilateral all four corners. The rest stay zero and aren't compared.
    enum Kind { kLine, kCircle, kQuad } kind;
    ImU32 color;
    ImVec2 a;
    ImVec2 b{};
    // Thickness of a line or radius of a circle, in pixels.
    float size{0.0f};
    ImVec2 c{};
    ImVec2 d{};
};

Shape line(ImU32 color, ImVec2 a, ImVec2 b, float thickness) {
    return {Shape::kLine, color, a, b, thickness};
}
Shape circle(ImU32 color, ImVec2 centre, float radius) {
    return {Shape::kCircle, color, centre, {}, radius};
}
Shape quad(ImU32 color, ImVec2 a, ImVec2 b, ImVec2 c, ImVec2 d) {
    return {Shape::kQuad, color, a, b, 0.0f, c, d};
}

// World to pixel as the fixture's identity camera gives it, with y turned over because pixel rows
// grow downwards. For example (0.5, 0.5) lands on (150, 25) and (-0.25, 0) on (75, 50).
ImVec2 pixel(double x, double y) {
    return {static_cast<float>(100.0 * (x + 1.0)), static_cast<float>(50.0 * (1.0 - y))};
}

// Compares per axis and counts the tolerance itself as near, so a tolerance of 0 asks for exact
// equality. A coordinate that is not a number is near nothing, since its comparison is false.
bool near(ImVec2 p, ImVec2 q, float tolerance) {
    return std::abs(p.x - q.x) <= tolerance && std::abs(p.y - q.y) <= tolerance;
}

std::string text(ImVec2 p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

// The vertices a filled circle of the radius takes in a list like the window's.
int circleVertices(const ImDrawList& like, float radius) {
    // The segment count of a circle comes from the radius and the shared tessellation data, so the
    // scratch list borrows the data of the list under test. Drawing the circle and counting its
    // vertices avoids repeating the library's formula here.
    ImDrawList scratch(like._Data);
    // A new list has no draw command to add primitives to until it is reset. The reset also sets
    // the flags from the shared data, so the flags have to be copied after it.
    scratch._ResetForNewFrame();
    // Anti-aliased fills carry an extra ring of vertices, so the count is right only with the same
    // flags.
    scratch.Flags = like.Flags;
    scratch.PushClipRectFullScreen();
    scratch.AddCircleFilled({0.0f, 0.0f}, radius, kWhite);
    return scratch.VtxBuffer.Size;
}

// Compares the list's vertices from `first` on with the shapes, one after the other, and with nothing after them.
void expectShapes(const ImDrawList& list, const std::vector<Shape>& shapes, int first = 0) {
    // Index of the first vertex not yet matched. It moves on by a whole shape at a time, so one
    // wrong count would shift every comparison after it.
    int at = first;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        SCOPED_TRACE("shape " + std::to_string(i));
        const Shape& s = shapes[i];
        // The shape's place in the list follows from vertex counts alone: 4 for a line or a
        // quadrilateral, and a measured count for a circle.
        const int count = s.kind == Shape::kCircle ? circleVertices(list, s.size) : 4;
        // Leaves the function before the loops below could read past the end of the buffer. The
        // caller goes on, so a frame that is open still gets closed.
        ASSERT_LE(at + count, list.VtxBuffer.Size) << "fewer vertices than shapes";
        const ImDrawVert* v = &list.VtxBuffer[at];
        for (int k = 0; k < count; ++k)
            EXPECT_EQ(v[k].col, s.color) << "vertex " << k;
        // Without anti-aliasing a line is a rectangle whose vertices 0 and 3 lie on either side of
        // its start and 1 and 2 on either side of its end. The midpoints give back the ends, and
        // the distance from 0 to 3 gives the thickness.
        if (s.kind == Shape::kLine) {
            // The library draws lines through pixel centres.
            const ImVec2 a{(v[0].pos.x + v[3].pos.x) * 0.5f - 0.5f, (v[0].pos.y + v[3].pos.y) * 0.5f - 0.5f};
            const ImVec2 b{(v[1].pos.x + v[2].pos.x) * 0.5f - 0.5f, (v[1].pos.y + v[2].pos.y) * 0.5f - 0.5f};
            EXPECT_TRUE(near(a, s.a, 0.01f)) << text(a) << " against " << text(s.a);
            EXPECT_TRUE(near(b, s.b, 0.01f)) << text(b) << " against " << text(s.b);
            // The relative part loosens the check for very thick lines: a thickness of 2 may be
            // off by 0.012, one of 101 by 0.111.
            EXPECT_NEAR(std::hypot(v[0].pos.x - v[3].pos.x, v[0].pos.y - v[3].pos.y), s.size, 0.01f + 1e-3f * s.size);
        } else if (s.kind == Shape::kCircle) {
            // The circle is judged by the bounding box of its vertices. The limits start far
            // outside any pixel position, so the first vertex replaces both.
            ImVec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
            for (int k = 0; k < count; ++k) {
                lo = ImMin(lo, v[k].pos);
                hi = ImMax(hi, v[k].pos);
            }
            const ImVec2 centre{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f};
            // Small circles are polygons of few corners, whose box may be narrower than the
            // diameter or off centre. Hence a tolerance of a fifth of the radius, which is 0.4
            // pixels for a radius of 2.
            EXPECT_TRUE(near(centre, s.a, 0.2f * s.size)) << text(centre) << " against " << text(s.a);
            EXPECT_NEAR((hi.x - lo.x) * 0.5f, s.size, 0.2f * s.size);
        } else {
            // The corners are compared in the order they were drawn, so the same quadrilateral
            // started from another corner fails.
            const ImVec2 corners[4]{s.a, s.b, s.c, s.d};
            for (int k = 0; k < 4; ++k)
                EXPECT_TRUE(near(v[k].pos, corners[k], 0.01f)) << k << ": " << text(v[k].pos);
        }
        at += count;
    }
    // With no shapes given, this is the whole check: the list must end at `first`, so nothing was
    // drawn from there on.
    EXPECT_EQ(at, list.VtxBuffer.Size) << "more was drawn than expected";
}

// Fixture for the overlay tests. The renderer lives for the whole suite while the scene is built
// anew for each test, so SetUp puts everything the drawing reads into a known state. A test
// changes the scene or the settings and then calls expectScene or expectAlone, which both run one
// GUI frame through frame() and compare the window's vertices by expectShapes.
class Overlays : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(Renderer2D::init(nullptr), kSuccess); }
    static void TearDownTestSuite() { Renderer2D::destroy(); }

    void SetUp() override {
        // These values make the mapping that pixel() assumes. Changing the size, the bounds or the
        // camera here means changing pixel() and the literal coordinates in the tests too.
        auto& render = QvGlobals->get_or_emplace<QvViewportRenderComponent>(scene.viewport);
        render.projection = Matrix4d{};
        render.size = {200, 100};
        render.position = {0, 0};
        render.frustumBounds = {{-1.0, -1.0, -1.0}, {1.0, 1.0, 1.0}};
        auto& camera = QvGlobals->get<QvCameraComponent>(scene.camera);
        camera.transform = Matrix4d{};
        camera.viewMatrix = Matrix4d{};
        QvGlobals->get<QvViewportComponent>(scene.viewport).camera = scene.camera;
        QvGlobals->get_or_emplace<QvRestComponent>(scene.solver).matrix = Matrix4d{};
        scene.setShaded(false);
        // Back to the defaults, with field lines off, so that a test sees just the overlays it
        // turns on itself.
        settings() = QvSolverDrawableComponent{};
        settings().drawFields = false;
        // The manipulator sits in the global context and outlives the test. An active one hides
        // field lines, and in animate mode the pulls of pins as well, so it has to be off unless a
        // test is about that.
        manipulator().active = false;
        manipulator().mode = kPlaybackMode;
        auto& state = QvGlobals->ctx().get<QvRenderStateComponent>();
        // The size the cache display is placed by. It is larger than the viewport, so a position
        // taken from the wrong one of the two shows.
        state.windowWidth = 400;
        state.windowHeight = 300;
    }
    void TearDown() override {
        // Constraints made by constraint() are destroyed here, because they were created outside
        // the scene helper.
        for (const QvEntity entity : extra)
            Scene::destroy(entity);
        manipulator().active = true;
    }

    QvSolverDrawableComponent& settings() { return QvGlobals->get<QvSolverDrawableComponent>(scene.solver); }
    static QvManipulator& manipulator() { return QvGlobals->ctx().get<QvManipulator>(); }

    // Makes a body at (x, y, 0) with a colour and an entry among the rigid states. The entry
    // matters for drives: without it the pull on a body is not drawn.
    QvEntity marker(const std::string& name, double x, double y, QvColor color = {0.5f, 0.5f, 0.5f, 1.0f}) {
        const QvEntity entity = scene.marker(name, Matrix4d::translation({x, y, 0.0}));
        QvGlobals->get_or_emplace<QvColorComponent>(entity).value = color;
        scene.simulation.rigidStates[entity] = {};
        return entity;
    }
    // Makes a constraint of the solver between two bodies, with both joint frames at identity so
    // that its ends lie on the bodies' origins. Either body may be QvNull, which stands for the
    // world in the pin test. The entity is noted in `extra` for TearDown.
    QvEntity constraint(QvArchetype kind, const std::string& name, QvEntity parent, QvEntity child) {
        const QvEntity entity = Scene::create(kind, name, QvNull);
        // Not an ASSERT, which can't be used in a function that returns a value.
        EXPECT_EQ(Scene::assign(entity, scene.solver), kSuccess);
        auto& joint = QvGlobals->get_or_emplace<QvJointComponent>(entity);
        joint.parent = parent;
        joint.child = child;
        joint.parentFrame = Matrix4d{};
        joint.childFrame = Matrix4d{};
        QvGlobals->get_or_emplace<QvDrawableComponent>(entity);
        extra.push_back(entity);
        return entity;
    }

    // One overlay frame: the overlay window opened by submitScene (or a bare one of the same name for the
    // overlays outside the scene sequence), the list of its window read back before the frame ends.
    void frame(const std::function<void()>& draw, const std::function<void(const ImDrawList&)>& check,
               const char* window = nullptr) {
        // Comes first because submitScene fails as long as no frame is stored. It also means that
        // changes a test makes to `scene` before this call take part in the frame.
        scene.store();
        Renderer2D::useContext(Renderer2D::kOverlay);
        // The style belongs to the current context, so the overlay context must be chosen first.
        // The library turns the two switches into draw list flags when a frame starts, so they are
        // set before beginDrawable.
        ImGuiStyle& style = ImGui::GetStyle();
        style.AntiAliasedLines = false;
        style.AntiAliasedFill = false;
        ASSERT_EQ(Renderer2D::beginDrawable(), kSuccess);
        draw();
        // Windows are found by their exact name. The scene's window carries the viewport's entity
        // number, which has to be put together in the same way as the renderer does it.
        const std::string name = window != nullptr
                                     ? std::string(window)
                                     : "Qv.3DView#" + std::to_string(static_cast<std::int32_t>(scene.viewport));
        ImGuiWindow* found = ImGui::FindWindowByName(name.c_str());
        // The library keeps windows of earlier frames, with their old draw lists. Finding the name
        // is therefore not enough: the window must also have been active in this very frame.
        if (found == nullptr || found->LastFrameActive != ImGui::GetFrameCount())
            ADD_FAILURE() << "no window " << name << " this frame";
        else
            check(*found->DrawList);
        // Reached even if the window was missing or the check failed, so that the frame is closed
        // before the next test begins another.
        Renderer2D::renderFrame();
        Renderer2D::useContext(Renderer2D::kUI);
    }
    // The scene sequence's shapes.
    void expectScene(const std::vector<Shape>& shapes) {
        // The lambdas capture by reference, which holds because frame() runs both before it
        // returns.
        frame([&] { EXPECT_EQ(Renderer2D::submitScene(scene.solver, scene.viewport), kSuccess); },
              [&](const ImDrawList& list) { expectShapes(list, shapes); });
    }
    // An overlay outside the scene sequence, drawn into a window of its own.
    void expectAlone(const std::function<void()>& draw, const std::vector<Shape>& shapes) {
        frame(
            [&] {
                // These overlays draw into whichever window is current, so one is opened for them
                // at the display's corner, where window and display coordinates agree.
                ImGui::SetNextWindowPos({0.0f, 0.0f});
                ImGui::SetNextWindowSize({400.0f, 300.0f});
                // The flags keep the window from drawing a title, a border or a background of its
                // own, whose vertices would come before the overlay's and be taken for its shapes.
                ImGui::Begin("alone", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
                draw();
                ImGui::End();
            },
            [&](const ImDrawList& list) { expectShapes(list, shapes); }, "alone");
    }

    QvTest::RenderScene scene;
    // Constraints to destroy in TearDown. The markers aren't listed, as the scene helper makes
    // them.
    std::vector<QvEntity> extra;
};

TEST_F(Overlays, AnEmptyBufferOpensNoWindowAndAFullOneItsNamedWindow) {
    // The frame is run by hand here, since frame() would store a sample first and the buffer would
    // no longer be empty.
    Renderer2D::useContext(Renderer2D::kOverlay);
    ASSERT_EQ(Renderer2D::beginDrawable(), kSuccess);
    EXPECT_EQ(Renderer2D::submitScene(scene.solver, scene.viewport), kFailure) << "no frame stored yet";
    const std::string name = "Qv.3DView#" + std::to_string(static_cast<std::int32_t>(scene.viewport));
    // The library remembers the windows it has opened, so null means that none was opened under
    // this name at all, not merely none in this frame.
    EXPECT_EQ(ImGui::FindWindowByName(name.c_str()), nullptr);
    Renderer2D::renderFrame();
    Renderer2D::useContext(Renderer2D::kUI);

    frame([&] { EXPECT_EQ(Renderer2D::submitScene(scene.solver, scene.viewport), kSuccess); },
          [&](const ImDrawList& list) {
              const ImGuiWindow* window = ImGui::FindWindowByName(name.c_str());
              EXPECT_TRUE(near(window->Pos, {0.0f, 0.0f}, 0.0f));
              EXPECT_TRUE(near(window->Size, {200.0f, 100.0f}, 0.0f));
              // The mask is compared with the whole flag value because NoMouseInputs is tested
              // among other flags the window may carry.
              EXPECT_EQ(window->Flags & ImGuiWindowFlags_NoMouseInputs, ImGuiWindowFlags_NoMouseInputs);
              EXPECT_EQ(list.VtxBuffer.Size, 0) << "nothing to draw";
          });
}

// A bone is a quadrilateral in the parent's colour, 6 pixels wide at the parent and 1.5 at the
// child: from 47 to 53 and from 49.25 to 50.75 around row 50.
TEST_F(Overlays, BonesTaperFromParentToChild) {
    settings().drawHierarchy = true;
    const QvEntity parent = marker("boneParent", 0.0, 0.0, {0.8f, 0.2f, 0.5f, 1.0f});
    const QvEntity child = marker("boneChild", 0.5, 0.0);
    auto& joint = QvGlobals->get_or_emplace<QvJointComponent>(child);
    joint.parent = parent;
    joint.child = child;
    // A distance constraint between the two draws no bone.
    const QvEntity distance = constraint(kDistanceConstraint, "boneDistance", parent, child);
    QvGlobals->get_or_emplace<QvDistanceJointComponent>(distance).stiffness = 0.0f;
    // The parent's colour times 1.5, held at 1: 0.8 gives 1.2 and so 1, 0.2 gives 0.3 and 0.5
    // gives 0.75. The child's grey doesn't show.
    const ImU32 bright = ImColor(1.0f, 0.3f, 0.75f, 1.0f);
    expectScene({quad(bright, {100.0f, 47.0f}, {150.0f, 49.25f}, {150.0f, 50.75f}, {100.0f, 53.0f})});
    // The solver's rest matrix takes the sampled bodies where they are drawn.
    QvGlobals->get<QvRestComponent>(scene.solver).matrix = Matrix4d::translation({0.1, 0.2, 0.0});
    // An offset of (0.1, 0.2) moves the bone 10 pixels to the right and 10 up, so both the column
    // and the row differ by 10 from before.
    expectScene({quad(bright, {110.0f, 37.0f}, {160.0f, 39.25f}, {160.0f, 40.75f}, {110.0f, 43.0f})});

    settings().drawHierarchy = false;
    expectScene({});
}

TEST_F(Overlays, DistanceConstraintsByMethod) {
    // The bodies' pixels when they stand at -0.25 and 0.25, that is (75, 50) and (125, 50). The
    // cases with `half` 0.75 spell out their own.
    const ImVec2 a = pixel(-0.25, 0.0), b = pixel(0.25, 0.0);
    const struct {
        const char* what;
        // The bodies stand at -half and +half, so their distance is twice this: 0.5 or 1.5.
        double half;
        // In these cases 1 applies the minimum and 2 the maximum. The lines come out 2 pixels
        // thick under 1 and 1 pixel thick under 2.
        std::int16_t method;
        // The limit's ends are drawn around the middle between the bodies: a limit of 1 puts them
        // at -0.5 and 0.5. At a distance of 0.5 a minimum of 1 is violated, so a line runs from
        // each body out to its end. At 1.5 a maximum of 1 is exceeded, and lines run from the
        // bodies back in.
        float minimum, maximum, stiffness;
        bool selected, shaded;
        std::vector<Shape> shapes;
    } cases[] = {
        {"stiffness 0", 0.25, 1, 1.0f, 2.0f, 0.0f, false, false, {}},
        {"minimum violated, negative stiffness",
         0.25,
         1,
         1.0f,
         2.0f,
         -1.0f,
         false,
         false,
         {line(kWhite, a, b, 2), line(kRed, a, pixel(-0.5, 0), 2), line(kRed, b, pixel(0.5, 0), 2),
          circle(kWhite, pixel(-0.5, 0), 1), circle(kWhite, pixel(0.5, 0), 1), circle(kWhite, a, 2),
          circle(kWhite, b, 2)}},
        {"minimum violated, positive stiffness",
         0.25,
         1,
         1.0f,
         2.0f,
         5.0f,
         false,
         false,
         {line(kWhite, a, b, 2), line(kDim, a, pixel(-0.5, 0), 2), line(kDim, b, pixel(0.5, 0), 2),
          circle(kWhite, pixel(-0.5, 0), 1), circle(kWhite, pixel(0.5, 0), 1), circle(kWhite, a, 2),
          circle(kWhite, b, 2)}},
        {"maximum kept",
         0.25,
         2,
         0.1f,
         1.0f,
         5.0f,
         false,
         false,
         {line(kWhite, a, b, 1), circle(kWhite, pixel(-0.5, 0), 1), circle(kWhite, pixel(0.5, 0), 1),
          circle(kWhite, a, 2), circle(kWhite, b, 2)}},
        {"maximum exceeded",
         0.75,
         2,
         0.1f,
         1.0f,
         -5.0f,
         false,
         false,
         {line(kWhite, pixel(-0.5, 0), pixel(0.5, 0), 1), line(kRed, pixel(-0.75, 0), pixel(-0.5, 0), 1),
          line(kRed, pixel(0.75, 0), pixel(0.5, 0), 1), circle(kWhite, pixel(-0.5, 0), 1),
          circle(kWhite, pixel(0.5, 0), 1), circle(kWhite, pixel(-0.75, 0), 2), circle(kWhite, pixel(0.75, 0), 2)}},
        {"unselected in a shaded viewport", 0.25, 1, 1.0f, 2.0f, 5.0f, false, true, {}},
        {"selected in a shaded viewport",
         0.25,
         2,
         0.1f,
         1.0f,
         5.0f,
         true,
         true,
         {line(IM_COL32(0, 0, 255, 255), a, b, 1), circle(IM_COL32(0, 0, 255, 255), pixel(-0.5, 0), 1),
          circle(IM_COL32(0, 0, 255, 255), pixel(0.5, 0), 1), circle(IM_COL32(0, 0, 255, 255), a, 2),
          circle(IM_COL32(0, 0, 255, 255), b, 2)}},
    };
    const QvEntity left = marker("distanceLeft", 0.0, 0.0);
    const QvEntity right = marker("distanceRight", 0.0, 0.0);
    const QvEntity entity = constraint(kDistanceConstraint, "distance", left, right);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scene.place(left, Matrix4d::translation({-c.half, 0.0, 0.0}));
        scene.place(right, Matrix4d::translation({c.half, 0.0, 0.0}));
        // Built from the defaults for each case, so nothing carries over from the case before.
        QvDistanceJointComponent joint;
        joint.method = c.method;
        joint.minimum = c.minimum;
        joint.maximum = c.maximum;
        joint.stiffness = c.stiffness;
        scene.animation.distanceJoints[entity] = joint;
        auto& drawable = QvGlobals->get<QvDrawableComponent>(entity);
        drawable.selected = c.selected;
        // Set for every case, yet the expected shapes are blue only where the constraint is
        // selected; otherwise they stay white.
        drawable.color = {0.0f, 0.0f, 1.0f, 1.0f};
        scene.setShaded(c.shaded);
        expectScene(c.shapes);
    }
}

TEST_F(Overlays, FixedConstraintsAndDrives) {
    const QvEntity left = marker("fixedLeft", -0.5, 0.0);
    const QvEntity right = marker("fixedRight", 0.5, 0.5, {0.0f, 1.0f, 0.0f, 1.0f});
    const QvEntity fixed = constraint(kFixedConstraint, "fixed", left, right);
    scene.animation.fixedJoints[fixed] = {};
    const ImU32 broken = ImColor(0.6f, 0.2f, 0.2f, 1.0f);
    const std::vector<Shape> intact{line(kWhite, pixel(-0.5, 0), pixel(0.5, 0.5), 2), circle(kWhite, pixel(-0.5, 0), 2),
                                    circle(kWhite, pixel(0.5, 0.5), 2)};
    expectScene(intact);
    // The joint's frames place its ends on the bodies.
    QvGlobals->get<QvJointComponent>(fixed).childFrame = Matrix4d::translation({0.0, -0.5, 0.0});
    // The frame's offset of -0.5 takes the child end from (0.5, 0.5) down to (0.5, 0), while the
    // parent end stays.
    expectScene({line(kWhite, pixel(-0.5, 0), pixel(0.5, 0), 2), circle(kWhite, pixel(-0.5, 0), 2),
                 circle(kWhite, pixel(0.5, 0), 2)});
    QvGlobals->get<QvJointComponent>(fixed).childFrame = Matrix4d{};
    // A broken constraint keeps its own colour whether it is selected or not.
    for (const bool selected : {false, true}) {
        QvGlobals->get<QvDrawableComponent>(fixed).selected = selected;
        QvGlobals->get<QvJointComponent>(fixed).broken = true;
        expectScene({line(broken, pixel(-0.5, 0), pixel(0.5, 0.5), 2), circle(broken, pixel(-0.5, 0), 2),
                     circle(broken, pixel(0.5, 0.5), 2)});
    }
    // Without its joint sample the fixed constraint is no longer drawn, so the shapes below belong
    // to the pin alone.
    scene.animation.fixedJoints.clear();

    // A pin to the world pulls `right` from where it is towards (0, -0.5).
    const QvEntity pin = constraint(kPinConstraint, "pin", QvNull, right);
    QvGlobals->get_or_emplace<QvDriveDrawableComponent>(pin).drawDrive = true;
    QvDriveComponent drive;
    drive.target = Matrix4d::translation({0.0, -0.5, 0.0});
    scene.animation.drives[pin] = drive;
    const ImU32 green = kGreen;
    const std::vector<Shape> pulled{line(green, pixel(0.5, 0.5), pixel(0, -0.5), 1), circle(green, pixel(0.5, 0.5), 2),
                                    circle(green, pixel(0, -0.5), 2)};
    expectScene(pulled);

    // While something is being manipulated in animate mode the pull is hidden, unless pins are
    // included in the manipulation. Both switches live in the global context and are put back
    // afterwards.
    manipulator().active = true;
    manipulator().mode = kAnimateMode;
    expectScene({});
    QvGlobals->ctx().get<QvLiveManipulator>().includePins = true;
    expectScene(pulled);
    QvGlobals->ctx().get<QvLiveManipulator>().includePins = false;
    manipulator().active = false;

    // Each change alone must be enough to hide the pull. They work on the live pin, so the loop
    // below has to undo them.
    const struct {
        const char* what;
        std::function<void()> change;
    } hidden[] = {
        {"a valid parent", [&] { QvGlobals->get<QvJointComponent>(pin).parent = left; }},
        {"closer than a pixel",
         [&] {
             // 0.004 in the world is 0.4 pixels across, too short to be drawn.
             scene.animation.drives[pin].target = Matrix4d::translation({0.5 + 0.004, 0.5, 0.0});
         }},
        {"no stiffness", [&] { scene.animation.drives[pin].linearStiffness = 0.0f; }},
        {"drive drawing off", [&] { QvGlobals->get<QvDriveDrawableComponent>(pin).drawDrive = false; }},
        {"no rigid state", [&] { scene.simulation.rigidStates.erase(right); }},
        {"constraints being rebuilt",
         [&] { QvGlobals->get_or_emplace<QvConstraintsChangedComponent>(right).value = true; }},
        {"a target that is not a number",
         [&] {
             scene.animation.drives[pin].target =
                 Matrix4d::translation({std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0});
         }},
    };
    for (const auto& c : hidden) {
        SCOPED_TRACE(c.what);
        // Copies, not references, because the change writes to the originals.
        const QvDriveComponent keptDrive = scene.animation.drives[pin];
        const QvJointComponent keptJoint = QvGlobals->get<QvJointComponent>(pin);
        c.change();
        expectScene({});
        scene.animation.drives[pin] = keptDrive;
        QvGlobals->get<QvJointComponent>(pin) = keptJoint;
        // The remaining states are reset whether or not this case touched them, which spares each
        // case an undo of its own.
        QvGlobals->get<QvDriveDrawableComponent>(pin).drawDrive = true;
        scene.simulation.rigidStates[right] = {};
        QvGlobals->get_or_emplace<QvConstraintsChangedComponent>(right).value = false;
    }
    // Shows that the pin still draws after all the changes, so the empty results came from the
    // changes and not from something left switched off.
    expectScene(pulled);

    // An end effector is pulled only by a whole-body controller.
    scene.animation.drives.clear();
    const QvEntity effector = constraint(kEndEffector, "effector", QvNull, right);
    QvGlobals->get_or_emplace<QvDriveDrawableComponent>(effector).drawDrive = true;
    scene.animation.drives[effector] = drive;
    // The same drive on the same body draws nothing under the solver's present type; changing the
    // type below is all that makes the pull appear.
    expectScene({});
    QvGlobals->get<QvSolverComponent>(scene.solver).solverType = static_cast<std::int16_t>(QvSolverType::kWBC);
    expectScene(pulled);
    QvGlobals->get<QvSolverComponent>(scene.solver).solverType = static_cast<std::int16_t>(QvSolverType::kTGS);
}

TEST_F(Overlays, FieldLinesEndWhereTheyTurnBackOrLeaveTheView) {
    settings().drawFields = true;
    auto& fields = QvGlobals->get<QvFieldsDrawableComponent>(scene.solver);
    // Builds a line whose points alternate between two colours, (0, 1, 1) for even indices and (0,
    // 0, 1) for odd ones. This lets the shapes tell which point coloured a segment.
    const auto fieldLine = [](std::vector<Vector3d> points) {
        QvFieldsDrawableComponent::Line l;
        l.reserved0 = std::move(points);
        for (std::size_t k = 0; k < l.reserved0.size(); ++k)
            l.reserved1.push_back(Vector3d{0.0, k % 2 == 0 ? 1.0 : 0.0, 1.0});
        return l;
    };
    const ImU32 even = IM_COL32(0, 255, 255, 255), odd = IM_COL32(0, 0, 255, 255);
    // A line starts with a circle at its first point, and a segment takes the colour of the point
    // it ends at. The last segment is left out: three points give one segment, four give two, and
    // two give nothing at all, not even the circle.
    const struct {
        const char* what;
        std::vector<Vector3d> points;
        std::vector<Shape> shapes;
    } cases[] = {
        {"two points", {{0, 0, 0}, {0.5, 0, 0}}, {}},
        {"three points straight on",
         {{0, 0, 0}, {0.2, 0, 0}, {0.4, 0, 0}},
         {circle(even, pixel(0, 0), 1.5f), line(odd, pixel(0, 0), pixel(0.2, 0), 1)}},
        {"four points bending",
         {{0, 0, 0}, {0.2, 0, 0}, {0.4, 0.2, 0}, {0.4, 0.4, 0}},
         {circle(even, pixel(0, 0), 1.5f), line(odd, pixel(0, 0), pixel(0.2, 0), 1),
          line(even, pixel(0.2, 0), pixel(0.4, 0.2), 1)}},
        {"turning back at once", {{0, 0, 0}, {0.2, 0, 0}, {0.1, 0, 0}}, {circle(even, pixel(0, 0), 1.5f)}},
        {"second point out of view", {{0, 0, 0}, {2.0, 0, 0}, {0.4, 0, 0}}, {circle(even, pixel(0, 0), 1.5f)}},
        {"first point out of view", {{2.0, 0, 0}, {0.2, 0, 0}, {0.4, 0, 0}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fields.lines = {fieldLine(c.points)};
        expectScene(c.shapes);
    }
    fields.lines = {fieldLine({{0, 0, 0}, {0.2, 0, 0}, {0.4, 0, 0}})};
    manipulator().active = true;
    expectScene({});
    manipulator().active = false;
    fields.lines.clear();
}

TEST_F(Overlays, TheCacheDisplay) {
    auto& solver = QvGlobals->get<QvSolverComponent>(scene.solver);
    auto& time = QvGlobals->get<QvTimeComponent>(scene.solver);
    auto& application = QvGlobals->ctx().get<QvApplicationStateComponent>();
    // A copy of state that outlives the test; it is put back once the cases are through.
    const auto kept = application;
    solver.cacheMethod = 1;
    const struct {
        // In the first case the range is 100 frames, so current frame 50 puts the marker at 0.5
        // and simulated frame 25 fills 0.25. In the last the range is 10 and frame 20 is held at
        // 1. The middle case has an empty range and must still give finite values.
        int minFrame, maxFrame, current, simulated;
        float filled, marker;
    } cases[] = {{0, 101, 50, 25, 0.25f, 0.5f}, {10, 10, 0, 1, 1.0f, 0.0f}, {0, 11, 20, 5, 0.5f, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxFrame);
        application.minFrame = c.minFrame;
        application.maxFrame = c.maxFrame;
        time.currentFrame = c.current;
        time.simulationFrame = c.simulated;
        frame([&] { Renderer2D::submitScene(scene.solver, scene.viewport); },
              [&](const ImDrawList& list) {
                  const ImGuiWindow* window = ImGui::FindWindowByName("hud1");
                  EXPECT_TRUE(near(window->Pos, {400.0f * 0.5f - 100.0f, 300.0f - 75.0f - 30.0f}, 0.0f));
                  EXPECT_TRUE(near(window->Size, {220.0f, 75.0f}, 0.0f));
                  // The frame of the bar, its fill, the marker line: the last twelve vertices.
                  const int n = list.VtxBuffer.Size;
                  ASSERT_GE(n, 12);
                  // Four vertices for each of the three: 0 to 3 the bar's frame, 4 to 7 its fill,
                  // 8 to 11 the marker. Vertices two apart are opposite corners, so their
                  // difference in x is a width.
                  const ImDrawVert* v = &list.VtxBuffer[n - 12];
                  const float left = v[0].pos.x, right = v[2].pos.x, top = v[0].pos.y;
                  EXPECT_FLOAT_EQ(right - left, 202.0f);
                  EXPECT_NEAR(v[6].pos.x - v[4].pos.x, c.filled * 202.0f, 0.01f);
                  // Starts at the last four vertices, so the text before them isn't compared. The
                  // marker travels 198 of the bar's 202 pixels.
                  expectShapes(
                      list,
                      {line(kWhite, {left + 198.0f * c.marker, top - 2.0f}, {left + 198.0f * c.marker, top + 5.0f}, 2)},
                      n - 4);
              },
              "hud1");
    }
    application = kept;

    // Skipped frames are told under the Consistent time method only, low on a viewport covering the display.
    QvGlobals->get<QvViewportRenderComponent>(scene.viewport).size = {400, 300};
    solver.cacheMethod = 0;
    solver.skipped = true;
    const auto glyphs = [&](std::int16_t method) {
        solver.timeMethod = method;
        // Stays -1 if the window is missing and the check never runs, so that this can't pass for
        // an empty list.
        int vertices = -1;
        frame([&] { Renderer2D::submitScene(scene.solver, scene.viewport); },
              [&](const ImDrawList& list) { vertices = list.VtxBuffer.Size; });
        return vertices;
    };
    EXPECT_EQ(glyphs(1), 0) << "Realistic";
    // Each letter is a rectangle of four vertices.
    EXPECT_EQ(glyphs(0), 7 * 4) << "Consistent: \"skipped\"";
    solver.skipped = false;
    EXPECT_EQ(glyphs(0), 0);
}

TEST_F(Overlays, AViewportWithoutItsCameraGetsNothing) {
    settings().drawHierarchy = true;
    const QvEntity parent = marker("lostParent", 0.0, 0.0);
    const QvEntity child = marker("lostChild", 0.5, 0.0);
    QvGlobals->get_or_emplace<QvJointComponent>(child) = {parent, child};
    QvGlobals->get<QvViewportComponent>(scene.viewport).camera = QvNull;
    // Run by hand because frame() reports a missing window as a failure, while here that is the
    // wanted result.
    scene.store();
    Renderer2D::useContext(Renderer2D::kOverlay);
    ASSERT_EQ(Renderer2D::beginDrawable(), kSuccess);
    EXPECT_EQ(Renderer2D::submitScene(scene.solver, scene.viewport), kSuccess);
    const std::string name = "Qv.3DView#" + std::to_string(static_cast<std::int32_t>(scene.viewport));
    const ImGuiWindow* window = ImGui::FindWindowByName(name.c_str());
    // An earlier test may have opened a window of this name, so one that exists but wasn't active
    // in this frame is accepted too.
    EXPECT_TRUE(window == nullptr || window->LastFrameActive != ImGui::GetFrameCount());
    Renderer2D::renderFrame();
    Renderer2D::useContext(Renderer2D::kUI);
}

TEST_F(Overlays, LimitAxes) {
    const QvEntity parent = marker("limitParent", 0.0, 0.0);
    const QvEntity child = marker("limitChild", 0.0, 0.0);
    auto& joint = QvGlobals->get_or_emplace<QvJointComponent>(child);
    joint.parent = parent;
    joint.child = child;
    QvGlobals->get_or_emplace<QvLimitDrawableComponent>(child).drawLimit = true;
    QvGlobals->get_or_emplace<QvLimitDrawableComponent>(parent).drawLimit = false;
    QvGlobals->get_or_emplace<QvDrawableComponent>(scene.solver).scale = 0.5;
    QvGlobals->get_or_emplace<QvDrawableComponent>(child).scale = 1.0;
    auto& limit = QvGlobals->get_or_emplace<QvLimitComponent>(child);
    limit.angularStiffness = 10.0f;
    const ImVec2 o = pixel(0, 0);
    // The axes are 0.5 long in the world, as the solver's scale of 0.5 times the child's 1.0
    // gives: 25 pixels up for the twist and 50 to the right for the swing.
    const Shape twist = line(kGreen, o, pixel(0, 0.5), 2);
    const Shape swing = line(kRed, o, pixel(0.5, 0), 2);
    const struct {
        const char* what;
        float twist, swing1;
        // As the cases have it, 0 never draws the limits, 1 draws them for the selection's lead
        // and 2 draws them regardless of selection.
        std::int16_t drawLimits;
        bool lead;
        std::vector<Shape> shapes;
    } cases[] = {
        {"twist and swing, always", 1.0f, 1.0f, 2, false, {twist, swing}},
        {"swing only", 0.0f, 1.0f, 2, false, {swing}},
        {"selected, not the lead", 1.0f, 1.0f, 1, false, {}},
        {"selected, the lead", 1.0f, 0.0f, 1, true, {twist}},
        {"never", 1.0f, 1.0f, 0, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        limit.twist = c.twist;
        limit.swing1 = c.swing1;
        // Zero keeps a third axis out of the expected shapes.
        limit.swing2 = 0.0f;
        settings().drawLimits = c.drawLimits;
        Scene::setSelection(c.lead ? std::vector<QvEntity>{child} : std::vector<QvEntity>{});
        expectAlone([&] { Renderer2D::Limits(scene.solver, scene.output, scene.viewport); }, c.shapes);
    }
    // The selection isn't part of the fixture, so it is emptied for the tests that follow.
    Scene::setSelection({});
}

TEST_F(Overlays, ContactsStopAtTheFirstOutOfView) {
    const QvEntity body = marker("contactBody", 0.0, 0.0);
    QvGlobals->get_or_emplace<QvRigidComponent>(body).mass = 2.0f;
    QvGlobals->get<QvSolverComponent>(scene.solver).sceneScale = 2.0f;
    const ImU32 salmon = [] {
        float r, g, b;
        ImGui::ColorConvertHSVtoRGB(0.05f, 0.5f, 1.0f, r, g, b);
        return static_cast<ImU32>(ImColor(r, g, b, 1.0f));
    }();
    const auto contact = [](Vector3d position, Vector3d impulse) {
        QvContactPointInfo info;
        info.position = position;
        info.impulse = impulse;
        return info;
    };
    // An impulse of 40 becomes 40 / 2 / 100 = 0.2, a line of 20 pixels across. Position 4 becomes
    // 2, outside the view, and ends the drawing before the second contact. An impulse of 400 also
    // reaches 2, but by then the contact's circle is drawn, so that one shape remains.
    const struct {
        const char* what;
        std::vector<QvContactPointInfo> contacts;
        std::vector<Shape> shapes;
    } cases[] = {
        // p = position / 2, q = impulse / 2 / 100 + p.
        {"two in view",
         {contact({0, 0, 0}, {40, 0, 0}), contact({0.4, 0.4, 0}, {0, 40, 0})},
         {circle(salmon, pixel(0, 0), 3), line(salmon, pixel(0, 0), pixel(0.2, 0), 1),
          circle(salmon, pixel(0.2, 0.2), 3), line(salmon, pixel(0.2, 0.2), pixel(0.2, 0.4), 1)}},
        {"the first out of view", {contact({4, 0, 0}, {0, 0, 0}), contact({0, 0, 0}, {40, 0, 0})}, {}},
        {"an impulse leaving the view",
         {contact({0, 0, 0}, {400, 0, 0}), contact({0.4, 0.4, 0}, {0, 40, 0})},
         {circle(salmon, pixel(0, 0), 3)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scene.simulation.contacts = {{body, c.contacts}};
        expectAlone([&] { Renderer2D::Contacts(scene.solver, scene.simulation, scene.viewport); }, c.shapes);
    }
    scene.simulation.contacts.clear();
    QvGlobals->get<QvSolverComponent>(scene.solver).sceneScale = 1.0f;
}

TEST_F(Overlays, TheBufferStrips) {
    auto& simulation = QvGlobals->get<QvSimulationBufferComponent>(scene.solver);
    auto& animation = QvGlobals->get<QvAnimationBufferComponent>(scene.solver);
    // Fills four frames, so that there is a sample for each of the states set below.
    for (std::uint64_t frame = 0; frame < 4; ++frame)
        scene.store(frame);
    const QvSampleState states[] = {QvSampleState::kInitialised, QvSampleState::kActive, QvSampleState::kInactive,
                                    QvSampleState::kCopied};
    for (std::uint64_t frame = 0; frame < 4; ++frame) {
        static_cast<QvBufferComponent&>(simulation).setState(frame, states[frame]);
        static_cast<QvBufferComponent&>(animation).setState(frame, frame == 2 ? QvSampleState::kActive
                                                                              : QvSampleState::kInactive);
    }
    const ImU32 colors[] = {static_cast<ImU32>(ImColor(1.0f, 1.0f, 1.0f, 0.0f)),
                            static_cast<ImU32>(ImColor(188 / 255.0f, 122 / 255.0f, 52 / 255.0f, 1.0f)),
                            static_cast<ImU32>(ImColor(10 / 255.0f, 10 / 255.0f, 10 / 255.0f, 1.0f)),
                            static_cast<ImU32>(ImColor(5 / 255.0f, 100 / 255.0f, 0.0f, 1.0f))};
    // Frame 0 is drawn fully transparent, which the library leaves out.
    std::vector<Shape> shapes;
    for (int i = 1; i < 4; ++i) {
        // Four frames across a display 400 wide get 100 pixels each, and a frame's mark is an
        // upright line through the middle of its share: 150, 250 and 350. The thickness of 101 is
        // the width of the share plus one pixel.
        const float x = 50.0f + 100.0f * static_cast<float>(i);
        shapes.push_back(line(colors[i], {x, 299.0f}, {x, 297.0f}, 101.0f));
    }
    // The animation buffer's strip lies 3 pixels above the simulation's. Its one active frame is
    // 2, hence the centre at 250, and its inactive frames leave no mark.
    shapes.push_back(line(static_cast<ImU32>(ImColor(1.0f, 246 / 255.0f, 78 / 255.0f, 1.0f)), {250.0f, 296.0f},
                          {250.0f, 294.0f}, 101.0f));
    // The states survive the frame's store: it only writes frame 0 again.
    frame(
        [&] {
            ImGui::SetNextWindowPos({0.0f, 0.0f});
            ImGui::SetNextWindowSize({400.0f, 300.0f});
            ImGui::Begin("alone", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
            ImGui::GetIO().DisplaySize = ImVec2{400.0f, 300.0f};
            static_cast<QvBufferComponent&>(simulation).setState(0, QvSampleState::kInitialised);
            static_cast<QvBufferComponent&>(animation).setState(0, QvSampleState::kInactive);
            Renderer2D::Buffer(scene.solver, animation, simulation, scene.viewport);
            ImGui::End();
        },
        [&](const ImDrawList& list) { expectShapes(list, shapes); }, "alone");
}

} // namespace
