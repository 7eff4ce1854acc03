// Joint limits: which markers show them under each "drawLimits" mode, the limit meshes placed in the parent's frame
// and the twist and swing indicator lines, read from the viewport's draw lists.
#include "foundation/context_records.h"
#include "foundation/registry/globals.h"
#include "records/drawable.h"
#include "records/joint.h"
#include "records/manipulator_records.h"
#include "records/mesh_slot_records.h"
#include "records/solver_drawable.h"
#include "records/transform_records.h"
#include "render/renderer_fn.h"
#include "scene/destruction.h"
#include "scene/modes.h"
#include "scene/selection.h"

#include <quorvel/body_records.h>

#include "qvtest/core.h"
#include "qvtest/render_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <vector>

namespace {

// Each case builds a LimitScene, adjusts its joint, limit or marker records, submits the limits
// once and compares the mesh items and lines that result. The first test varies who may show
// limits and only counts the output; the other two keep the display on and check which meshes
// appear, where they are placed and where the lines end. Meshes are recognised by the index
// numbers the scene hands out, so no real geometry is involved. The manipulator and the mode are
// global, so a test saves what it changes and restores it at the end.
QV_TEST_START_CORE();

using namespace Quorvel;
using Math::Matrix4d;
using Math::Vector3d;
using Technique = QvRenderTechnique;

// A child marker at (1, 0, 0) jointed to a parent at the origin, the joint frames at the identity.
struct LimitScene : QvTest::RenderScene {
    LimitScene() {
        parent = marker("limitParent");
        child = marker("limitChild", Matrix4d::translation({1.0, 0.0, 0.0}));
        auto& joint = QvGlobals->get<QvJointComponent>(child);
        joint.parent = parent;
        joint.child = child;
        // The order is twist, swing, linear, and the expected mesh lists below use these numbers.
        QvGlobals->emplace_or_replace<LimitMeshIndexComponent>(child, LimitMeshIndexComponent{11, 12, 13});
        QvLimitComponent& limit = QvGlobals->get<QvLimitComponent>(child);
        limit.enabled = true;
        // Everything is cleared and then only twist is set, so an unchanged scene draws exactly
        // one mesh and one line. The first test counts on that.
        limit.x = limit.y = limit.z = limit.twist = limit.swing1 = limit.swing2 = 0.0f;
        limit.twist = 0.5f;
        QvGlobals->get<QvDrawableComponent>(child).scale = 1.0;
        // Mode 2 is the one the cases call Always, 1 is Selected and 0 is Never.
        QvGlobals->get<QvSolverDrawableComponent>(solver).drawLimits = 2;
    }
    QvStatus limits() const { return fn().submitSceneLimits(output.transforms, solver); }
    QvEntity parent, child;
};

TEST(LimitOverlays, TheModeTheSelectionAndTheManipulatorDecideWhoShowsLimits) {
    auto& manipulator = QvGlobals->ctx().get<QvManipulator>();
    // A copy and not a reference, so the original values survive the cases and can be written
    // back.
    const QvManipulator saved = manipulator;
    const QvMode mode = Scene::getMode();
    struct Case {
        const char* label;
        std::int16_t drawLimits;
        QvMode mode;
        bool active, manipulatorLimits, lead, solverSelected;
        bool drawn;
    };
    // The rows fit one rule. Limits show in build mode when the manipulator draws limits, whatever
    // the solver's mode. Otherwise Always needs an idle manipulator, and Selected needs the marker
    // to be the lead while its solver is not selected.
    const std::vector<Case> cases = {
        {"Never, build mode with the manipulator's limits", 0, kBuildMode, true, true, false, false, true},
        {"Never, outside build mode", 0, kAnimateMode, true, true, false, false, false},
        {"Always, manipulator idle", 2, kAnimateMode, false, false, false, false, true},
        {"Always, manipulator active", 2, kAnimateMode, true, true, false, false, false},
        {"Always, manipulator active, build mode with its limits", 2, kBuildMode, true, true, false, false, true},
        {"Selected, the lead", 1, kAnimateMode, true, false, true, false, true},
        {"Selected, not the lead", 1, kAnimateMode, true, false, false, false, false},
        {"Selected, the lead of a selected solver", 1, kAnimateMode, true, false, true, true, false},
        {"Selected, a selected solver in build mode with the limits", 1, kBuildMode, true, true, true, true, true},
        {"an unknown mode follows the build mode rule", 7, kBuildMode, true, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LimitScene scene;
        // Replaces the Always that the scene's constructor set.
        QvGlobals->get<QvSolverDrawableComponent>(scene.solver).drawLimits = c.drawLimits;
        ASSERT_EQ(Scene::setMode(c.mode), kSuccess);
        // Written after the mode change, so the values of the case are the ones in force when the
        // limits are submitted.
        manipulator.active = c.active;
        manipulator.drawLimits = c.manipulatorLimits;
        if (c.lead) {
            ASSERT_EQ(Scene::select(scene.child), kSuccess);
        }
        // Set directly and after the selection, so the case decides this value whatever select did
        // to it.
        QvGlobals->get<QvDrawableComponent>(scene.solver).selected = c.solverSelected;
        // Drawing nothing is also a success, so only the counts below tell the cases apart.
        EXPECT_EQ(scene.limits(), kSuccess);
        EXPECT_EQ(scene.items(Technique::kLimits).size(), c.drawn ? 1u : 0u);
        EXPECT_EQ(scene.lines().size(), c.drawn ? 1u : 0u);
        // The selection is dropped while the marker still exists, so the next case starts without
        // a lead.
        Scene::deselectAll();
    }
    manipulator = saved;
    Scene::setMode(mode);
}

TEST(LimitOverlays, MeshesInTheParentsFrameAndIndicatorsOfTwistAndSwing) {
    // Only the far end is listed, because both lines start at the child marker, (1, 0, 0).
    struct Line {
        QvColor color;
        Vector3d end;
    };
    // Both lists are in submission order: linear, twist, swing for the meshes and green before red
    // for the lines.
    struct Case {
        const char* label;
        std::function<void(LimitScene&)> setup;
        std::vector<std::int32_t> meshes;
        std::vector<Line> lines;
    };
    const QvColor green{0.0f, 1.0f, 0.0f, 1.0f};
    const QvColor red{1.0f, 0.0f, 0.0f, 1.0f};
    // Makes a setup step from three numbers. Setting x and swing1 alone is enough, as the scene
    // left the other linear and swing limits at 0.
    const auto limits = [](float x, float twist, float swing) {
        return [=](LimitScene& s) {
            QvLimitComponent& limit = QvGlobals->get<QvLimitComponent>(s.child);
            limit.x = x;
            limit.twist = twist;
            limit.swing1 = swing;
        };
    };
    // The child's y axis with its part along the parent's x taken out, 1 long; the child's own x, 1 long.
    const std::vector<Case> cases = {
        {"twist only: the twist mesh and a green line", limits(0.0f, 0.5f, 0.0f), {11}, {{green, {1.0, 1.0, 0.0}}}},
        {"linear only: nothing", limits(1.0f, 0.0f, 0.0f), {}, {}},
        {"linear and swing: both meshes, the red line", limits(1.0f, 0.0f, 0.5f), {13, 12}, {{red, {2.0, 0.0, 0.0}}}},
        {"all three", limits(1.0f, 0.5f, 0.5f), {13, 11, 12}, {{green, {1.0, 1.0, 0.0}}, {red, {2.0, 0.0, 0.0}}}},
        {"a limit that is not a number is none", limits(0.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f), {}, {}},
        {"a child frame of scale 2 doubles the red line, not the green one",
         [&](LimitScene& s) {
             limits(0.0f, 0.5f, 0.5f)(s);
             // The red line follows the scaled x axis, 2 long, and ends at 1 + 2 = 3. The green
             // one is brought back to length 1 and still ends at (1, 1, 0).
             QvGlobals->get<QvJointComponent>(s.child).childFrame = Matrix4d::scaling({2.0, 2.0, 2.0});
         },
         {11, 12},
         {{green, {1.0, 1.0, 0.0}}, {red, {3.0, 0.0, 0.0}}}},
        {"the marker's draw size lengthens both",
         [&](LimitScene& s) {
             limits(0.0f, 0.5f, 0.5f)(s);
             // The draw size is applied after the green line is normalised, so here it does grow,
             // to (1, 2, 0).
             QvGlobals->get<QvDrawableComponent>(s.child).scale = 2.0;
         },
         {11, 12},
         {{green, {1.0, 2.0, 0.0}}, {red, {3.0, 0.0, 0.0}}}},
        {"the child's y axis along the parent's x: no twist line",
         [&](LimitScene& s) {
             // A turn of -90 degrees carries the y axis (0, 1, 0) onto (1, 0, 0). Taking out its
             // part along the parent's x leaves nothing to normalise, so the line is dropped while
             // the twist mesh stays.
             QvGlobals->get<QvJointComponent>(s.child).childFrame =
                 Matrix4d::rotationZ(Math::Rad<double>{-std::numbers::pi / 2.0});
         },
         {11},
         {}},
        {"a disabled limit", [](LimitScene& s) { QvGlobals->get<QvLimitComponent>(s.child).enabled = false; }, {}, {}},
        {"a hidden marker",
         [](LimitScene& s) { QvGlobals->get<QvRenderDrawableComponent>(s.child).visible = false; },
         {},
         {}},
        {"a dead parent", [](LimitScene& s) { Scene::destroy(s.parent); }, {}, {}},
    };
    // Always, with the manipulator idle: every marker with angular limits shows them.
    auto& manipulator = QvGlobals->ctx().get<QvManipulator>();
    const QvManipulator saved = manipulator;
    manipulator.active = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LimitScene scene;
        // With the rest matrix and the parent both at the identity, the expected line ends can be
        // read as plain world positions.
        QvGlobals->get<QvRestComponent>(scene.solver).matrix = Matrix4d{};
        scene.place(scene.parent, Matrix4d::translation({0.0, 0.0, 0.0}));
        // Runs after the placement, so a case can override the scene or destroy the parent.
        c.setup(scene);
        EXPECT_EQ(scene.limits(), kSuccess);
        const auto& items = scene.items(Technique::kLimits);
        // Stops the test on a wrong count, since the loop below indexes both lists together.
        ASSERT_EQ(items.size(), c.meshes.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i].meshIndex, c.meshes[i]);
            EXPECT_EQ(items[i].entity, scene.child);
            // The mesh belongs to the child but sits in the parent's frame, so the child's offset
            // of 1 must not appear here.
            EXPECT_EQ(items[i].transform, Matrix4d{});
        }
        const auto& lines = scene.lines();
        ASSERT_EQ(lines.size(), c.lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].color, c.lines[i].color);
            EXPECT_EQ(lines[i].thickness, 3);
            ASSERT_EQ(lines[i].points.size(), 2u);
            EXPECT_EQ(lines[i].points[0], (Math::Vector3f{1.0f, 0.0f, 0.0f}));
            for (std::size_t axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(lines[i].points[1][axis], c.lines[i].end[axis], 1e-6);
        }
    }
    manipulator = saved;
}

// Under a rest matrix that moves everything up 5, a parent turned a quarter about z (its twist axis along y) and a
// child frame turned an eighth about z and scaled 2: the meshes at the moved parent, the green line along the child's
// y axis less its part along y, the red one to the child frame's (1, 0, 0).
TEST(LimitOverlays, IndicatorsUnderARestMatrixATurnedParentAndATurnedScaledChildFrame) {
    const double pi = std::numbers::pi;
    auto& manipulator = QvGlobals->ctx().get<QvManipulator>();
    const QvManipulator saved = manipulator;
    manipulator.active = false;
    LimitScene scene;
    // The scene sets twist only; the added swing brings in the second mesh and the red line.
    QvGlobals->get<QvLimitComponent>(scene.child).swing1 = 0.5f;
    QvGlobals->get<QvRestComponent>(scene.solver).matrix = Matrix4d::translation({0.0, 5.0, 0.0});
    const Matrix4d parentAt = Matrix4d::rotationZ(Math::Rad<double>{pi / 2.0});
    scene.place(scene.parent, parentAt);
    // The scale applies first and the turn second, so the frame's x axis becomes 2 (cos 45°, sin
    // 45°) = (√2, √2).
    QvGlobals->get<QvJointComponent>(scene.child).childFrame =
        Matrix4d::rotationZ(Math::Rad<double>{pi / 4.0}) * Matrix4d::scaling({2.0, 2.0, 2.0});
    ASSERT_EQ(scene.limits(), kSuccess);

    // The rest matrix must be on the left. The other way round, the parent's turn would carry the
    // lift of 5 to (-5, 0, 0).
    const Matrix4d placed = Matrix4d::translation({0.0, 5.0, 0.0}) * parentAt;
    const auto& items = scene.items(Technique::kLimits);
    ASSERT_EQ(items.size(), 2u);
    // Compared with a tolerance because the cosine of pi / 2 is not exactly 0 in floating point.
    for (const RenderItem& item : items)
        for (std::size_t c = 0; c < 4; ++c)
            for (std::size_t r = 0; r < 4; ++r)
                EXPECT_NEAR(item.transform[c][r], placed[c][r], 1e-12);
    const auto& lines = scene.lines();
    ASSERT_EQ(lines.size(), 2u);
    const double h = std::sqrt(2.0);
    const Vector3d origin{1.0, 5.0, 0.0};
    // The child's y axis is (-√2, √2, 0). Without its part along y it is (-√2, 0, 0), or (-1, 0,
    // 0) at length 1, so the green line ends at x = 1 - 1 = 0. The red line adds (√2, √2) to the
    // origin.
    const Vector3d ends[] = {{0.0, 5.0, 0.0}, {1.0 + h, 5.0 + h, 0.0}};
    for (std::size_t i = 0; i < 2; ++i) {
        ASSERT_EQ(lines[i].points.size(), 2u);
        for (std::size_t axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(lines[i].points[0][axis], origin[axis], 1e-6) << i;
            EXPECT_NEAR(lines[i].points[1][axis], ends[i][axis], 1e-6) << i;
        }
    }
    manipulator = saved;
}

} // namespace
