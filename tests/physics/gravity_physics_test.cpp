// The look-ahead simulation against closed forms: a body released at the start of its range falls as semi-implicit
// Euler integrates g at the job's substeps (within g h t / 2 of g t^2 / 2) and carries its release velocity, at
// scene scale 1 and 0.01; a masked body records its keys exactly and is released with the velocity of its last two
// keys; a pin with "World Target" holds its pivot there (less the sag g / k of its acceleration spring); a force
// module gives one impulse of 100 times its vector per kilogram; an attachment holds its pivot on its target's for
// its range and lets go after; a driven child returns to its keyed place on its parent at scene scale 0.01, which
// only joint frames in physical units give; a falling box rests on the job's copy of the floor.
// And the job's independence: the live solver records the same poses with and without a job running beside it, and
// a job whose solver is deleted mid-run stops and frees its world without reading the solver (the sanitizer build
// shows nothing freed is touched).
#include "physics/gravity/gravity_job.h"

#include "foundation/registry/globals.h"
#include "records/packed_buffer.h"

#include "../../examples/example_character.h"
#include "gravity_scene.h"
#include "qvtest/core.h"
#include "qvtest/golden.h"

#include <quorvel/quorvel.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace Quorvel;
using namespace GravityTest;

namespace {

ExampleCharacter::ExampleHost exampleHost;
QV_TEST_START_CORE(&exampleHost);

constexpr double kSubstep = kFrameTime / kSubsteps;

// How far a body falls from rest in k frames under semi-implicit Euler at the job's substeps, and the closed form
// it approximates: the two differ by g h t / 2.
double eulerFall(int frames) {
    const double n = double(kSubsteps) * frames;
    return -kGravity * kSubstep * kSubstep * n * (n + 1.0) / 2.0;
}

QvGravityFn begun(GravityScene& scene, QvEntity track) {
    QvGravityFn job(scene.solver);
    EXPECT_EQ(job.add(track), kSuccess);
    EXPECT_EQ(scene.live(0), kSuccess);
    EXPECT_EQ(job.begin(), kSuccess);
    return job;
}

} // namespace

TEST(GravityPhysics, AReleasedBodyFallsGTSquaredOverTwoAndKeepsItsReleaseVelocity) {
    for (const double scale : {1.0, 0.01}) {
        SCOPED_TRACE("scene scale " + std::to_string(scale));
        GravityScene scene(scale);
        // A box moving 2 application units a frame along X until frame 10, keyed; gravity from frame 10 on.
        const QvEntity box = scene.marker("box", {0, 100, 0}, QvNull, 10.0 / scale);
        const QvEntity track = scene.track(box, 10, 34);
        scene.key(track, box, 0, Matrix4d::translation({0, 100, 0}));
        scene.key(track, box, 100, Matrix4d::translation({200, 100, 0}));
        QvGravityFn job = begun(scene, track);
        EXPECT_TRUE(job.step(1e9));

        Vector3d start;
        ASSERT_TRUE(recorded(job, box, 10, start));
        EXPECT_NEAR(start[0], 20.0, 1e-4);
        EXPECT_NEAR(start[1], 100.0, 1e-4);
        const double vx = 2.0 / kFrameTime;
        for (const int k : {1, 6, 24}) {
            Vector3d at;
            ASSERT_TRUE(recorded(job, box, 10 + k, at));
            const double t = k * kFrameTime;
            // Physical units: application units times the scene scale.
            const double fallen = (100.0 - at[1]) * scale;
            const double closedForm = -kGravity * t * t / 2.0;
            EXPECT_NEAR(fallen, closedForm, -kGravity * kSubstep * t / 2.0 * 1.001 + 1e-3) << "frame " << 10 + k;
            EXPECT_NEAR(fallen, eulerFall(k), 1e-4 * closedForm + 1e-3) << "frame " << 10 + k;
            EXPECT_NEAR(at[0], 20.0 + vx * t, 1e-3 / scale) << "frame " << 10 + k;
        }
    }
}

TEST(GravityPhysics, AFallingBodyComesToRestOnTheJobsCopyOfTheFloor) {
    GravityScene scene;
    scene.core.setBoolean(scene.solver, "floorEnabled", true, false);
    const QvEntity box = scene.marker("box", {0, 50, 0});
    scene.core.setBoolean(box, "collide", true, false);
    scene.core.setScalar(box, "contactStiffness", -1.0, false);
    const QvEntity track = scene.track(box, 0, 72);
    QvGravityFn job = begun(scene, track);
    EXPECT_TRUE(job.step(1e9));
    // Rigid contacts: the 10 cm box rests on its face, its centre half its edge above the floor.
    Vector3d at;
    ASSERT_TRUE(recorded(job, box, 72, at));
    EXPECT_NEAR(at[1], 5.0, 0.2);
    EXPECT_NEAR(at[0], 0.0, 0.2);
}

TEST(GravityPhysics, AMaskedBodyRecordsItsKeysAndLeavesWithItsLastTwoKeysVelocity) {
    GravityScene scene;
    const QvEntity box = scene.marker("box", {0, 100, 0});
    const QvEntity track = scene.track(box, 10, 40);
    // 2 a frame until frame 25, then still: a release that took the keys after the mask would leave at rest.
    scene.key(track, box, 0, Matrix4d::translation({0, 100, 0}));
    scene.key(track, box, 25, Matrix4d::translation({50, 100, 0}));
    scene.key(track, box, 100, Matrix4d::translation({50, 100, 0}));
    const QvEntity mask = scene.module(kGravityMask, track, box);
    scene.core.setBoolean(mask, "ranged", true, false);
    scene.core.setInteger(mask, "start", 20, false);
    scene.core.setInteger(mask, "end", 25, false);
    QvGravityFn job = begun(scene, track);
    EXPECT_TRUE(job.step(1e9));

    for (int f = 20; f <= 25; ++f) {
        Vector3d at;
        ASSERT_TRUE(recorded(job, box, f, at));
        EXPECT_NEAR(at[0], 2.0 * f, 1e-4) << "frame " << f;
        EXPECT_NEAR(at[1], 100.0, 1e-4) << "frame " << f;
    }
    for (const int k : {1, 5}) {
        Vector3d at;
        ASSERT_TRUE(recorded(job, box, 25 + k, at));
        EXPECT_NEAR(at[0], 50.0 + 2.0 * k, 1e-3) << "frame " << 25 + k;
        EXPECT_NEAR(100.0 - at[1], eulerFall(k), 1e-3) << "frame " << 25 + k;
    }
    // Before the mask the body fell freely from frame 10 on.
    Vector3d before;
    ASSERT_TRUE(recorded(job, box, 19, before));
    EXPECT_NEAR(100.0 - before[1], eulerFall(9), 1e-3);
}

TEST(GravityPhysics, APinWithAWorldTargetHoldsItsPivotThere) {
    for (const double scale : {1.0, 0.01}) {
        SCOPED_TRACE("scene scale " + std::to_string(scale));
        GravityScene scene(scale);
        const QvEntity box = scene.marker("box", {0, 100, 0}, QvNull, 10.0 / scale);
        const QvEntity track = scene.track(box, 10, 70);
        const QvEntity pin = scene.module(kGravityPin, track, box);
        scene.core.setEnum(pin, "pinTo", 2, false);
        const Vector3d target{30, 80, 10};
        scene.core.setLinear3(pin, "worldTarget", target, false);
        QvGravityFn job = begun(scene, track);
        EXPECT_TRUE(job.step(1e9));
        // An acceleration spring of 10^4 per second squared (stiffness 1 times the linear constraint stiffness)
        // carries g at a sag of g / k, physical units.
        const double sag = -kGravity * 0.01 / 1e4 * 100.0;
        Vector3d at;
        ASSERT_TRUE(recorded(job, box, 70, at));
        EXPECT_NEAR(at[0], target[0], 0.005 / scale);
        EXPECT_NEAR(at[1], target[1] - sag / scale, 0.005 / scale);
        EXPECT_NEAR(at[2], target[2], 0.005 / scale);
        // Before it comes into force the body is where it was.
        ASSERT_TRUE(recorded(job, box, 10, at));
        EXPECT_NEAR(at[1], 100.0, 1e-4);
    }
}

TEST(GravityPhysics, AForceGivesOneImpulseOfAHundredTimesItsVectorPerUnitOfMass) {
    for (const double scale : {1.0, 0.01}) {
        SCOPED_TRACE("scene scale " + std::to_string(scale));
        GravityScene scene(scale, {0, 0, 0});
        const QvEntity box = scene.marker("box", {0, 100, 0}, QvNull, 10.0 / scale);
        const QvEntity track = scene.track(box, 10, 30);
        const QvEntity push = scene.module(kGravityForce, track, box);
        scene.core.setInteger(push, "frame", 12, false);
        scene.core.setScalar3(push, "direction", {0, 2, 0}, false);
        scene.core.setScalar(push, "strength", 3.0, false);
        QvGravityFn job = begun(scene, track);
        EXPECT_TRUE(job.step(1e9));
        // 100 x (0, 3, 0) per kilogram: 300 physical units a second, from the step out of frame 12 on, once.
        for (const int f : {12, 13, 20, 30}) {
            Vector3d at;
            ASSERT_TRUE(recorded(job, box, f, at));
            const double risen = 300.0 * std::max(f - 12, 0) * kFrameTime;
            EXPECT_NEAR((at[1] - 100.0) * scale, risen, 1e-3) << "frame " << f;
            EXPECT_NEAR(at[0], 0.0, 1e-3 / scale) << "frame " << f;
        }
    }
}

TEST(GravityPhysics, AnAttachmentPullsItsPivotOntoTheTargetsPivotUntilItsRangeEnds) {
    GravityScene scene(1.0, {0, 0, 0});
    const QvEntity anchor = scene.marker("anchor", {0, 100, 0});
    scene.core.setField(anchor, "inputType", "Animated", false);
    const QvEntity swing = scene.marker("swing", {50, 100, 0});
    const QvEntity track = scene.track(swing, 10, 70);
    const QvEntity attach = scene.module(kGravityAttach, track, swing);
    scene.core.setEntity(attach, "target", anchor, false);
    scene.core.setLinear3(attach, "targetPivot", {10, 0, 0}, false);
    scene.core.setBoolean(attach, "ranged", true, false);
    scene.core.setInteger(attach, "start", 10, false);
    scene.core.setInteger(attach, "end", 50, false);
    QvGravityFn job = begun(scene, track);
    EXPECT_TRUE(job.step(1e9));
    // The springs of 10^4 per second squared, overdamped by 10^3 per second, settle well within the 40 frames: the
    // body's centre lands on the anchor's pivot, 10 along its X.
    Vector3d at;
    ASSERT_TRUE(recorded(job, swing, 50, at));
    EXPECT_NEAR(at[0], 10.0, 0.01);
    EXPECT_NEAR(at[1], 100.0, 0.01);
    EXPECT_NEAR(at[2], 0.0, 0.01);
    // Released after its range, the body stays where the spring left it.
    Vector3d later;
    ASSERT_TRUE(recorded(job, swing, 70, later));
    EXPECT_NEAR(later[0], at[0], 0.01);
    EXPECT_NEAR(later[1], at[1], 0.01);
}

TEST(GravityPhysics, ADrivenChildReturnsToItsKeyedPlaceOnItsParentAtASmallSceneScale) {
    const double scale = 0.01;
    GravityScene scene(scale, {0, 0, 0});
    const QvEntity parent = scene.marker("parent", {0, 100, 0}, QvNull, 1000.0);
    scene.core.setField(parent, "inputType", "Animated", false);
    const QvEntity child = scene.marker("child", {2000, 100, 0}, parent, 1000.0);
    scene.core.setEnum(child, "linearMotion", 2, false);
    // Times the solver's drive multipliers (10^4 and 10^3 linear, 10^5 and 10^4 angular): 400 per second squared
    // at a damping ratio of 0.5 for both.
    scene.core.setScalar(child, "linearStiffness", 0.04, false);
    scene.core.setScalar(child, "angularStiffness", 0.004, false);
    for (const char* name : {"linearDampingRatio", "angularDampingRatio"})
        scene.core.setScalar(child, name, 0.5, false);
    const QvEntity track = scene.track(parent, 10, 58);
    // The keys carry both along Z until frame 10 and then hold them: the child is released moving, and its drive
    // (an acceleration spring of 400 per second squared at a damping ratio of 0.5) brings it back within 2 s.
    for (const auto& [marker, x] : {std::pair{parent, 0.0}, std::pair{child, 2000.0}}) {
        scene.key(track, marker, 0, Matrix4d::translation({x, 100, -500}));
        scene.key(track, marker, 10, Matrix4d::translation({x, 100, 0}));
        scene.key(track, marker, 100, Matrix4d::translation({x, 100, 0}));
    }
    QvGravityFn job = begun(scene, track);
    EXPECT_TRUE(job.step(1e9));
    Vector3d p, c;
    ASSERT_TRUE(recorded(job, parent, 58, p));
    ASSERT_TRUE(recorded(job, child, 58, c));
    EXPECT_NEAR(p[0], 0.0, 1e-3);
    EXPECT_NEAR(p[2], 0.0, 1e-3);
    // Moving away at first: the release velocity is the keys' 50 units a frame.
    Vector3d early;
    ASSERT_TRUE(recorded(job, child, 11, early));
    EXPECT_GT(early[2], 20.0);
    // Against the parent: 2000 along X. Frames left in application units would have put the target 99 % of 2000
    // physical units off.
    EXPECT_NEAR(c[0] - p[0], 2000.0, 2.0);
    EXPECT_NEAR(c[1] - p[1], 0.0, 2.0);
    EXPECT_NEAR(c[2] - p[2], 0.0, 2.0);
}

namespace {

// The example character's live frames from 0 to the last, hashed frame by frame; with a job, one that owns gravity
// for the whole character begins at frame 5 and simulates a frame between every two live frames.
std::vector<std::uint64_t> liveHashes(bool withJob) {
    Quorvel::Host::Interface& core = *QvGetHostInterface();
    core.setPlaybackRate(60);
    core.setPlaybackRange(0, 40, 0, 40);
    const QvEntity solver = QvSceneCreate(kSolver, "solver", QvNull);
    core.setBoolean(solver, "floorEnabled", true, false);
    core.setInteger(solver, "substeps", 4, false);
    const std::vector<QvEntity> markers = ExampleCharacter::buildCharacter(core, solver, true);
    const QvEntity track = QvSceneCreate(kAnimationTrack, "track", QvNull);
    Scene::assign(track, solver);
    core.setBoolean(track, "gravity", true, false);
    core.setEntity(track, "object", markers.front(), false);
    core.setInteger(track, "gravityStart", 5, false);
    core.setInteger(track, "gravityEnd", 60, false);
    std::vector<std::uint64_t> hashes;
    QvGravityFn job(solver);
    for (int frame = 0; frame <= 30; ++frame) {
        core.setAbsoluteFrame(frame);
        EXPECT_EQ(QvCompute(solver, "startState"), kSuccess);
        if (withJob && frame == 5) {
            EXPECT_EQ(job.add(track), kSuccess);
            EXPECT_EQ(job.begin(), kSuccess);
        }
        if (withJob && frame > 5) {
            EXPECT_FALSE(job.step(0.0));
        }
        const auto sample = QvCurrentSimulationSample(solver);
        QvTest::TrajectoryHash hash;
        for (const QvEntity marker : markers)
            if (const auto found = sample->transforms.find(marker); found != sample->transforms.end())
                hash.add(found->second);
        hashes.push_back(hash.value());
    }
    if (withJob) {
        Vector3d hip;
        EXPECT_TRUE(recorded(job, markers.front(), 30, hip));
    }
    Scene::clear();
    return hashes;
}

} // namespace

TEST(GravityPhysics, TheLiveSolverRecordsTheSamePosesWithAndWithoutAJob) {
    const std::vector<std::uint64_t> alone = liveHashes(false);
    const std::vector<std::uint64_t> beside = liveHashes(true);
    ASSERT_EQ(alone.size(), beside.size());
    for (std::size_t frame = 0; frame < alone.size(); ++frame)
        EXPECT_EQ(alone[frame], beside[frame]) << "frame " << frame;
}

TEST(GravityPhysics, AJobWhoseSolverIsDeletedStopsAndFreesItsWorld) {
    auto scene = std::make_unique<GravityScene>();
    const QvEntity box = scene->marker("box", {0, 100, 0});
    const QvEntity track = scene->track(box, 0, 40);
    QvGravityFn job = begun(*scene, track);
    EXPECT_FALSE(job.step(0.0));
    EXPECT_FALSE(job.step(0.0));
    ASSERT_EQ(job.simulatedFrame(), 2);
    // The whole scene goes: solver, markers, the live world and everything in it.
    scene.reset();
    EXPECT_TRUE(job.step(0.0));
    EXPECT_TRUE(job.isDone());
    EXPECT_EQ(job.simulatedFrame(), 2);
    EXPECT_TRUE(job.step(5.0));
    std::vector<QvEntity> markers;
    std::vector<Matrix4d> matrices;
    EXPECT_EQ(job.getPoses(1, markers, matrices), kSuccess);
    EXPECT_TRUE(markers.empty());
}
