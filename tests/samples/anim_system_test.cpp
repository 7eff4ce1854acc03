// Animation evaluation: track layering and blending, the revision, joint projection (a child without a joint
// record stays where its clip put it, its subtree is still re-attached), the frame argument of evaluate, and the
// buffer states that make evaluation refuse.
#include "anim_world.h"

#include "records/joint.h"
#include "samples/anim_system.h"

#include "qvtest/core.h"
#include "qvtest/near.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The fixture dereferences the host interface and creates scene objects in SetUp, so the core has
// to be running before the first test of this file.
QV_TEST_START_CORE();

using namespace AnimTest;
namespace AnimSystem = Quorvel::AnimSystem;

class AnimEvaluation : public World {};

// Uses at and not operator[], so an entity that was not posed is reported as missing instead of
// being added with a default matrix.
Vector3d translationAt(const AnimSystem::PoseMap& poses, QvEntity e) {
    return poses.at(e).translation();
}

// Each case keys its clips at time 0 only, so the pose is the same at frame 3. Lower track indices
// lie on top: index 0 covers index 1, and index -1 covers index 0.
TEST_F(AnimEvaluation, TracksLayerByIndexAndBlendMode) {
    struct Case {
        std::string name;
        std::function<void(QvEntity m)> build;
        Matrix4d expected;
    };
    const std::vector<Case> cases{
        {"the lower index wins between two overrides",
         [&](QvEntity m) {
             // Two overrides at full weight: index 0 hides the layer below completely, so the
             // result is x = 2 and not a mix with x = 1.
             key(clip(track(0)), m, 0, Matrix4d::translation({2, 0, 0}));
             key(clip(track(1)), m, 0, Matrix4d::translation({1, 0, 0}));
         },
         Matrix4d::translation({2, 0, 0})},
        {"a muted track adds nothing",
         [&](QvEntity m) {
             // Muting takes the whole track out of the stack, so the one below shows through as if
             // the upper track did not exist.
             const QvEntity muted = track(0);
             host().setBoolean(muted, "mute", true, false);
             key(clip(muted), m, 0, Matrix4d::translation({2, 0, 0}));
             key(clip(track(1)), m, 0, Matrix4d::translation({1, 0, 0}));
         },
         Matrix4d::translation({1, 0, 0})},
        {"a weight of 0 adds nothing",
         [&](QvEntity m) {
             key(clip(track(0, 0.0)), m, 0, Matrix4d::translation({2, 0, 0}));
             key(clip(track(1)), m, 0, Matrix4d::translation({1, 0, 0}));
         },
         Matrix4d::translation({1, 0, 0})},
        {"a negative weight adds nothing",
         [&](QvEntity m) {
             key(clip(track(0, -0.5)), m, 0, Matrix4d::translation({2, 0, 0}));
             key(clip(track(1)), m, 0, Matrix4d::translation({1, 0, 0}));
         },
         Matrix4d::translation({1, 0, 0})},
        {"an additive clip multiplies on the right",
         [&](QvEntity m) {
             // Index -1 is applied over index 0. With the turn on the right the marker turns in
             // place and stays at x = 2; on the left it would swing the position round to (0, 2,
             // 0).
             key(clip(track(-1, 1.0, 1)), m, 0, turnedZ(90));
             key(clip(track(0)), m, 0, Matrix4d::translation({2, 0, 0}));
         },
         Matrix4d::translation({2, 0, 0}) * turnedZ(90)},
        {"an additive track with nothing below poses nothing",
         [&](QvEntity m) { key(clip(track(0, 1.0, 1)), m, 0, turnedZ(90)); }, Matrix4d::translation({9, 9, 9})},
        {"an override at half weight over nothing poses fully",
         [&](QvEntity m) {
             // With no layer below there is nothing to blend with, so the weight has no effect.
             // The result is x = 4, neither x = 2 nor a mix with the rest pose at 9.
             key(clip(track(0, 0.5)), m, 0, Matrix4d::translation({4, 0, 0}));
         },
         Matrix4d::translation({4, 0, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case needs an empty scene, so the loop runs the fixture's set-up and tear-down
        // itself. The solver made before the test body is still there in the first round; the
        // first TearDown clears it along with the new one.
        SetUp();
        const QvEntity m = marker("m", Matrix4d::translation({9, 9, 9}));
        record();
        c.build(m);
        // Seeded with the rest pose, so a case in which nothing is posed shows as an entry left at
        // (9, 9, 9) instead of a missing one.
        AnimSystem::PoseMap out{{m, Matrix4d::translation({9, 9, 9})}};
        EXPECT_EQ(AnimSystem::evaluate(solver, 3, out), kSuccess);
        EXPECT_TRUE(QvTest::near(out.at(m), c.expected, 1e-12));
        TearDown();
    }
}

// Half of a 90 degree turn at x = 2 over an unturned layer at the origin gives 45 degrees at x =
// 1. The scale of 3 in the lower layer is dropped, so the result has unit scale.
TEST_F(AnimEvaluation, APartialOverrideBlendsRotationAndPositionWithoutScale) {
    const QvEntity m = marker("m", {});
    record();
    key(clip(track(0, 0.5)), m, 0, turnedZ(90, {2, 0, 0}));
    key(clip(track(1)), m, 0, Matrix4d::scaling({3, 3, 3}));
    AnimSystem::PoseMap out;
    ASSERT_EQ(AnimSystem::evaluate(solver, 1, out), kSuccess);
    EXPECT_TRUE(QvTest::near(out.at(m), turnedZ(45, {1, 0, 0}), 1e-12));
}

TEST_F(AnimEvaluation, TheRevisionFollowsTheTracksNotTheFrame) {
    const QvEntity m = marker("m", {});
    record();
    const QvEntity t = track(0);
    key(clip(t), m, 0, Matrix4d::translation({1, 0, 0}));
    // Taken after the clip is keyed, since everything below is compared with this one value.
    const std::uint64_t base = AnimSystem::revision(solver);
    host().setAbsoluteFrame(7);
    EXPECT_EQ(AnimSystem::revision(solver), base);

    struct Change {
        std::string name;
        std::function<void()> apply;
        std::function<void()> undo;
    };
    // Each undo has to write back exactly what was there before, such as weight 1.0, blend 0 or
    // loop mode 3. "planted" is flipped from its current value, so the test needs no knowledge of
    // its default.
    const std::vector<Change> changes{
        {"weight", [&] { host().setScalar(t, "weight", 0.5, false); },
         [&] { host().setScalar(t, "weight", 1.0, false); }},
        {"mute", [&] { host().setBoolean(t, "mute", true, false); },
         [&] { host().setBoolean(t, "mute", false, false); }},
        {"index", [&] { host().setInteger(t, "index", 3, false); }, [&] { host().setInteger(t, "index", 0, false); }},
        {"blend", [&] { host().setEnum(t, "blend", 1, false); }, [&] { host().setEnum(t, "blend", 0, false); }},
        {"planted", [&] { host().setBoolean(solver, "planted", !host().getBoolean(solver, "planted"), false); },
         [&] { host().setBoolean(solver, "planted", !host().getBoolean(solver, "planted"), false); }},
        {"the track's loop mode", [&] { host().setEnum(t, "loopMode", 1, false); },
         [&] { host().setEnum(t, "loopMode", 3, false); }},
        {"the playback start", [&] { host().setPlaybackRange(1, 100, 0, 100); },
         [&] { host().setPlaybackRange(0, 100, 0, 100); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        change.apply();
        EXPECT_NE(AnimSystem::revision(solver), base);
        change.undo();
        // The old revision must come back once the old value does. It is thus derived from the
        // settings themselves; a counter raised by each edit would fail here.
        EXPECT_EQ(AnimSystem::revision(solver), base);
    }
}

// Frames are absolute and key times count from the start of the clip. With playback and clip both
// starting at 10, frame 10 is clip time 0 and gives x = 1, and frame 20 is clip time 10 and gives
// x = 3.
TEST_F(AnimEvaluation, TheFirstFrameOfThePlaybackRangeEvaluatesTheFirstKey) {
    host().setPlaybackRange(10, 100, 0, 100);
    const QvEntity m = marker("m", {});
    record();
    const QvEntity c = clip(track(0), 10);
    key(c, m, 0, Matrix4d::translation({1, 0, 0}));
    key(c, m, 10, Matrix4d::translation({3, 0, 0}));
    AnimSystem::PoseMap out;
    ASSERT_EQ(AnimSystem::evaluate(solver, 10, out), kSuccess);
    EXPECT_TRUE(QvTest::near(translationAt(out, m), Vector3d{1, 0, 0}, 1e-12));
    ASSERT_EQ(AnimSystem::evaluate(solver, 20, out), kSuccess);
    EXPECT_TRUE(QvTest::near(translationAt(out, m), Vector3d{3, 0, 0}, 1e-12));
}

// The chain is p, c, g. The child c has lost its joint, so it keeps its keyed (7, 0, 0) although p
// moved to z = 5. The joint of g places it one unit along y from c, at (7, 1, 0), and its own key
// of (8, 8, 8) is overruled.
TEST_F(AnimEvaluation, ProjectionReattachesChildrenAndLeavesAChildWithoutAJointInPlace) {
    const QvEntity p = marker("p", {});
    const QvEntity c = marker("c", Matrix4d::translation({1, 0, 0}), p);
    const QvEntity g = marker("g", Matrix4d::translation({2, 0, 0}), c);
    // get needs the component to exist, so this has to come after the marker was made with its
    // parent.
    QvRegistry.get<QvJointComponent>(g).parentFrame = Matrix4d::translation({0, 1, 0});
    QvRegistry.remove<QvJointComponent>(c);
    record();
    const QvEntity k = clip(track(0));
    key(k, p, 0, Matrix4d::translation({0, 0, 5}));
    key(k, c, 0, Matrix4d::translation({7, 0, 0}));
    key(k, g, 0, Matrix4d::translation({8, 8, 8}));

    AnimSystem::PoseMap out;
    ASSERT_EQ(AnimSystem::evaluate(solver, 4, out), kSuccess);
    EXPECT_TRUE(QvTest::near(translationAt(out, c), Vector3d{7, 0, 0}, 1e-12));
    EXPECT_TRUE(QvTest::near(translationAt(out, g), Vector3d{7, 1, 0}, 1e-12));

    // At the first frame nothing is projected.
    out.clear();
    // The playback range begins at 0 here, so this is the start frame and g keeps its raw key. The
    // map was cleared first, so the value can't stem from the evaluation at frame 4.
    ASSERT_EQ(AnimSystem::evaluate(solver, 0, out), kSuccess);
    EXPECT_TRUE(QvTest::near(translationAt(out, g), Vector3d{8, 8, 8}, 1e-12));
}

TEST_F(AnimEvaluation, FetchWritesTransformsAndDriveTargetsOfPosedEntitiesOnly) {
    const QvEntity m = marker("m", {});
    const QvEntity other = marker("other", Matrix4d::translation({5, 5, 5}));
    record();
    key(clip(track(0)), m, 0, Matrix4d::translation({1, 2, 3}));
    // Copies the sample out of the buffer, so fetch writes to a local object and leaves the
    // recorded frame alone.
    QvAnimationSample sample = *QvRegistry.get<QvAnimationBufferComponent>(solver).at(0);
    ASSERT_EQ(AnimSystem::fetch(solver, 0.0, sample), kSuccess);
    EXPECT_EQ(sample.transforms.at(m).matrix, Matrix4d::translation({1, 2, 3}));
    EXPECT_EQ(sample.drives.at(m).target, Matrix4d::translation({1, 2, 3}));
    // The entity without a clip keeps what the buffer held: its recorded place, and the identity
    // as drive target that record() gave it by default.
    EXPECT_EQ(sample.transforms.at(other).matrix, Matrix4d::translation({5, 5, 5}));
    EXPECT_EQ(sample.drives.at(other).target, Matrix4d{});
}

// record() is left out on purpose, so the buffer component exists but holds no frame. Removing the
// component must give the same refusal.
TEST_F(AnimEvaluation, WithoutABufferOrWithAnEmptyOneNothingIsEvaluated) {
    const QvEntity m = marker("m", {});
    key(clip(track(0)), m, 0, Matrix4d::translation({1, 0, 0}));
    AnimSystem::PoseMap out{{m, Matrix4d::translation({9, 0, 0})}};
    EXPECT_EQ(AnimSystem::evaluate(solver, 1, out), kUninitialised);
    EXPECT_EQ(AnimSystem::evaluateClip(solver, m, 1.0, out), kUninitialised);
    QvRegistry.remove<QvAnimationBufferComponent>(solver);
    EXPECT_EQ(AnimSystem::evaluate(solver, 1, out), kUninitialised);
    // A refused evaluation must leave the caller's map as it was: still one entry, still at x = 9.
    EXPECT_EQ(out.size(), 1u);
    EXPECT_EQ(out.at(m), Matrix4d::translation({9, 0, 0}));
}

} // namespace
