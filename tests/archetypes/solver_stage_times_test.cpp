// The solver's frame step times its stages: each compute is one pass, and each stage of the path it takes is charged
// as often as the frame runs it (the physics frame's push once, its substep stages once per substep), on the
// example character played as a host plays it. A physics frame simulated outside a compute times nothing.
#include "../../examples/example_character.h"

#include "foundation/registry/globals.h"
#include "physics/bullet/bullet_system.h"
#include "records/solver_stage_times.h"

#include "qvtest/core.h"

#include <quorvel/quorvel.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

using Stage = QvSolverStage;

ExampleCharacter::ExampleHost host;
QV_TEST_START_CORE(&host);

constexpr int kSubsteps = 4;

class StageTimesScene : public ::testing::Test {
protected:
    void SetUp() override {
        Quorvel::Host::Interface& core = *QvGetHostInterface();
        core.setPlaybackRate(60);
        core.setPlaybackRange(0, 100, 0, 100);
        solver = QvSceneCreate(kSolver, "timed", QvNull);
        core.setBoolean(solver, "floorEnabled", true, false);
        core.setInteger(solver, "substeps", kSubsteps, false);
        markers = ExampleCharacter::buildCharacter(core, solver, false);
    }
    void TearDown() override {
        for (const QvEntity marker : markers)
            QvSceneDestroy(marker);
        QvSceneDestroy(solver);
    }

    void play(int frame) {
        QvGetHostInterface()->setAbsoluteFrame(frame);
        ASSERT_EQ(QvCompute(solver, "startState"), kSuccess) << "frame " << frame;
    }
    const QvSolverStageTimes& times() const { return QvRegistry.get<QvSolverStageTimes>(solver); }

    QvEntity solver{QvNull};
    std::vector<QvEntity> markers;
};

} // namespace

TEST_F(StageTimesScene, EachStageIsChargedAsOftenAsTheFramesRunIt) {
    constexpr std::uint64_t kStepped = 6;
    for (int frame = 0; frame <= int(kStepped); ++frame)
        play(frame);
    const QvSolverStageTimes& timed = times();
    EXPECT_EQ(timed.passes, kStepped + 1);
    EXPECT_FALSE(timed.open) << "a compute finishes its pass";
    // The start state, then a stepped frame each; the first build of the world belongs to the start state's pass.
    const std::pair<Stage, std::uint64_t> expected[] = {
        {Stage::kTime, kStepped + 1},
        {Stage::kEvaluation, kStepped + 1},
        {Stage::kStartState, 1},
        {Stage::kWorldBuild, kStepped + 1},
        {Stage::kAnimationFetch, kStepped},
        {Stage::kHostReads, kStepped},
        {Stage::kPostProcessing, kStepped},
        {Stage::kPush, kStepped},
        {Stage::kSubstepPushes, kStepped * kSubsteps},
        {Stage::kWorldStep, kStepped * kSubsteps},
        {Stage::kJointForces, kStepped},
        {Stage::kReadBack, kStepped},
        {Stage::kRecording, kStepped},
        {Stage::kCentresOfMass, kStepped},
        {Stage::kRestore, 0},
        {Stage::kBlend, kStepped},
        {Stage::kFrameEnd, kStepped + 1},
    };
    static_assert(std::size(expected) == kQvSolverStageCount, "every stage has its count");
    for (const auto& [stage, runs] : expected)
        EXPECT_EQ(timed.runsOf(stage), runs) << kQvSolverStageNames[std::size_t(stage)];
    // A stepped frame's time lies mostly in the world's steps.
    EXPECT_GT(timed.seconds(Stage::kWorldStep), 0.0);
}

TEST_F(StageTimesScene, GoingBackIsARestoreAndPushesNoPhysicsFrame) {
    for (int frame = 0; frame <= 4; ++frame)
        play(frame);
    const QvSolverStageTimes before = times();
    play(2);
    const QvSolverStageTimes& after = times();
    EXPECT_EQ(after.runsOf(Stage::kRestore), before.runsOf(Stage::kRestore) + 1);
    EXPECT_EQ(after.runsOf(Stage::kPush), before.runsOf(Stage::kPush));
    EXPECT_EQ(after.runsOf(Stage::kWorldStep), before.runsOf(Stage::kWorldStep));
    EXPECT_EQ(after.runsOf(Stage::kBlend), before.runsOf(Stage::kBlend) + 1);
}

TEST_F(StageTimesScene, APhysicsFrameOutsideAComputeTimesNothing) {
    for (int frame = 0; frame <= 2; ++frame)
        play(frame);
    const QvSolverStageTimes before = times();
    ASSERT_EQ(Quorvel::BulletSystem::simulate(solver, 3), kSuccess);
    EXPECT_EQ(times().runs, before.runs);
    EXPECT_EQ(times().nanoseconds, before.nanoseconds);
}
