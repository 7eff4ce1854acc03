// The current-sample getters over a solver's buffers: the frame at the buffer's current index (clamped to the last
// frame) with its state and world matrices, shared and unaffected by later buffer changes.
#include <quorvel/core.h>
#include <quorvel/samples.h>

#include "foundation/registry/globals.h"
#include "records/packed_buffer.h"
#include "samples/packing.h"
#include "scene/creation.h"

#include "qvtest/core.h"

#include <gtest/gtest.h>

namespace {

QV_TEST_START_CORE();

using Quorvel::Math::Matrix4d;

// Packs a frame with a single transform, moved by x along the first axis, so that the x read back
// tells which frame a getter chose.
std::shared_ptr<const QvSimulationPayload> payloadAt(QvEntity entity, double x) {
    QvSimulationSample sample;
    sample.transforms[entity].matrix = Matrix4d::translation({x, 0, 0});
    return Quorvel::Packing::pack(sample, nullptr);
}

TEST(CurrentSample, TheFrameAtTheCurrentIndexClampedToTheLast) {
    const QvEntity solver = Quorvel::Scene::create(kSolver, "bufferedSolver", QvNull);
    const QvEntity marker = Quorvel::Scene::create(kMarker, "bufferedMarker", QvNull);
    // Taken before the solver has a simulation buffer and compared again at the end: filling and
    // resetting that buffer must not change the output sample.
    const auto emptyOutput = QvCurrentOutputSample(solver);

    auto& buffer = QvRegistry.emplace_or_replace<QvSimulationBufferComponent>(solver);
    EXPECT_EQ(QvCurrentSimulationSample(solver), QvCurrentSimulationSample(QvNull)) << "an empty buffer";
    // Frame 0 is at x = 1 and frame 1 at x = 2, with different states, so a frame read from the
    // wrong index shows in both.
    buffer.assign(0, payloadAt(marker, 1.0), QvSampleState::kActive);
    buffer.assign(1, payloadAt(marker, 2.0), QvSampleState::kCopied);

    buffer.currentIndex = 1;
    const auto second = QvCurrentSimulationSample(solver);
    EXPECT_EQ(second->state, QvSampleState::kCopied);
    ASSERT_EQ(second->transforms.count(marker), 1u);
    EXPECT_EQ(second->transforms.at(marker).matrix, Matrix4d::translation({2, 0, 0}));
    // The packed sample never set a previous matrix, so it comes back as the default one.
    EXPECT_EQ(second->transforms.at(marker).previousMatrix, Matrix4d{});

    buffer.currentIndex = 0;
    EXPECT_EQ(QvCurrentSimulationSample(solver)->transforms.at(marker).matrix, Matrix4d::translation({1, 0, 0}));
    // With two frames the last index is 1, so 99 reads frame 1 and gives x = 2.
    buffer.currentIndex = 99;
    EXPECT_EQ(QvCurrentSimulationSample(solver)->transforms.at(marker).matrix, Matrix4d::translation({2, 0, 0}));

    // What a caller holds survives the buffer's changes.
    buffer.reset(0, nullptr, QvSampleState::kInitialised);
    // The sample fetched before the reset still has its transform, although the buffer no longer
    // holds that frame.
    EXPECT_EQ(second->transforms.at(marker).matrix, Matrix4d::translation({2, 0, 0}));
    // The frame is now one with a null payload, which reads as a sample without transforms.
    EXPECT_TRUE(QvCurrentSimulationSample(solver)->transforms.empty());
    EXPECT_EQ(QvCurrentOutputSample(solver), emptyOutput);
}

} // namespace
