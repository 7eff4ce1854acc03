// The look-ahead job's life cycle and what it reads: a new job, begin and add and their logged refusals, the job's
// frames from its tracks' ranges, one frame per step(0), releaseAll, the fade rule; the per-frame curves and module
// records add builds from a track's modules; and the solver settings begin takes over (frame time, wake counters,
// restore springs).
#include "physics/gravity/gravity_job.h"
#include "physics/gravity/gravity_settings.h"
#include "records/gravity_records.h"

#include "foundation/registry/globals.h"
#include "physics/bullet/d6_joint.h"
#include "physics/bullet/physics_world.h"
#include "records/solver.h"

#include "../../examples/example_character.h"
#include "gravity_scene.h"
#include "qvtest/core.h"
#include "qvtest/log_capture.h"

#include <gtest/gtest.h>

#include <limits>

#include <functional>

#include <cmath>
#include <string>
#include <vector>

using namespace Quorvel;
using namespace GravityTest;

namespace {

ExampleCharacter::ExampleHost exampleHost;
QV_TEST_START_CORE(&exampleHost);

class GravityJob : public testing::Test {
protected:
    GravityScene scene;
};

// A ranged module over [start, end] with its fades.
void ranged(QvEntity module, int start, int end, int fadeIn = 0, int fadeOut = 0) {
    auto& core = GravityScene::host();
    core.setBoolean(module, "ranged", true, false);
    core.setInteger(module, "start", start, false);
    core.setInteger(module, "end", end, false);
    core.setInteger(module, "fadeIn", fadeIn, false);
    core.setInteger(module, "fadeOut", fadeOut, false);
}

float curveAt(const std::vector<float>& curve, const Gravity::Range& range, int frame) {
    return curve.at(std::size_t(frame - range.start));
}

} // namespace

TEST_F(GravityJob, ANewJobIsCollectingAndHasNothingToShow) {
    QvGravityFn job(scene.solver);
    // Nothing to simulate yet: done, as step answers.
    EXPECT_TRUE(job.isDone());
    EXPECT_EQ(job.simulatedFrame(), -1);
    EXPECT_TRUE(job.step(5.0));
    EXPECT_EQ(job.simulatedFrame(), -1);
    std::vector<QvEntity> markers{scene.solver};
    std::vector<Matrix4d> matrices(2);
    EXPECT_EQ(job.getPoses(0, markers, matrices), kUninitialised);
    EXPECT_EQ(int(kUninitialised), 4);
    EXPECT_TRUE(markers.empty());
    EXPECT_TRUE(matrices.empty());
}

TEST_F(GravityJob, TheFramesSpanEveryRangeAndEachStepOfNoBudgetSimulatesOne) {
    const QvEntity a = scene.marker("a", {0, 100, 0});
    const QvEntity b = scene.marker("b", {50, 100, 0});
    const QvEntity first = scene.track(a, 10, 20);
    const QvEntity second = scene.track(b, 15, 40);
    ASSERT_EQ(scene.live(0), kSuccess);

    QvGravityFn job(scene.solver);
    ASSERT_EQ(job.add(first), kSuccess);
    ASSERT_EQ(job.add(second), kSuccess);
    ASSERT_EQ(job.begin(), kSuccess);
    EXPECT_EQ(job.begin(), kIgnored);
    EXPECT_EQ(job.add(first), kFailure);
    EXPECT_EQ(job.simulatedFrame(), 10);
    Vector3d at;
    EXPECT_TRUE(recorded(job, a, 10, at));
    // b's range starts later: nothing of it at frame 10.
    EXPECT_FALSE(recorded(job, b, 10, at));
    std::vector<QvEntity> markers;
    std::vector<Matrix4d> matrices;
    EXPECT_EQ(job.getPoses(11, markers, matrices), kUninitialised);

    EXPECT_FALSE(job.step(0.0));
    EXPECT_EQ(job.simulatedFrame(), 11);
    EXPECT_EQ(job.getPoses(11, markers, matrices), kSuccess);
    EXPECT_FALSE(job.isDone());
    // A large budget runs to the last frame of either range.
    EXPECT_TRUE(job.step(1e9));
    EXPECT_EQ(job.simulatedFrame(), 40);
    EXPECT_TRUE(job.isDone());
    EXPECT_FALSE(recorded(job, a, 21, at));
    EXPECT_TRUE(recorded(job, b, 40, at));

    // Released, the job is done and its records are gone with its world.
    QvGravityFn::releaseAll();
    EXPECT_TRUE(job.isDone());
    EXPECT_TRUE(job.step(0.0));
    EXPECT_EQ(job.getPoses(10, markers, matrices), kSuccess);
    EXPECT_TRUE(markers.empty());
}

TEST_F(GravityJob, AReleasedJobBeforeItsLastFrameIsDone) {
    const QvEntity a = scene.marker("a", {0, 100, 0});
    const QvEntity track = scene.track(a, 0, 50);
    ASSERT_EQ(scene.live(0), kSuccess);
    QvGravityFn job(scene.solver);
    ASSERT_EQ(job.add(track), kSuccess);
    ASSERT_EQ(job.begin(), kSuccess);
    EXPECT_FALSE(job.isDone());
    QvGravityFn::releaseAll();
    EXPECT_TRUE(job.isDone());
    EXPECT_TRUE(job.step(0.0));
    EXPECT_EQ(job.simulatedFrame(), 0);
}

// A refusal says why in the log, and the job it leaves unbegun is done: a script's `while not job.isDone():
// job.step(5)` ends at once, as a loop on step does.
void expectRefused(QvStatus got, QvStatus expected, const char* reason, QvTest::LogCapture& log,
                   const QvGravityFn& job) {
    EXPECT_EQ(got, expected) << reason;
    EXPECT_TRUE(log.logged(reason)) << log.lines.str();
    log.clear();
    QvGravityFn loop = job;
    int steps = 0;
    while (!loop.isDone() && steps < 3)
        loop.step(5.0);
    EXPECT_TRUE(loop.isDone()) << reason;
    EXPECT_TRUE(loop.step(5.0)) << reason;
    EXPECT_EQ(loop.simulatedFrame(), -1) << reason;
}

TEST_F(GravityJob, BeginAndAddRefuseWhatTheyCannotUseAndSayWhy) {
    const QvEntity a = scene.marker("a", {0, 100, 0});
    const QvEntity track = scene.track(a, 0, 10);
    QvTest::LogCapture log(QvLoggingLevel::kInfo);

    QvGravityFn nothingAdded(scene.solver);
    expectRefused(nothingAdded.begin(), kIgnored, "no track was added", log, nothingAdded);

    // Before the solver's first computation it has neither a world nor an animation sample.
    QvGravityFn unbuilt(scene.solver);
    ASSERT_EQ(unbuilt.add(track), kSuccess);
    expectRefused(unbuilt.begin(), kUninitialised, "has no computed frame to start from", log, unbuilt);

    // add: an invalid track, the solver in its place (whose "gravity" is a vector), one without gravity, one whose
    // object is not valid, one whose range is the wrong way round.
    QvGravityFn job(scene.solver);
    expectRefused(job.add(QvNull), kIgnored, "is not an animation track", log, job);
    expectRefused(job.add(scene.solver), kIgnored, "'solver' is not an animation track", log, job);
    const QvEntity off = scene.track(a, 0, 10);
    scene.core.setBoolean(off, "gravity", false, false);
    expectRefused(job.add(off), kIgnored, "has \"gravity\" off", log, job);
    const QvEntity noObject = scene.track(a, 0, 10);
    scene.core.setEntity(noObject, "object", QvNull, false);
    expectRefused(job.add(noObject), kIgnored, "is not a valid entity", log, job);
    const QvEntity swapped = scene.track(a, 50, 10);
    expectRefused(job.add(swapped), kIgnored, "(\"gravityEnd\" 10) before it starts (\"gravityStart\" 50)", log, job);

    // Without the solver's post-processing steps registered at start-up it refuses rather than guess.
    ASSERT_EQ(scene.live(0), kSuccess);
    ASSERT_EQ(job.add(track), kSuccess);
    const QvGravitySolverSteps steps = QvGlobals->ctx().get<QvGravitySolverSteps>();
    QvGlobals->ctx().erase<QvGravitySolverSteps>();
    expectRefused(job.begin(), kUninitialised, "post-processing steps are not registered", log, job);
    QvGlobals->ctx().emplace<QvGravitySolverSteps>(steps);

    // A solver deleted before begin.
    Scene::destroyNow(scene.solver);
    expectRefused(job.begin(), kSceneError, "is not alive", log, job);
}

// A range longer than the bound, or a module value no single-precision world can take, is refused before anything
// of the track is kept; the same job then takes a track it can use.
TEST_F(GravityJob, AddRefusesRangesAndValuesItCannotTake) {
    const QvEntity a = scene.marker("a", {0, 100, 0});
    constexpr int kMax = int(QvGravityFn::kMaxFrames);
    constexpr double kHuge = 1e30;
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* what;
        int start;
        int end;
        // Sets up the track's one module, if any.
        std::function<void(QvEntity track)> module;
        QvStatus expected;
    } cases[] = {
        {"the whole int range", std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), nullptr, kFailure},
        {"one frame over the bound", 0, kMax, nullptr, kFailure},
        {"the bound", 0, kMax - 1, nullptr, kSuccess},
        {"a ranged module over the whole int range", 0, 10,
         [&](QvEntity track) {
             ranged(scene.module(kGravityPin, track, a), std::numeric_limits<int>::min(),
                    std::numeric_limits<int>::max(), 2);
         },
         kFailure},
        {"an infinite stiffness", 0, 10,
         [&](QvEntity track) { scene.core.setScalar(scene.module(kGravityStiffness, track), "stiffness", inf, false); },
         kFailure},
        {"a stiffness that is no number", 0, 10,
         [&](QvEntity track) { scene.core.setScalar(scene.module(kGravityStiffness, track), "stiffness", nan, false); },
         kFailure},
        {"a huge gravity override", 0, 10,
         [&](QvEntity track) { scene.core.setScalar(scene.module(kGravityOverride, track), "gravity", kHuge, false); },
         kFailure},
        {"a huge force", 0, 10,
         [&](QvEntity track) {
             const QvEntity push = scene.module(kGravityForce, track, a);
             scene.core.setScalar3(push, "direction", {0, 1, 0}, false);
             scene.core.setScalar(push, "strength", kHuge, false);
         },
         kFailure},
        {"a pin with a huge pivot", 0, 10,
         [&](QvEntity track) { scene.core.setLinear3(scene.module(kGravityPin, track, a), "pivot", {kHuge, 0, 0}, false); },
         kFailure},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QvEntity track = scene.track(a, c.start, c.end);
        if (c.module)
            c.module(track);
        QvGravityFn::Impl job(scene.solver);
        EXPECT_EQ(job.add(track), c.expected);
        if (c.expected != kSuccess) {
            EXPECT_TRUE(job.ranges.empty());
            EXPECT_TRUE(job.forces.empty() && job.pins.empty());
        }
        EXPECT_EQ(job.add(scene.track(a, 0, 10)), kSuccess);
    }
}

TEST(GravityFades, TheFadeInIsKeptAndTheFadeOutGetsTheRest) {
    struct Case {
        int first, last, in, out;
        std::pair<int, int> expected;
    };
    for (const Case& c : {Case{10, 19, 4, 8, {4, 6}}, Case{10, 9, 3, 3, {0, 0}}, Case{0, 9, -2, 5, {0, 5}},
                          Case{0, 9, 20, 5, {10, 0}}}) {
        EXPECT_EQ(QvGravityFn::fades(c.first, c.last, c.in, c.out), c.expected)
            << "fades(" << c.first << ", " << c.last << ", " << c.in << ", " << c.out << ")";
    }
}

TEST_F(GravityJob, ModuleCurvesSumStiffnessRaiseBlendAndWeighOverrides) {
    const QvEntity a = scene.marker("a", {0, 100, 0});
    const QvEntity track = scene.track(a, 0, 30);
    // Two relative stiffness modules over frames 5-9 without fades.
    const QvEntity two = scene.module(kGravityStiffness, track);
    const QvEntity three = scene.module(kGravityStiffness, track);
    ranged(two, 5, 9);
    ranged(three, 5, 9);
    scene.core.setScalar(two, "stiffness", 2.0, false);
    scene.core.setScalar(two, "dampingRatio", 0.5, false);
    scene.core.setScalar(three, "stiffness", 3.0, false);
    scene.core.setScalar(three, "dampingRatio", 2.0, false);
    // One of stiffness 0.5 fading in over 4 frames from frame 10.
    const QvEntity fading = scene.module(kGravityStiffness, track);
    ranged(fading, 10, 20, 4);
    scene.core.setScalar(fading, "stiffness", 0.5, false);
    // Two blend modules: the larger weight, not the sum.
    ranged(scene.module(kGravityBlend, track), 22, 26, 2);
    ranged(scene.module(kGravityBlend, track), 22, 26);
    // Overrides: 0 at full weight over 27-28; 0 and 2 at half weight on frame 29 (the first frame of a fade of 1).
    const QvEntity weightless = scene.module(kGravityOverride, track);
    ranged(weightless, 27, 28);
    scene.core.setScalar(weightless, "gravity", 0.0, false);
    for (const double value : {0.0, 2.0}) {
        const QvEntity half = scene.module(kGravityOverride, track);
        ranged(half, 29, 30, 1);
        scene.core.setScalar(half, "gravity", value, false);
    }
    // A disabled module counts for nothing.
    const QvEntity disabled = scene.module(kGravityRestore, track);
    scene.core.setBoolean(disabled, "enabled", false, false);

    QvGravityFn::Impl job(scene.solver);
    ASSERT_EQ(job.add(track), kSuccess);
    const Gravity::Range& range = job.ranges.at(0);
    EXPECT_EQ(range.start, 0);
    EXPECT_EQ(range.end, 30);
    EXPECT_EQ(range.members, std::vector<QvEntity>{a});
    for (int f = 5; f <= 9; ++f) {
        EXPECT_FLOAT_EQ(curveAt(range.relativeStiffness, range, f), 5.0f) << f;
        EXPECT_FLOAT_EQ(curveAt(range.relativeDamping, range, f), 2.0f * 0.5f + 3.0f * 2.0f) << f;
    }
    EXPECT_FLOAT_EQ(curveAt(range.relativeStiffness, range, 4), 1.0f);
    EXPECT_FLOAT_EQ(curveAt(range.relativeDamping, range, 21), 1.0f);
    const float weights[] = {0.125f, 0.375f, 0.625f, 0.875f};
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(curveAt(range.relativeStiffness, range, 10 + i), 0.5f * weights[i] + (1.0f - weights[i]))
            << 10 + i;
    EXPECT_FLOAT_EQ(curveAt(range.relativeStiffness, range, 10), 0.9375f);
    EXPECT_FLOAT_EQ(curveAt(range.blend, range, 22), 1.0f);
    EXPECT_FLOAT_EQ(curveAt(range.blend, range, 21), 0.0f);
    EXPECT_FLOAT_EQ(curveAt(range.gravity, range, 27), 0.0f);
    EXPECT_FLOAT_EQ(curveAt(range.gravity, range, 29), 1.0f);
    EXPECT_FLOAT_EQ(curveAt(range.gravity, range, 26), 1.0f);
    EXPECT_FLOAT_EQ(curveAt(range.restore, range, 15), 0.0f);
    // No absolute stiffness anywhere: both absolute curves are empty.
    EXPECT_TRUE(range.absoluteStiffness.empty());
    EXPECT_TRUE(range.absoluteDampingRatio.empty());
}

TEST_F(GravityJob, AnAbsoluteStiffnessKeepsItsCurvesWithItsDampingRatio) {
    const QvEntity a = scene.marker("a", {0, 100, 0});
    const QvEntity track = scene.track(a, 0, 9);
    const QvEntity absolute = scene.module(kGravityStiffness, track);
    ranged(absolute, 2, 4);
    scene.core.setEnum(absolute, "mode", 1, false);
    scene.core.setScalar(absolute, "stiffness", 40.0, false);
    scene.core.setScalar(absolute, "dampingRatio", 0.25, false);
    QvGravityFn::Impl job(scene.solver);
    ASSERT_EQ(job.add(track), kSuccess);
    const Gravity::Range& range = job.ranges.at(0);
    ASSERT_EQ(range.absoluteStiffness.size(), 10u);
    EXPECT_FLOAT_EQ(curveAt(range.absoluteStiffness, range, 3), 40.0f);
    EXPECT_FLOAT_EQ(curveAt(range.absoluteDampingRatio, range, 3), 0.25f);
    EXPECT_FLOAT_EQ(curveAt(range.absoluteStiffness, range, 5), 0.0f);
    EXPECT_FLOAT_EQ(curveAt(range.absoluteDampingRatio, range, 5), 1.0f);
    // The stiffness weight covers the frames: nothing of the marker's own stiffness is left there.
    EXPECT_FLOAT_EQ(curveAt(range.relativeStiffness, range, 3), 0.0f);
}

TEST_F(GravityJob, ModuleRecordsKeepOnlyWhatCanAct) {
    const QvEntity a = scene.marker("a", {0, 100, 0});
    const QvEntity hand = scene.marker("hand", {0, 90, 0}, a);
    const QvEntity other = scene.marker("other", {100, 100, 0});
    const QvEntity track = scene.track(a, 0, 30);
    scene.track(other, 0, 30);

    const QvEntity push = scene.module(kGravityForce, track, hand);
    scene.core.setInteger(push, "frame", 12, false);
    scene.core.setScalar3(push, "direction", {0, 2, 0}, false);
    scene.core.setScalar(push, "strength", 3.0, false);
    const QvEntity still = scene.module(kGravityForce, track, hand);
    scene.core.setScalar3(still, "direction", {0, 0, 0}, false);
    // Another character's marker: this track ignores it.
    scene.module(kGravityForce, track, other);

    const QvEntity pin = scene.module(kGravityPin, track, hand);
    ranged(pin, 5, 15, 2);
    scene.core.setEnum(pin, "pinTo", 2, false);
    ranged(scene.module(kGravityPin, track, hand), 7, 7);
    const QvEntity limp = scene.module(kGravityPin, track, hand);
    scene.core.setScalar(limp, "stiffness", 0.0, false);

    const QvEntity attach = scene.module(kGravityAttach, track, hand);
    scene.core.setEntity(attach, "target", a, false);
    const QvEntity self = scene.module(kGravityAttach, track, hand);
    scene.core.setEntity(self, "target", hand, false);

    ranged(scene.module(kGravityMask, track, a), 20, 25, 3, 3);

    QvGravityFn::Impl job(scene.solver);
    ASSERT_EQ(job.add(track), kSuccess);
    EXPECT_EQ(job.ranges.at(0).members, (std::vector<QvEntity>{a, hand}));
    ASSERT_EQ(job.forces.size(), 1u);
    EXPECT_EQ(job.forces[0].frame, 12);
    EXPECT_EQ(job.forces[0].impulse, (Vector3d{0, 3, 0}));
    ASSERT_EQ(job.pins.size(), 1u);
    EXPECT_TRUE(job.pins[0].worldTargetMode);
    EXPECT_FALSE(job.pins[0].followsAnimation);
    EXPECT_EQ(job.pins[0].first, 5);
    EXPECT_EQ(job.pins[0].last, 15);
    ASSERT_EQ(job.pins[0].weights.size(), 11u);
    EXPECT_FLOAT_EQ(job.pins[0].weights[0], 0.25f);
    EXPECT_FLOAT_EQ(job.pins[0].weights[5], 1.0f);
    // Unranged: over the whole gravity range, with no weight curve.
    ASSERT_EQ(job.attachments.size(), 1u);
    EXPECT_EQ(job.attachments[0].first, 0);
    EXPECT_EQ(job.attachments[0].last, 30);
    EXPECT_TRUE(job.attachments[0].weights.empty());
    // A mask has no fades.
    ASSERT_EQ(job.masks.size(), 1u);
    EXPECT_EQ(job.masks[0].first, 20);
    EXPECT_EQ(job.masks[0].last, 25);
}

TEST_F(GravityJob, BeginTakesTheFrameTimeWakeCountersAndScalesFromTheSolver) {
    scene.core.setPlaybackRate(25);
    scene.core.setScalar(scene.solver, "timeMultiplier", 2.0, false);
    scene.core.setScalar(scene.solver, "linearConstraintStiffness", 123.0, false);
    const QvEntity a = scene.marker("a", {0, 100, 0});
    const QvEntity b = scene.marker("b", {0, 90, 0}, a);
    scene.core.setInteger(a, "wakeCounter", 5, false);
    scene.core.setInteger(b, "wakeCounter", 1, false);
    const QvEntity track = scene.track(a, 3, 8);
    ASSERT_EQ(scene.live(0), kSuccess);

    QvGravityFn::Impl job(scene.solver);
    ASSERT_EQ(job.add(track), kSuccess);
    ASSERT_EQ(job.snapshot(), kSuccess);
    EXPECT_FLOAT_EQ(job.frameTime, 0.08f);
    EXPECT_FLOAT_EQ(job.linearConstraintStiffness, 123.0f);
    EXPECT_EQ(job.substeps, kSubsteps);
    ASSERT_EQ(job.bodies.size(), 2u);
    EXPECT_FLOAT_EQ(job.bodies[0].wakeCounter, 4 * 0.08f);
    EXPECT_FLOAT_EQ(job.bodies[1].wakeCounter, 3.4028235e38f);
    EXPECT_FLOAT_EQ(Gravity::wakeCounterOf(5, 1.0f / 24.0f), 4.0f / 24.0f);
    // Keys from one frame before the first to the last.
    EXPECT_EQ(job.bodies[0].keys.size(), 7u);
    EXPECT_EQ(job.bodies[1].parent, 0);
    EXPECT_EQ(job.bodies[0].parent, -1);
}

TEST_F(GravityJob, ARestoreOfAHalfSpringsTheBodyTowardsItsKeys) {
    const QvEntity a = scene.marker("a", {0, 100, 0});
    const QvEntity track = scene.track(a, 0, 10);
    ranged(scene.module(kGravityRestore, track), 0, 4);
    ASSERT_EQ(scene.live(0), kSuccess);
    QvGravityFn::Impl job(scene.solver);
    ASSERT_EQ(job.add(track), kSuccess);
    ASSERT_EQ(job.snapshot(), kSuccess);
    const Gravity::Body& body = job.bodies.at(0);
    ASSERT_NE(body.restoreJoint, Gravity::kNoObject);
    const auto& slot = job.world->joints().at(body.restoreJoint);
    auto* restore = static_cast<D6Joint*>(slot.constraint);
    EXPECT_FALSE(slot.inWorld);

    job.simulate(1);
    EXPECT_TRUE(job.world->joints().at(body.restoreJoint).inWorld);
    for (const D6Drive drive : {D6Drive::kX, D6Drive::kY, D6Drive::kZ, D6Drive::kSlerp}) {
        EXPECT_FLOAT_EQ(restore->drive(drive).stiffness, 150.0f);
        EXPECT_FLOAT_EQ(restore->drive(drive).damping, 2.0f * std::sqrt(150.0f));
        EXPECT_TRUE(restore->drive(drive).acceleration);
    }
    // Past the module the curve is 0 and the spring is off.
    for (int f = 2; f <= 6; ++f)
        job.simulate(f);
    EXPECT_FALSE(job.world->joints().at(body.restoreJoint).inWorld);
}
