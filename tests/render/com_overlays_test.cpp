// Centres of mass of bodies and hierarchies, the hierarchies' angular momentum and their trails, read from the
// viewport's draw lists.
#include "foundation/registry/globals.h"
#include "records/drawable.h"
#include "records/packed_buffer.h"
#include "records/solver.h"
#include "records/solver_drawable.h"
#include "records/transform_records.h"
#include "render/renderer_fn.h"
#include "ui/util2d.h"

#include <quorvel/body_records.h>
#include <quorvel/com_records.h>

#include "qvtest/core.h"
#include "qvtest/render_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Fills a scene's records with bodies or hierarchies, calls one of the renderer's submit functions
// and compares the queued spheres, circles, annuli and lines with hand-worked values. Body and
// hierarchy spheres are submitted straight from the scene's simulation record. Angular momentum
// and trails go through the solver's simulation buffer instead, so their frames have to be stored
// before the call. The drawn shapes are read from the front layer, where lines have a list of
// their own beside the items.
QV_TEST_START_CORE();

using namespace Quorvel;
using Math::Matrix4d;
using Math::Vector3d;
using Technique = QvRenderTechnique;
using Layer = QvRenderLayer;

// Four different channels, so that a swapped channel or a default colour fails the comparisons.
constexpr QvColor kRootColour{0.2f, 0.4f, 0.6f, 0.8f};

// The radius is 0.1 times the cube root of the mass, divided by the scale: 1000 gives 0.1 x 10 =
// 1, and 2 at half scale. Small inputs stop at a floor: mass 0.0005 would give about 0.0079 but is
// expected at 0.01, the radius for 0.001, and the scales 0 and 0.00005 both give 0.1 / 0.0001 =
// 1000.
TEST(ComOverlays, BodySpheresGrowWithTheCubeRootOfTheMassAndKeepTheirSizeAcrossScales) {
    struct Case {
        const char* label;
        float mass;
        double scale;
        double radius;
    };
    for (const Case& c :
         {Case{"a light body", 0.0005f, 1.0, 0.010000000000000002}, Case{"a heavy body", 1000.0f, 1.0, 1.0},
          Case{"at half scale", 1000.0f, 0.5, 2.0}, Case{"at scale 0", 1.0f, 0.0, 1000.0},
          Case{"below the smallest scale", 1.0f, 0.00005, 1000.0}}) {
        SCOPED_TRACE(c.label);
        QvTest::RenderScene scene;
        const QvEntity body = scene.marker("massive", Matrix4d::translation({1.0, 0.0, 0.0}));
        QvGlobals->get<QvRigidComponent>(body).mass = c.mass;
        // The centre of mass is local to the body, so the marker's x of 1 and this y of 2 add up
        // to (1, 2, 0). The scale changes the radius but not this position.
        QvGlobals->get<QvRigidComponent>(body).centerOfMass = {0.0, 2.0, 0.0};
        QvGlobals->get<QvColorComponent>(body).value = kRootColour;
        EXPECT_EQ(scene.fn().submitSceneComs(scene.simulation, c.scale), kSuccess);
        ASSERT_EQ(scene.itemTotal(), 1u);
        const RenderItem& sphere = scene.items(Technique::kImmediateFilled, Layer::kFront)[0];
        EXPECT_NEAR(sphere.transform[0][0], c.radius, 1e-9 * c.radius);
        EXPECT_EQ(sphere.transform[3], (Math::Vector4d{1.0, 2.0, 0.0, 1.0}));
        EXPECT_EQ(sphere.color, kRootColour);
    }
}

// Unlike a body's sphere, a hierarchy's is also moved by the scale: (2, 4, 6) at scale 2 is drawn
// at (1, 2, 3). At scale 0 nothing is drawn, where the body spheres fall back to a smallest scale.
// The line and circle need a height strictly above 0.
TEST(ComOverlays, AHierarchyAboveTheGroundDropsALineToACircleUnderIt) {
    struct Case {
        const char* label;
        Vector3d com;
        double scale;
        std::size_t spheres, circles, lines;
    };
    for (const Case& c : {Case{"above the ground", {2.0, 4.0, 6.0}, 2.0, 1, 1, 1},
                          Case{"on the ground: the sphere only", {2.0, 0.0, 6.0}, 2.0, 1, 0, 0},
                          Case{"below the ground: the sphere only", {2.0, -4.0, 6.0}, 2.0, 1, 0, 0},
                          Case{"a scene scale of 0: nowhere to place it", {2.0, 4.0, 6.0}, 0.0, 0, 0, 0}}) {
        SCOPED_TRACE(c.label);
        QvTest::RenderScene scene;
        const QvEntity root = scene.marker("hierarchyRoot");
        QvGlobals->get<QvColorComponent>(root).value = kRootColour;
        scene.simulation.coms[root].com = c.com;
        scene.simulation.coms[root].mass = 1000.0;
        EXPECT_EQ(scene.fn().submitSceneHierarchyComs(scene.simulation, c.scale), kSuccess);
        const auto& spheres = scene.items(Technique::kImmediateFilled, Layer::kFront);
        const auto& circles = scene.items(Technique::kWireframe, Layer::kFront);
        ASSERT_EQ(spheres.size(), c.spheres);
        ASSERT_EQ(circles.size(), c.circles);
        ASSERT_EQ(scene.lines(Layer::kFront).size(), c.lines);
        EXPECT_EQ(scene.itemTotal(), c.spheres + c.circles);
        // Leaves before the division by the scale, which is 0 in this case, and before element 0
        // of an empty list is read.
        if (c.spheres == 0)
            continue;
        // The position over the scale, the radius times 1 / scale.
        const Vector3d p = c.com / c.scale;
        EXPECT_EQ(spheres[0].transform[3], (Math::Vector4d{p, 1.0}));
        EXPECT_EQ(spheres[0].transform[0][0], 0.5);
        EXPECT_EQ(spheres[0].color, kRootColour);
        if (c.lines == 0)
            continue;
        // The line starts at the bottom of the sphere, not at its centre: 2 - 0.5 = 1.5. It ends
        // at y = 0, where the circle lies.
        const Line& drop = scene.lines(Layer::kFront)[0];
        EXPECT_EQ(drop.color, (QvColor{1.0f, 1.0f, 1.0f, 1.0f}));
        EXPECT_EQ(drop.points[0], (Math::Vector3f{1.0f, 1.5f, 3.0f}));
        EXPECT_EQ(drop.points[1], (Math::Vector3f{1.0f, 0.0f, 3.0f}));
        EXPECT_EQ(circles[0].primitiveType, RenderItem::kCircleWireframe);
        EXPECT_EQ(circles[0].transform, Matrix4d::translation({1.0, 0.0, 3.0}) * Matrix4d::scaling(Vector3d{0.175}));
    }
}

// One hierarchy at (0, 3, 0) of mass 1, its root's y axis along y; one frame lasts half a second.
struct MomentumScene : QvTest::RenderScene {
    MomentumScene() {
        root = marker("spinning");
        QvGlobals->get<QvColorComponent>(root).value = kRootColour;
        QvGlobals->get<QvTimeComponent>(solver).deltaTime = 0.5f;
        QvGlobals->get<QvSolverDrawableComponent>(solver).drawVelocityScale = 1.0f;
        auto& com = simulation.coms[root];
        com.com = {0.0, 3.0, 0.0};
        com.mass = 1.0;
        com.angularMomentum = {0.0, 1e6, 0.0};
    }
    // Converts degrees per frame to radians per second. A frame of half a second means two frames
    // a second, hence the factor 2, which has to change along with deltaTime. 3.5 degrees a frame
    // becomes about 0.122 radians a second.
    void spin(double degreesPerFrame) {
        simulation.coms[root].angularSpeed = degreesPerFrame * std::numbers::pi / 180.0 * 2.0;
    }
    // Stores the record first, because the renderer is handed the solver's buffer and not
    // simulation itself. Momentum and spin have to be set before this call.
    QvStatus draw() {
        store();
        return fn().submitSceneHierarchyAngularMomentum(QvGlobals->get<QvSimulationBufferComponent>(solver), solver,
                                                        1.0);
    }
    QvEntity root;
};

// The arc sweeps five times the turn per frame, times a fade rising linearly from 0 at 2 degrees
// to 1 at 5. At 3.5 degrees the fade is 1.5 / 3 = 0.5 and the sweep 5 x 3.5 x 0.5 = 8.75 degrees;
// at 5 degrees it is 25. At 60 degrees the product would be 300, so the cap of 180 applies.
TEST(ComOverlays, AngularMomentumIsAnAnnulusAcrossItsAxisWithAnArcOfTheTurnPerFrame) {
    struct Case {
        const char* label;
        Vector3d momentum;
        float velocityScale;
        double degreesPerFrame;
        std::size_t annuli, circles;
        double sweep;
    };
    const double pi = std::numbers::pi;
    const double two = 2.0 * pi / 180.0;
    const double fade = (3.5 * pi / 180.0 - two) / (5.0 * pi / 180.0 - two);
    const std::vector<Case> cases = {
        {"just large enough, not turning", {0.0, 1e6, 0.0}, 1.0f, 0.0, 1, 2, 0.0},
        {"too small to show", {0.0, 0.99e6, 0.0}, 1.0f, 0.0, 0, 0, 0.0},
        {"no velocity scale", {0.0, 1e6, 0.0}, 0.0f, 0.0, 0, 0, 0.0},
        {"no momentum", {0.0, 0.0, 0.0}, 1.0f, 10.0, 0, 0, 0.0},
        {"2 degrees a frame: no arc yet", {0.0, 1e6, 0.0}, 1.0f, 2.0, 1, 2, 0.0},
        {"3.5 degrees: half faded in", {0.0, 1e6, 0.0}, 1.0f, 3.5, 1, 2, 5.0 * 3.5 * pi / 180.0 * fade},
        {"5 degrees: fully faded in", {0.0, 1e6, 0.0}, 1.0f, 5.0, 1, 2, 5.0 * 5.0 * pi / 180.0},
        {"60 degrees: at most half a turn", {0.0, 1e6, 0.0}, 1.0f, 60.0, 1, 2, pi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        MomentumScene scene;
        scene.simulation.coms[scene.root].angularMomentum = c.momentum;
        QvGlobals->get<QvSolverDrawableComponent>(scene.solver).drawVelocityScale = c.velocityScale;
        scene.spin(c.degreesPerFrame);
        EXPECT_EQ(scene.draw(), kSuccess);
        const auto& annuli = scene.items(Technique::kImmediateFilled, Layer::kFront);
        ASSERT_EQ(annuli.size(), c.annuli);
        ASSERT_EQ(scene.items(Technique::kWireframe, Layer::kFront).size(), c.circles);
        // The arc and the two barbs of its arrowhead.
        ASSERT_EQ(scene.lines(Layer::kFront).size(), c.sweep > 0.0 ? 3u : 0u);
        if (c.annuli == 0)
            continue;
        // Outer radius 1.25 x 0.1 + 10; the annulus mesh's plane laid across the momentum (y).
        const double outer = 1.25 * 0.1 + 10.0;
        EXPECT_EQ(annuli[0].primitiveType, RenderItem::kAnnulusFilled);
        EXPECT_NEAR(annuli[0].color.a, 0.4f, 1e-7f);
        EXPECT_NEAR(annuli[0].transform[1][1], outer, 1e-9);
        EXPECT_EQ(annuli[0].transform[3], (Math::Vector4d{0.0, 3.0, 0.0, 1.0}));
        if (c.sweep == 0.0)
            continue;
        const Line& arc = scene.lines(Layer::kFront)[0];
        // Measures the angle around +y from +x. A positive turn takes +x towards -z, hence the
        // negated z.
        const auto angleOf = [](const Math::Vector3f& p) { return std::atan2(-double(p[2]), double(p[0])); };
        EXPECT_NEAR(std::hypot(double(arc.points[0][0]), double(arc.points[0][2])), double(float(1.1 * outer)), 1e-4);
        EXPECT_NEAR(angleOf(arc.points.front()), 0.0, 1e-6);
        double swept = angleOf(arc.points.back());
        // atan2 returns values between -pi and pi, so rounding can put the end of a half turn near
        // -pi; a full turn added brings it back to pi. The margin keeps a tiny negative angle near
        // 0 from growing into a full turn.
        if (swept < -1e-3)
            swept += 2.0 * pi;
        EXPECT_NEAR(swept, c.sweep, 1e-5);
    }
}

// Turning +y onto -y has no unique axis: the cross product of the two is zero, and normalising it
// would give NaN. A half turn around x is the expected choice.
TEST(ComOverlays, AMomentumStraightDownTurnsTheAnnulusHalfAroundX) {
    MomentumScene scene;
    scene.simulation.coms[scene.root].angularMomentum = {0.0, -2e6, 0.0};
    ASSERT_EQ(scene.draw(), kSuccess);
    const auto& circles = scene.items(Technique::kWireframe, Layer::kFront);
    ASSERT_EQ(circles.size(), 2u);
    // The circle's own y axis, the annulus's normal, points down.
    const Math::Vector4d normal = circles[0].transform[1];
    // Dividing by the x column's entry removes the radius and also tells the axis of the turn: a
    // half turn around z would flip x as well and give +1.
    EXPECT_NEAR(normal[1] / circles[0].transform[0][0], -1.0, 1e-12);
    EXPECT_TRUE(QvTest::allFinite(scene));
}

// Frame f lies at x = 2f and is drawn at scale 2, so a point's x is its frame number and firstX
// names the oldest frame shown. Current frame 30 gives frames 11 to 30, twenty points. Index 9
// with six stored frames starts back from frame 5. Without frames 0 and 2, frames 1, 3, 4 and 5
// remain.
TEST(ComOverlays, TrailsRunThroughTheLast20FramesWideningTowardsThePresent) {
    struct Case {
        const char* label;
        std::uint64_t frames, current;
        std::vector<std::uint64_t> missing;
        std::size_t points;
        double firstX;
    };
    for (const Case& c :
         {Case{"frame 5: frames 0 to 5", 10, 5, {}, 6, 0.0}, Case{"frame 0: one point, no trail", 10, 0, {}, 0, 0.0},
          Case{"past the end: from the last frame", 6, 9, {}, 6, 0.0},
          Case{"frame 30: the last 20", 40, 30, {}, 20, 11.0},
          Case{"frames without the hierarchy add no point", 10, 5, {0, 2}, 4, 1.0}}) {
        SCOPED_TRACE(c.label);
        QvTest::RenderScene scene;
        const QvEntity root = scene.marker("trailing");
        QvGlobals->get<QvColorComponent>(root).value = kRootColour;
        // The rest matrix applies after the division by the scale: z stays 5, where the other
        // order would give 2.5.
        QvGlobals->get<QvRestComponent>(scene.solver).matrix = Matrix4d::translation({0.0, 0.0, 5.0});
        for (std::uint64_t f = 0; f < c.frames; ++f) {
            // The same record is reused for each frame, so without the clear a missing frame would
            // still hold the previous frame's entry.
            scene.simulation.coms.clear();
            if (std::find(c.missing.begin(), c.missing.end(), f) == c.missing.end())
                scene.simulation.coms[root].com = {2.0 * double(f), 0.0, 0.0};
            scene.store(f);
        }
        auto& buffer = QvGlobals->get<QvSimulationBufferComponent>(scene.solver);
        buffer.currentIndex = c.current;
        EXPECT_EQ(scene.fn().submitSceneHierarchyComTrails(buffer, scene.solver, 2.0), kSuccess);
        ASSERT_EQ(scene.lines(Layer::kFront).size(), c.points > 0 ? 1u : 0u);
        if (c.points == 0)
            continue;
        const Line& trail = scene.lines(Layer::kFront)[0];
        ASSERT_EQ(trail.points.size(), c.points);
        ASSERT_EQ(trail.widths.size(), c.points);
        EXPECT_EQ(trail.color, kRootColour);
        // Positions over the scale, moved by the rest matrix; widths from 1 pixel to 5.
        EXPECT_EQ(trail.points.front(), (Math::Vector3f{float(c.firstX), 0.0f, 5.0f}));
        EXPECT_FLOAT_EQ(trail.widths.front(), Util2D::px(1));
        EXPECT_FLOAT_EQ(trail.widths.back(), Util2D::px(5));
    }
}

} // namespace
