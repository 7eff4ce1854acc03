// The tween pose solver: children swing along arcs between their keys, nothing is solved at a key time, planted
// links stay where their keys put them, and solid bodies are pushed apart through the collision view.
#include "anim_world.h"

#include "records/collision_view_records.h"
#include "records/joint.h"
#include "records/solver.h"
#include "samples/anim_system.h"
#include "samples/tween.h"

#include "qvtest/core.h"
#include "qvtest/near.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

QV_TEST_START_CORE();

using namespace AnimTest;
namespace Tween = Quorvel::Tween;

// Spheres on the markers the test names (radius 0.5 at the marker's origin unless the test says otherwise), as a
// physics backend would describe them.
struct Spheres {
    // Markers that get one sphere body each. A name listed twice would give that marker two
    // bodies, as fill drops no repeats.
    std::vector<QvEntity> markers;
    double radius{0.5};
    Vector3d offset;

    // Stored as a plain function pointer in the provider, so it can carry no state of its own and
    // reads the test's Spheres from the global context. The Spheres entry must be there by the
    // time a solve calls it.
    static bool fill(QvEntity, QvCollisionView& view) {
        const Spheres& spheres = QvGlobals->ctx().get<Spheres>();
        for (const QvEntity marker : spheres.markers) {
            QvCollisionShape sphere;
            sphere.kind = QvCollisionShapeKind::kSphere;
            sphere.radius = spheres.radius;
            sphere.localPose.position = spheres.offset;
            // The body names its shapes by first index and count. The index is the size of the
            // shape list before this body's sphere is added, so the body has to be pushed first:
            // the second marker gets index 1, count 1.
            view.bodies.push_back(
                {marker, QvCollisionBodyKind::kDynamic, {}, static_cast<std::uint32_t>(view.shapes.size()), 1});
            view.shapes.push_back(sphere);
        }
        return true;
    }
};

class TweenSolve : public World {
protected:
    // Tests put the provider and the spheres in the global context, not on an entity. They are
    // taken out before the base tears its world down, so that a later test doesn't solve against
    // bodies of markers that are gone.
    void TearDown() override {
        QvGlobals->ctx().erase<QvCollisionViewProvider>();
        QvGlobals->ctx().erase<Spheres>();
        World::TearDown();
    }

    // Solves against the transforms of the first animation sample, so record() has to run before
    // this. The solver must also have its animation buffer, as nothing here checks for one.
    QvStatus solve(QvEntity c, double time, const Tween::Options& options, Tween::PoseMap& out) {
        const auto& sample = *QvRegistry.get<QvAnimationBufferComponent>(solver).at(0);
        return Tween::solve(solver, c, time, options, sample.transforms, nullptr, Tween::Lookup{}, out);
    }
};

// Both keys put the child one unit from the parent's origin, at 0 and at 90 degrees. Halfway it
// must be at 45 degrees on the circle, (0.707, 0.707, 0); blending the two positions in a straight
// line would give (0.5, 0.5, 0).
TEST_F(TweenSolve, AChildSwingsAlongTheArcOfItsParentAndAKeyTimeIsIgnored) {
    const QvEntity parent = marker("parent", {});
    const QvEntity child = marker("child", Matrix4d::translation({1, 0, 0}), parent);
    record();
    const QvEntity c = clip(track(0));
    key(c, parent, 0, turnedZ(0));
    key(c, parent, 10, turnedZ(90));
    key(c, child, 0, turnedZ(0, {1, 0, 0}));
    key(c, child, 10, turnedZ(90, {0, 1, 0}));

    Tween::PoseMap out;
    ASSERT_EQ(solve(c, 5.0, {}, out), kSuccess);
    const double h = std::sqrt(0.5);
    EXPECT_TRUE(QvTest::near(out.at(child).translation(), Vector3d{h, h, 0}, 1e-9));
    EXPECT_TRUE(QvTest::near(out.at(child), turnedZ(45, {h, h, 0}), 1e-9));

    // The clip's function set shows the same pose of its own clip.
    std::vector<QvEntity> entities;
    std::vector<Matrix4d> matrices;
    ASSERT_EQ(QvClipFn(c).evaluatePose(5.0, entities, matrices), kSuccess);
    // Entities and matrices are parallel arrays in an order the test doesn't rely on, so the
    // child's index is looked up first and then used in the matrices.
    const auto at = std::find(entities.begin(), entities.end(), child);
    ASSERT_NE(at, entities.end());
    EXPECT_TRUE(QvTest::near(matrices[at - entities.begin()].translation(), Vector3d{h, h, 0}, 1e-9));

    // Starts with a pose no key holds, to show that an ignored solve neither clears nor overwrites
    // the caller's map. The times are the first key, the last key and one past the last.
    Tween::PoseMap kept{{child, Matrix4d::translation({9, 9, 9})}};
    for (const double keyTime : {0.0, 10.0, 12.0}) {
        SCOPED_TRACE(keyTime);
        EXPECT_EQ(solve(c, keyTime, {}, kept), kIgnored);
        EXPECT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept.at(child), Matrix4d::translation({9, 9, 9}));
    }

    // Evaluation hangs the child back on the joint, which sits where the child does.
    QvRegistry.get<QvJointComponent>(child).parentFrame = Matrix4d::translation({1, 0, 0});
    Quorvel::AnimSystem::PoseMap evaluated;
    ASSERT_EQ(Quorvel::AnimSystem::evaluate(solver, 5, evaluated), kSuccess);
    EXPECT_TRUE(QvTest::near(evaluated.at(child).translation(), Vector3d{h, h, 0}, 1e-9));
}

// A two-segment leg whose hip slides forward while the foot's two keys are the same pose.
TEST_F(TweenSolve, APlantedFootStaysWhereItsKeysAre) {
    const QvEntity hip = marker("hip", {});
    const QvEntity knee = marker("knee", {}, hip);
    const QvEntity foot = marker("foot", {}, knee);
    record();
    const QvEntity c = clip(track(0));
    // Places the knee so that both segments are one unit long and the foot stays at the origin.
    // Angles are measured from straight down, hence atan2(x, -y).
    const auto keyLeg = [&](double time, const Vector3d& hipAt) {
        const Vector3d toFoot = Vector3d{} - hipAt;
        const double reach = toFoot.length();
        // Half the reach over a segment of length 1 is the cosine of the angle between thigh and
        // hip-to-foot line. For the hip at (-0.3, 1.8) the reach is about 1.825 and the bend about
        // 24 degrees. A reach above 2 would make acos return no number.
        const double bend = std::acos(reach / 2.0);
        const double along = std::atan2(toFoot.x(), -toFoot.y());
        const double thigh = along + bend;
        const Vector3d kneeAt = hipAt + Vector3d{std::sin(thigh), -std::cos(thigh), 0};
        const Vector3d toAnkle = Vector3d{} - kneeAt;
        const double shin = std::atan2(toAnkle.x(), -toAnkle.y());
        constexpr double degrees = 180.0 / 3.141592653589793;
        key(c, hip, time, turnedZ(thigh * degrees, hipAt));
        key(c, knee, time, turnedZ(shin * degrees, kneeAt));
        key(c, foot, time, turnedZ(0, {}));
    };
    keyLeg(0, {-0.3, 1.8, 0});
    keyLeg(10, {0.5, 1.8, 0});

    Tween::PoseMap loose;
    ASSERT_EQ(solve(c, 5.0, {}, loose), kSuccess);
    // Guards the test itself: if the foot stayed put without planting, the checks below would pass
    // whatever the planting does.
    EXPECT_GT(loose.at(foot).translation().length(), 0.01) << "the test needs a foot that drifts when not planted";

    Tween::PoseMap planted;
    // The first option is on and the second off; the push tests have them the other way round.
    ASSERT_EQ(solve(c, 5.0, {true, false, true}, planted), kSuccess);
    EXPECT_TRUE(QvTest::near(planted.at(foot).translation(), Vector3d{}, 1e-3));
    EXPECT_TRUE(QvTest::near(planted.at(foot), Matrix4d{}, 1e-3)) << "held at its key rotation too";
}

// The two bodies pass each other along x, 0.2 apart in y. At time 5 both are at x = 0, so spheres
// of radius 0.5 overlap by 0.8.
TEST_F(TweenSolve, SolidBodiesArePushedApart) {
    const QvEntity a = marker("a", {});
    const QvEntity b = marker("b", {});
    record();
    const QvEntity c = clip(track(0));
    key(c, a, 0, Matrix4d::translation({-2, 0, 0}));
    key(c, a, 10, Matrix4d::translation({2, 0, 0}));
    key(c, b, 0, Matrix4d::translation({2, 0.2, 0}));
    key(c, b, 10, Matrix4d::translation({-2, 0.2, 0}));
    const auto gap = [&](const Tween::PoseMap& poses) {
        return (poses.at(a).translation() - poses.at(b).translation()).length();
    };

    // Solved before the provider is put in the context, so the order of these blocks matters:
    // pushing is asked for but there are no bodies to push.
    Tween::PoseMap overlapping;
    ASSERT_EQ(solve(c, 5.0, {false, true, true}, overlapping), kSuccess);
    EXPECT_NEAR(gap(overlapping), 0.2, 1e-9) << "no collision view: nothing to push";

    QvGlobals->ctx().emplace<Spheres>().markers = {a, b};
    QvGlobals->ctx().emplace<QvCollisionViewProvider>().fill = &Spheres::fill;
    Tween::PoseMap pushed;
    ASSERT_EQ(solve(c, 5.0, {false, true, true}, pushed), kSuccess);
    // Two radii of 0.5 touch at a distance of 1. The lower bound allows a small leftover overlap,
    // the upper one fails a push that throws the bodies well apart.
    EXPECT_GT(gap(pushed), 0.99);
    EXPECT_LT(gap(pushed), 1.2);

    // The provider is still registered here, so the unchanged gap shows that the options decide
    // whether bodies are pushed.
    Tween::PoseMap unpushed;
    ASSERT_EQ(solve(c, 5.0, {}, unpushed), kSuccess);
    EXPECT_NEAR(gap(unpushed), 0.2, 1e-9);
}

// A sphere of 30 cm hanging 50 cm below its marker's joint swings through the floor between two keys that keep it
// above (scene lengths in centimetres, as the solver's scale expects); the push lifts it by turning the joint (the root
// is not loosened).
TEST_F(TweenSolve, TheFloorPushesASwingingBodyOut) {
    const QvEntity parent = marker("parent", Matrix4d::translation({0, 100, 0}));
    const QvEntity child = marker("child", Matrix4d::translation({0, 50, 0}), parent);
    record();
    const QvEntity c = clip(track(0));
    // The sphere's centre hangs 100 below the parent, so its lowest point is at 100 - 100
    // cos(angle) - 30. That is about 52.6 at -80 degrees and 5.7 at 50, but -26.6 at the halfway
    // angle of -15.
    for (const auto& [time, degrees] : {std::pair{0.0, -80.0}, std::pair{10.0, 50.0}}) {
        const Matrix4d swung = turnedZ(degrees, {0, 100, 0});
        key(c, parent, time, swung);
        key(c, child, time, swung * Matrix4d::translation({0, -50, 0}));
    }
    auto& spheres = QvGlobals->ctx().emplace<Spheres>();
    spheres = {{child}, 30, {0, -50, 0}};
    QvGlobals->ctx().emplace<QvCollisionViewProvider>().fill = &Spheres::fill;
    QvRegistry.get<QvSolverComponent>(solver).floorEnabled = true;
    // Takes the sphere's centre through the child's pose and subtracts the radius. The offset and
    // radius repeat those given to Spheres above and must change with them.
    const auto lowest = [&](const Tween::PoseMap& poses) {
        return poses.at(child).transformPoint({0, -50, 0}).y() - 30;
    };

    Tween::PoseMap through;
    ASSERT_EQ(solve(c, 5.0, {}, through), kSuccess);
    EXPECT_LT(lowest(through), -20);

    Tween::PoseMap pushed;
    ASSERT_EQ(solve(c, 5.0, {false, true, true}, pushed), kSuccess);
    EXPECT_GT(lowest(pushed), -1);
    // The parent must keep the pose it has without pushing, so the lift has to come from the
    // child's own joint.
    EXPECT_TRUE(QvTest::near(pushed.at(parent), through.at(parent), 1e-12));
}

TEST_F(TweenSolve, ASolverWithoutSettingsIsIgnored) {
    const QvEntity m = marker("m", {});
    record();
    const QvEntity c = clip(track(0));
    key(c, m, 0, Matrix4d::translation({0, 0, 0}));
    key(c, m, 10, Matrix4d::translation({1, 0, 0}));
    // The keys and the recorded sample stay, and time 5 lies between two keys, so the missing
    // settings are what makes the solve ignored.
    QvRegistry.remove<QvSolverComponent>(solver);
    Tween::PoseMap out;
    EXPECT_EQ(solve(c, 5.0, {}, out), kIgnored);
    EXPECT_TRUE(out.empty());
}

} // namespace
