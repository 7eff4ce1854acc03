// The scene's frame operations reach the sample buffers only through the registration the composition root makes.
// Without it (no record, or a record missing the operation) they refuse with an error that says so, touching no
// buffer, and the entry points over them answer with their failure values instead of crashing.
#include "buffer_world.h"
#include "records/sample_buffer_access_records.h"
#include "scene/bounding_boxes.h"
#include "scene/frames.h"
#include "scene/matrices.h"
#include "scene/scene_entry_points.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Quorvel;
using SceneTest::translation;

namespace {

// One solver with one marker, whose simulation, output and animation buffers each hold a single
// sample with the same translation.
class SampleBufferCalls : public SceneTest::BufferWorld {
protected:
    void SetUp() override {
        BufferWorld::SetUp();
        // A copy, because the tests erase or overwrite the record in the context.
        registered_ = QvGlobals->ctx().get<QvSampleBufferAccess>();
        stage_ = solver("stage");
        marker_ = shaped("marker", stage_);
        SceneTest::fill<QvSimulationBufferComponent>(stage_,
                                                     {SceneTest::transforms({{marker_, translation(1, 2, 3)}})});
        SceneTest::fill<QvOutputBufferComponent>(stage_, {SceneTest::transforms({{marker_, translation(1, 2, 3)}})});
        SceneTest::fill<QvAnimationBufferComponent>(stage_, {SceneTest::transforms({{marker_, translation(1, 2, 3)}})});
    }
    void TearDown() override {
        // Works whether the record was replaced or erased, and comes first so that the rest of the
        // teardown finds the operations registered.
        QvGlobals->ctx().insert_or_assign<QvSampleBufferAccess>(registered_);
        BufferWorld::TearDown();
    }

    QvSampleBufferAccess registered_;
    QvEntity stage_{QvNull};
    QvEntity marker_{QvNull};
};

// Runs six operations under each of two withdrawals, twelve refusals in all. A withdrawal stays in
// force for its whole pass, including the checks after the inner loop.
TEST_F(SampleBufferCalls, WithoutTheRegistrationTheFrameOperationsRefuse) {
    const std::vector<std::pair<const char*, std::function<void()>>> withdrawals{
        {"no record", [] { QvGlobals->ctx().erase<QvSampleBufferAccess>(); }},
        {"a record without the operations",
         [] { QvGlobals->ctx().insert_or_assign<QvSampleBufferAccess>(QvSampleBufferAccess{}); }},
    };
    // All share one signature so that a single loop can drive them, and each ignores the arguments
    // it has no use for.
    const std::vector<std::pair<const char*, std::function<void(QvEntity, QvEntity)>>> operations{
        {"touchCurrentIndex", [](QvEntity, QvEntity scene) { Scene::touchCurrentIndex(4, scene); }},
        {"setCurrentIndex", [](QvEntity, QvEntity scene) { Scene::setCurrentIndex(0, scene); }},
        {"animationMatrix", [](QvEntity e, QvEntity scene) { Scene::animationMatrix(e, scene, nullptr); }},
        {"simulationMatrix", [](QvEntity e, QvEntity scene) { Scene::simulationMatrix(e, scene, nullptr); }},
        {"finalMatrix", [](QvEntity e, QvEntity) { Scene::finalMatrix(e, nullptr); }},
        {"computeBoundingBox", [](QvEntity e, QvEntity) { Scene::computeBoundingBox(e); }},
    };
    for (const auto& [withdrawal, withdraw] : withdrawals) {
        withdraw();
        for (const auto& [name, operation] : operations) {
            SCOPED_TRACE(std::string(withdrawal) + ", " + name);
            try {
                operation(marker_, stage_);
                // Reached only when the operation did not throw. The failure is not fatal, so the
                // remaining operations are still tried.
                ADD_FAILURE() << "no refusal";
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "the core has registered no sample buffer access");
            }
        }
        SCOPED_TRACE(withdrawal);
        // Touching index 4 would have made the buffer longer and moved its touch index, so one
        // sample and index 0 show that the refusal came before any change.
        EXPECT_EQ(QvRegistry.get<QvSimulationBufferComponent>(stage_).size(), 1u);
        EXPECT_EQ(QvRegistry.get<QvSimulationBufferComponent>(stage_).touchIndex, 0u);
        // Starts as the opposite of the expected result, so the check proves that the entry point
        // wrote it. The thrown error is turned into a failure status and a default matrix here.
        QvStatus status = kSuccess;
        EXPECT_EQ(Entry::sceneGetSimulationMatrix(marker_, stage_, &status), Math::Matrix4d{});
        EXPECT_EQ(status, kFailure);
        EXPECT_EQ(Entry::sceneSetCurrentIndex(0, stage_), kFailure);
    }
}

TEST_F(SampleBufferCalls, TheRegisteredOperationsReadTheBuffers) {
    QvStatus status = kFailure;
    EXPECT_TRUE(SceneTest::near(Scene::simulationMatrix(marker_, stage_, &status), translation(1, 2, 3)));
    EXPECT_EQ(status, kSuccess);
    EXPECT_EQ(Scene::touchCurrentIndex(3, stage_), kSuccess);
    // The buffer grows to reach the touched index: from one sample to four, for indices 0 to 3.
    // The output buffer's touch index follows as well.
    EXPECT_EQ(QvRegistry.get<QvSimulationBufferComponent>(stage_).size(), 4u);
    EXPECT_EQ(QvRegistry.get<QvOutputBufferComponent>(stage_).touchIndex, 3u);
}

} // namespace
