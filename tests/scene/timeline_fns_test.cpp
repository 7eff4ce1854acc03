// The scene time and buffer function sets on a solver with hand-filled buffers: touching far ahead, filling a gap,
// the frame time, the simulated-time queries, the refusals, a pose override, and the buffer view's own touch.
#include "scene/buffer_fn.h"
#include "scene/scene_fn.h"

#include "records/packed_buffer.h"
#include "records/pose_override.h"
#include "records/solver.h"
#include "samples/packing.h"
#include "scene/modes.h"
#include "scene_world.h"

#include <quorvel/host_interface.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Quorvel;
using Math::Matrix4d;

namespace {

// SetUp makes only the solver. Filling the buffers is left to each test, because the frame count
// and the touched index are what the tests vary.
class TimelineFns : public SceneTest::World {
protected:
    void SetUp() override {
        World::SetUp();
        solver = make(kSolver, "solver");
    }
    // Both buffers hold `count` frames of one payload each, kActive, touched at `touched`.
    void fill(std::uint64_t count, std::uint64_t touched) {
        fillOne(QvRegistry.get<QvSimulationBufferComponent>(solver), count, touched);
        fillOne(QvRegistry.get<QvOutputBufferComponent>(solver), count, touched);
    }
    // Each frame gets a payload allocated for it alone, so an equal payload pointer in a test
    // proves that a frame was copied from another one.
    template <class Buffer> void fillOne(Buffer& buffer, std::uint64_t count, std::uint64_t touched) {
        buffer.reset(0, nullptr, QvSampleState::kActive);
        for (std::uint64_t i = 0; i < count; ++i)
            buffer.assign(i, std::make_shared<typename Buffer::PayloadType>(), QvSampleState::kActive);
        // Both indices are written directly, so no touch runs and no gap is filled before the test
        // itself does so.
        buffer.touchIndex = buffer.currentIndex = touched;
    }

    QvEntity solver{QvNull};
};

TEST_F(TimelineFns, TouchingGrowsClampsAndFillsGaps) {
    fill(20, 3);
    QvSceneFn scene(solver);
    auto& simulation = QvRegistry.get<QvSimulationBufferComponent>(solver);
    // Taken before the touch, since the comparisons below need the payloads as they were.
    const auto frame3 = simulation.payload(3);
    const auto frame8 = simulation.payload(8);
    // Going from 3 to 8 leaves frames 4 to 7 as the gap: they take over frame 3's payload and are
    // marked kCopied.
    ASSERT_EQ(scene.touchCurrentIndex(8), kSuccess);
    for (std::uint64_t i = 4; i <= 7; ++i) {
        EXPECT_EQ(simulation.payload(i), frame3) << i;
        EXPECT_EQ(simulation.state(i), QvSampleState::kCopied) << i;
    }
    // The touched frame is not part of the gap and keeps its own payload.
    EXPECT_EQ(simulation.payload(8), frame8);
    EXPECT_EQ(scene.getCurrentIndex(), 8u);

    clearLog();
    // Index 2000000 is cut to 1000000. Frames count from 0, so both buffers must then hold 1000001
    // of them.
    ASSERT_EQ(scene.touchCurrentIndex(2000000), kSuccess);
    EXPECT_EQ(countLines("Huge simulation frame clamped to 1 million"), 1u);
    EXPECT_EQ(simulation.size(), 1000001u);
    EXPECT_EQ(QvRegistry.get<QvOutputBufferComponent>(solver).size(), 1000001u);
    EXPECT_EQ(scene.getCurrentIndex(), 1000000u);
}

TEST_F(TimelineFns, FramesTimesAndRefusals) {
    fill(20, 10);
    QvSceneFn scene(solver);
    QvRegistry.get<QvTimeComponent>(solver).deltaTime = 1.0f / 24.0f;
    ASSERT_EQ(scene.setCurrentFrame(24), kSuccess);
    // The check allows only a few units in the last place of a double. The float nearest 1/24,
    // widened to double and multiplied by 24, gives about 1.00000003 and would fail.
    EXPECT_DOUBLE_EQ(QvRegistry.get<QvTimeComponent>(solver).currentTime, 1.0);

    auto& steps = QvRegistry.get_or_emplace<QvStepsComponent>(solver);
    steps.times = {0.0, 0.5, 1.0};
    steps.scales = {1.0f, 1.0f, 0.5f};
    QvRegistry.get<QvTimeComponent>(solver).simulationFrame = 2;
    // 0.75 lies equally far from 0.5 and 1.0, and the earlier frame wins; 0.8 is nearer to 1.0.
    // Times outside the recorded range give the first or the last frame.
    const std::pair<double, int> nearest[] = {{0.75, 1}, {0.8, 2}, {5.0, 2}, {-1.0, 0}};
    for (const auto& [seconds, frame] : nearest)
        EXPECT_EQ(scene.getSimulationFrameAt(seconds), frame) << seconds;
    // Frame 7 is past the last recorded one, so the time of frame 2 is returned. The range queries
    // below cut -3 to 9 down to 0 to 2, with both ends included.
    EXPECT_DOUBLE_EQ(scene.getSimulationTime(7), 1.0);
    EXPECT_EQ(scene.getSimulationTimes(-3, 9), (std::vector<double>{0.0, 0.5, 1.0}));
    EXPECT_EQ(scene.getSimulationScales(2, 2), (std::vector<float>{0.5f}));
    // The steps still hold three entries, but the queries must stop at the simulation frame: 5.0
    // now gives frame 1, and the third time is left out.
    QvRegistry.get<QvTimeComponent>(solver).simulationFrame = 1;
    EXPECT_EQ(scene.getSimulationFrameAt(5.0), 1);
    EXPECT_EQ(scene.getSimulationTimes(0, 9), (std::vector<double>{0.0, 0.5}));

    // A refused frame must change neither the buffer size nor the stored frame. Setting the frame
    // already held is reported as kIgnored, not as a success.
    const auto sizeBefore = QvRegistry.get<QvSimulationBufferComponent>(solver).size();
    EXPECT_EQ(scene.setSimulationFrame(-1), kFailure);
    EXPECT_EQ(QvRegistry.get<QvSimulationBufferComponent>(solver).size(), sizeBefore);
    EXPECT_EQ(scene.getSimulationFrame(), 1);
    EXPECT_EQ(scene.setSimulationFrame(1), kIgnored);

    // The getter is unsigned, so a negative stored index has to read as 0; converted as it stands,
    // -4 would become a huge frame number.
    QvRegistry.get<QvTimeComponent>(solver).currentIndex = -4;
    EXPECT_EQ(scene.getCurrentIndex(), 0u);

    // With the simulation frame at 9, staging 10 is refused. Staging 5 leaves output frame 10
    // sharing frame 5's payload.
    QvRegistry.get<QvTimeComponent>(solver).simulationFrame = 9;
    EXPECT_EQ(scene.stage(10), kFailure);
    ASSERT_EQ(scene.stage(5), kSuccess);
    const auto& output = QvRegistry.get<QvOutputBufferComponent>(solver);
    EXPECT_EQ(output.payload(10), output.payload(5));
    EXPECT_EQ(output.state(10), QvSampleState::kCopied);
}

TEST_F(TimelineFns, APoseOverrideKeepsTheLastMatrixOfAnEntity) {
    QvSceneFn scene(solver);
    const QvEntity a = make(kMarker, "a");
    const QvEntity b = make(kMarker, "b");
    const Matrix4d m1 = Matrix4d::translation({1, 0, 0});
    const Matrix4d m2 = Matrix4d::translation({2, 0, 0});
    const Matrix4d m3 = Matrix4d::translation({3, 0, 0});
    // Two entities with one matrix are refused, and nothing is stored, which is why the clear that
    // follows has nothing to do.
    EXPECT_EQ(scene.setPoseOverride({a, b}, {m1}), kFailure);
    EXPECT_EQ(scene.clearPoseOverride(), kIgnored);
    // Entity a is listed twice, with m1 and then m3; the later entry wins.
    ASSERT_EQ(scene.setPoseOverride({a, b, a}, {m1, m2, m3}), kSuccess);
    const auto& matrices = QvRegistry.get<QvPoseOverrideComponent>(solver).matrices;
    EXPECT_EQ(matrices.at(a), m3);
    EXPECT_EQ(matrices.at(b), m2);
    // Empty lists are a valid call that removes the component, so no empty override stays behind.
    EXPECT_EQ(scene.setPoseOverride({}, {}), kSuccess);
    EXPECT_EQ(QvRegistry.try_get<QvPoseOverrideComponent>(solver), nullptr);
}

TEST_F(TimelineFns, TheBufferViewTouchesWithoutGrowing) {
    fill(10, 2);
    QvBufferFn view(solver, QvBufferType::kSimulation);
    const auto& simulation = QvRegistry.get<QvSimulationBufferComponent>(solver);
    const auto frame2 = simulation.payload(2);
    // Unlike the scene's touch, which marks the filled frames kCopied, the view's touch leaves
    // frames 3 to 5 kActive.
    ASSERT_EQ(view.touch(6), kSuccess);
    for (std::uint64_t i = 3; i <= 5; ++i) {
        EXPECT_EQ(simulation.payload(i), frame2) << i;
        EXPECT_EQ(view.getSampleState(i), QvSampleState::kActive) << i;
    }
    EXPECT_EQ(view.getCurrentIndex(), 6u);
    EXPECT_EQ(view.getTouchIndex(), 6u);
    const auto frame6 = simulation.payload(6);
    // Index 100 is cut to the last frame, 9, and the size stays 10. The gap is then 7 and 8,
    // filled from frame 6.
    ASSERT_EQ(view.touch(100), kSuccess);
    EXPECT_EQ(view.getTouchIndex(), 9u);
    EXPECT_EQ(view.getSize(), 10u);
    EXPECT_EQ(simulation.payload(8), frame6);
    EXPECT_TRUE(view.isContinuous());
    // One inactive frame is enough to break continuity.
    QvRegistry.get<QvSimulationBufferComponent>(solver).setState(3, QvSampleState::kInactive);
    EXPECT_FALSE(view.isContinuous());
    QvRegistry.get<QvSimulationBufferComponent>(solver).setState(3, static_cast<QvSampleState>(7));
    EXPECT_EQ(view.getSampleState(3), QvSampleState::kInactive);

    // A buffer without frames counts as continuous, but it has no last frame to cut an index to,
    // so touching it fails.
    QvRegistry.get<QvAnimationBufferComponent>(solver).reset(0, nullptr, QvSampleState::kActive);
    QvBufferFn empty(solver, QvBufferType::kAnimation);
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_TRUE(empty.isContinuous());
    EXPECT_EQ(empty.touch(3), kFailure);
    EXPECT_FALSE(QvBufferFn(make(kMarker, "m"), QvBufferType::kOutput).bound());
}

} // namespace
