// Pin targets drawn as outlines of the pinned bodies, and the glue joints of breakable clusters as spheres and
// lines, read from the viewport's draw lists.
#include "foundation/registry/globals.h"
#include "records/cluster.h"
#include "records/drawable.h"
#include "records/joint.h"
#include "records/solver.h"
#include "records/transform_records.h"
#include "render/renderer_fn.h"
#include "scene/creation.h"
#include "scene/destruction.h"
#include "ui/util2d.h"

#include "qvtest/core.h"
#include "qvtest/render_scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Builds small scenes around one pin or one glued cluster, lets each case alter them through a
// setup function, then submits and compares the queued outlines, spheres and lines. Pins are drawn
// from the animation and simulation records passed to the call, so a change to those takes effect
// directly. Glue joints are submitted with the solver alone, so the scene stores its records
// beforehand and a case that edits the output has to store again.
QV_TEST_START_CORE();

using namespace Quorvel;
using Math::Matrix4d;
using Math::Vector3d;
using Technique = QvRenderTechnique;
using Layer = QvRenderLayer;

Matrix4d at(double x, double y = 0.0, double z = 0.0) {
    return Matrix4d::translation({x, y, z});
}

// A body pinned by a pin constraint (or an end effector) with a parent body; the rest matrix moves everything up 5.
struct PinScene : QvTest::RenderScene {
    // The expected outline follows from these numbers: the target (2, 0, 0) relative to the parent
    // at z = 3 is (2, 0, 3), and the rest matrix lifts it to (2, 5, 3). The body's own x of 1
    // differs from the target's on purpose, so an outline drawn at the body instead of the target
    // fails.
    explicit PinScene(QvArchetype kind = kPinConstraint) {
        body = marker("pinned", at(1.0));
        parent = marker("pinParent", at(0.0, 0.0, 3.0));
        pin = Scene::create(kind, "pin", QvNull);
        auto& joint = QvGlobals->get<QvJointComponent>(pin);
        joint.child = body;
        joint.parent = parent;
        animation.drives[pin].target = at(2.0);
        QvGlobals->get<QvRestComponent>(solver).matrix = at(0.0, 5.0);
    }
    // The pin is created here rather than through marker(), so it is destroyed here. This runs
    // before the base scene's destructor.
    ~PinScene() { Scene::destroy(pin); }
    QvStatus pins() const {
        return fn().submitScenePins(animation, simulation, QvGlobals->get<QvRestComponent>(solver).matrix, solver);
    }
    QvEntity body, parent, pin;
};

// The parent shifts the target along z, so z tells which frame was used: 3 when the target is
// relative to the parent, 0 in world space or when the parent has no simulated record. The body,
// in contrast, must have a record, or nothing is outlined. The cases with no outline leave
// transform and thickness unread.
TEST(ConstraintOverlays, APinOutlinesItsBodyWhereItPullsIt) {
    struct Case {
        const char* label;
        QvArchetype kind;
        std::function<void(PinScene&)> setup;
        std::size_t outlines;
        Matrix4d transform;
        float thickness;
    };
    const float thin = Util2D::px(1);
    const std::vector<Case> cases = {
        {"relative to its parent", kPinConstraint, [](PinScene&) {}, 1, at(2.0, 5.0, 3.0), thin},
        {"in world space, whatever the parent", kPinConstraint,
         [](PinScene& s) { s.animation.drives[s.pin].worldspace = true; }, 1, at(2.0, 5.0), thin},
        {"a parent without a simulated record counts as the world", kPinConstraint,
         [](PinScene& s) { s.simulation.transforms.erase(s.parent); }, 1, at(2.0, 5.0), thin},
        {"a selected pin is outlined thicker", kPinConstraint,
         [](PinScene& s) { QvGlobals->get<QvRenderDrawableComponent>(s.pin).selected = true; }, 1, at(2.0, 5.0, 3.0),
         Util2D::px(2)},
        {"a hidden pin",
         kPinConstraint,
         [](PinScene& s) { QvGlobals->get<QvRenderDrawableComponent>(s.pin).visible = false; },
         0,
         {},
         0.0f},
        {"a body without a simulated record",
         kPinConstraint,
         [](PinScene& s) { s.simulation.transforms.erase(s.body); },
         0,
         {},
         0.0f},
        {"an end effector outside a whole-body controller", kEndEffector, [](PinScene&) {}, 0, {}, 0.0f},
        {"an end effector in a whole-body controller", kEndEffector,
         [](PinScene& s) {
             // An end effector counts as a pin just when the solver is of this type; the expected
             // outline is then the same as for a pin constraint.
             QvGlobals->get<QvSolverComponent>(s.solver).solverType = static_cast<std::int16_t>(QvSolverType::kWBC);
         },
         1, at(2.0, 5.0, 3.0), thin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PinScene scene(c.kind);
        c.setup(scene);
        EXPECT_EQ(scene.pins(), kSuccess);
        EXPECT_EQ(scene.itemTotal(), c.outlines);
        if (c.outlines == 0)
            continue;
        ASSERT_EQ(scene.items(Technique::kOutline).size(), 1u);
        const RenderItem& item = scene.items(Technique::kOutline)[0];
        // The item carries the pinned body, and its colour is computed for the body too, while
        // visibility and selection are taken from the pin's own drawable record.
        EXPECT_EQ(item.entity, scene.body);
        EXPECT_EQ(item.transform, c.transform);
        EXPECT_EQ(item.thickness, c.thickness);
        EXPECT_EQ(item.isLine, 0);
        EXPECT_EQ(item.color, scene.fn().computeColor(scene.body, scene.solver).secondaryColor);
    }
}

// A cluster of two pieces glued by one joint, piece 0 moved 10 along x since the build and piece 1 moved 11.
struct GlueScene : QvTest::RenderScene {
    // The arrays in glue run in parallel: entry i of frames, firstPieces, secondPieces and broken
    // describes joint i, and count has to match their length. The joint at x = 0.5 follows piece
    // 0, which went from -1 to 9, to 10.5, and piece 1, which went from 1 to 12, to 11.5.
    GlueScene() {
        k = cluster("glued", {at(-1.0), at(1.0)});
        auto& pieces = QvGlobals->get<QvClusterPieces>(k);
        pieces.matrices = {at(9.0), at(12.0)};
        auto& glue = QvGlobals->get<QvClusterConstraints>(k);
        glue.count = 1;
        glue.frames = {at(0.5)};
        glue.firstPieces = {0};
        glue.secondPieces = {1};
        glue.broken = {false};
        store();
    }
    QvEntity k;
};

TEST(ConstraintOverlays, GlueJointsAreSpheresOnTheirPiecesAndBrokenOnesOfASelectedClusterAreLines) {
    struct Case {
        const char* label;
        std::function<void(GlueScene&)> setup;
        double scale;
        QvColor sphere;
        Vector3d centre;
        double radius;
        bool line;
    };
    const QvColor yellow{1.0f, 0.9f, 0.2f, 1.0f};
    const QvColor grey{0.2f, 0.2f, 0.2f, 1.0f};
    const auto broken = [](GlueScene& s) { QvGlobals->get<QvClusterConstraints>(s.k).broken = {true}; };
    const auto selected = [](GlueScene& s) { QvGlobals->get<QvRenderDrawableComponent>(s.k).selected = true; };
    // The root frame is piece 0's rest matrix less its centroid: the joint at 0.5 in it, moved with piece 0.
    const std::vector<Case> cases = {
        {"intact", [](GlueScene&) {}, 1.0, yellow, {10.5, 0.0, 0.0}, 0.25, false},
        {"intact and selected", selected, 1.0, yellow, {10.5, 0.0, 0.0}, 0.25, false},
        {"broken", broken, 1.0, grey, {10.5, 0.0, 0.0}, 0.25, false},
        {"broken and selected",
         [&](GlueScene& s) {
             broken(s);
             selected(s);
         },
         1.0,
         grey,
         {10.5, 0.0, 0.0},
         0.25,
         true},
        {"a scene scale of 0.1", [](GlueScene&) {}, 0.1, yellow, {10.5, 0.0, 0.0}, 2.5, false},
        {"a scene scale of 0", [](GlueScene&) {}, 0.0, yellow, {10.5, 0.0, 0.0}, 2500.0, false},
        {"a negative scene scale", [](GlueScene&) {}, -1.0, yellow, {10.5, 0.0, 0.0}, 2500.0, false},
        {"the sampled piece places the joint",
         [](GlueScene& s) {
             // A sampled transform takes precedence over the matrix in the pieces record. Piece 0
             // goes from (-1, 0, 0) to (-1, 4, 0), so the joint moves by 4 along y alone and ends
             // at (0.5, 4, 0) instead of at 10.5.
             s.output.clusterTransforms[s.k].pieceTransforms.resize(1);
             s.output.clusterTransforms[s.k].pieceTransforms[0].matrix = at(-1.0, 4.0);
             s.store();
         },
         1.0,
         yellow,
         {0.5, 4.0, 0.0},
         0.25,
         false},
        {"a piece index beyond the pieces keeps the joint in the root frame",
         [](GlueScene& s) { QvGlobals->get<QvClusterConstraints>(s.k).firstPieces = {7}; },
         1.0,
         yellow,
         {0.5, 0.0, 0.0},
         0.25,
         false},
        {"a hidden cluster",
         [](GlueScene& s) { QvGlobals->get<QvRenderDrawableComponent>(s.k).visible = false; },
         1.0,
         yellow,
         {},
         0.0,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        GlueScene scene;
        c.setup(scene);
        EXPECT_EQ(scene.fn().submitSceneClusterConstraints(scene.solver, c.scale), kSuccess);
        const auto& spheres = scene.items(Technique::kImmediateFilled);
        // A radius of 0 in the table stands for no sphere, which is the hidden cluster's case.
        ASSERT_EQ(spheres.size(), c.radius > 0.0 ? 1u : 0u);
        ASSERT_EQ(scene.lines().size(), c.line ? 1u : 0u);
        if (spheres.empty())
            continue;
        EXPECT_EQ(spheres[0].primitiveType, RenderItem::kSphereFilled);
        EXPECT_EQ(spheres[0].color, c.sphere);
        // The tolerance is relative because the radii run from 0.25 to 2500.
        EXPECT_NEAR(spheres[0].transform[0][0], c.radius, 1e-6 * c.radius);
        for (std::size_t axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(spheres[0].transform[3][axis], c.centre[axis], 1e-12);
        if (c.line) {
            const Line& line = scene.lines()[0];
            EXPECT_EQ(line.color, (QvColor{1.0f, 1.0f, 1.0f, 1.0f}));
            ASSERT_EQ(line.points.size(), 2u);
            // From where the joint sits on piece 0 to where it sits on piece 1.
            EXPECT_EQ(line.points[0], (Math::Vector3f{10.5f, 0.0f, 0.0f}));
            EXPECT_EQ(line.points[1], (Math::Vector3f{11.5f, 0.0f, 0.0f}));
        }
    }
}

} // namespace
