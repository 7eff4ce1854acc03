// The current-sample getters over a solver's buffers: the frame at the buffer's current index (clamped to the last
// frame) with its state and world matrices, shared and unaffected by later buffer changes.
#include <quorvel/core.h>
#include <quorvel/samples.h>

#include "samples/packed_buffer.h"
#include "scene/buffer_samples.h"
#include "scene/creation.h"
#include "foundation/registry/globals.h"

#include <gtest/gtest.h>

namespace {

using Quorvel::Math::Matrix4d;

Quorvel::QvPackedBuffer::Frame frameAt(QvEntity entity, double x, QvSampleState state) {
    Quorvel::Scene::BufferSample sample;
    sample.written = 1;
    sample.transforms[entity] = Matrix4d::translation({x, 0, 0});
    return {Quorvel::Scene::makeBufferSample(std::move(sample)), state};
}

TEST(CurrentSample, TheFrameAtTheCurrentIndexClampedToTheLast) {
    ASSERT_EQ(QvInit(nullptr, kIdle), kSuccess);
    const QvEntity solver = Quorvel::Scene::create(kSolver, "bufferedSolver", QvNull);
    const QvEntity marker = Quorvel::Scene::create(kMarker, "bufferedMarker", QvNull);
    const auto emptyOutput = QvCurrentOutputSample(solver);

    auto& buffer = QvRegistry.emplace_or_replace<QvSimulationBufferComponent>(solver);
    EXPECT_EQ(QvCurrentSimulationSample(solver), QvCurrentSimulationSample(QvNull)) << "an empty buffer";
    buffer.frames = {frameAt(marker, 1.0, QvSampleState::kActive), frameAt(marker, 2.0, QvSampleState::kCopied)};

    buffer.currentIndex = 1;
    const auto second = QvCurrentSimulationSample(solver);
    EXPECT_EQ(second->state, QvSampleState::kCopied);
    ASSERT_EQ(second->transforms.count(marker), 1u);
    EXPECT_EQ(second->transforms.at(marker).matrix, Matrix4d::translation({2, 0, 0}));
    EXPECT_EQ(second->transforms.at(marker).previousMatrix, Matrix4d{});

    buffer.currentIndex = 0;
    EXPECT_EQ(QvCurrentSimulationSample(solver)->transforms.at(marker).matrix, Matrix4d::translation({1, 0, 0}));
    buffer.currentIndex = 99;
    EXPECT_EQ(QvCurrentSimulationSample(solver)->transforms.at(marker).matrix, Matrix4d::translation({2, 0, 0}));

    // What a caller holds survives the buffer's changes.
    buffer.frames.clear();
    EXPECT_EQ(second->transforms.at(marker).matrix, Matrix4d::translation({2, 0, 0}));
    EXPECT_TRUE(QvCurrentSimulationSample(solver)->transforms.empty());
    EXPECT_EQ(QvCurrentOutputSample(solver), emptyOutput);

    EXPECT_EQ(QvDestroy(), kSuccess);
}

} // namespace
