// The current-sample getters, the final matrix and animation evaluation through the shared library alone, on a core
// started once for the whole suite.
#include "api_fixture.h"

#include <quorvel/quorvel.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Quorvel::Math::Matrix4d;

using QvApiTest::host;

QV_TEST_START_CORE();

// Makes a new mixed set on every call: the null handle, a stale form of a marker's handle, an
// arbitrary number, a live marker and a removed solver. The marker still exists, so callers may
// only expect what holds for anything that is not a usable solver.
std::vector<QvEntity> oddHandles() {
    const QvEntity marker = host().create(kMarker, "sampledMarker", QvNull);
    const QvEntity removed = host().create(kSolver, "removedSolver", QvNull);
    EXPECT_EQ(host().remove(removed), kSuccess);
    return {QvNull, QvApiTest::stale(marker), static_cast<QvEntity>(0x000abcdeu), marker, removed};
}

TEST(PublicSamples, EveryMissingSampleIsTheOneSharedEmptySample) {
    const QvEntity solver = host().create(kSolver, "sampledSolver", QvNull);
    ASSERT_NE(solver, QvNull);
    const auto simulation = QvCurrentSimulationSample(solver);
    const auto animation = QvCurrentAnimationSample(solver);
    const auto output = QvCurrentOutputSample(solver);
    ASSERT_TRUE(simulation && animation && output);
    EXPECT_EQ(simulation->state, QvSampleState::kInitialised);
    EXPECT_TRUE(simulation->transforms.empty());
    EXPECT_TRUE(animation->transforms.empty());
    EXPECT_TRUE(output->transforms.empty());

    // The solver joins the odd handles so that asking twice for the same one must also give the
    // same object.
    std::vector<QvEntity> handles = oddHandles();
    handles.push_back(solver);
    for (const QvEntity entity : handles) {
        // Pointers are compared here, not contents, so an equal but separate empty sample would
        // fail.
        EXPECT_EQ(QvCurrentSimulationSample(entity), simulation);
        EXPECT_EQ(QvCurrentAnimationSample(entity), animation);
        EXPECT_EQ(QvCurrentOutputSample(entity), output);
    }
}

TEST(PublicSamples, FinalMatrixOfBadHandlesIsTheIdentity) {
    QvStatus status = kSuccess;
    EXPECT_EQ(QvRigidOutputMatrix(QvNull, &status), Matrix4d{});
    EXPECT_EQ(status, kInvalid);
    for (const QvEntity entity : oddHandles()) {
        // Reset on each pass, otherwise a call that never wrote the status would pass on the
        // previous failure.
        status = kSuccess;
        EXPECT_EQ(QvRigidOutputMatrix(entity, &status), Matrix4d{});
        EXPECT_NE(status, kSuccess);
        // The status pointer is optional, and the answer without it is the same.
        EXPECT_EQ(QvRigidOutputMatrix(entity, nullptr), Matrix4d{});
    }
}

TEST(PublicSamples, AnimationEvaluationReplacesBothVectors) {
    const QvEntity solver = host().create(kSolver, "evaluatedSolver", QvNull);
    // Three entities and five matrices go in, so stale content or a mere resize to a common length
    // would show.
    std::vector<QvEntity> entities{solver, QvNull, solver};
    std::vector<Matrix4d> matrices(5, Matrix4d::translation({1, 2, 3}));
    // A new solver's animation buffer holds no frame yet.
    EXPECT_EQ(QvAnimationEvaluate(solver, 1, entities, matrices), kUninitialised);
    EXPECT_TRUE(entities.empty());
    EXPECT_TRUE(matrices.empty());

    for (const QvEntity entity : oddHandles()) {
        // The previous pass emptied both vectors, so they are refilled, again with unequal
        // lengths.
        entities.assign(2, solver);
        matrices.assign(7, Matrix4d{});
        // A handle that is no usable solver answers kFailure, while the valid solver without
        // frames above answers kUninitialised. The vectors are emptied in both cases.
        EXPECT_EQ(QvAnimationEvaluate(entity, 1, entities, matrices), kFailure);
        EXPECT_TRUE(entities.empty());
        EXPECT_TRUE(matrices.empty());
    }
}

} // namespace
