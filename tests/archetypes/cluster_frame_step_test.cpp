// A breakable cluster in a solver scene, stepped by the solver's frame as a host drives it (the host moves its time,
// then pulls the solver's "startState"): every stepped frame records the pieces' poses and broken mask into its
// simulation sample and its output, and going back to the frame before a break brings the glued cluster back and
// steps again exactly as the first time.
#include "foundation/registry/globals.h"
#include "physics/bullet/cluster_state.h"
#include "physics/bullet/cluster_step.h"
#include "records/cluster.h"
#include "records/packed_buffer.h"
#include "scene/compute.h"
#include "scene/connections.h"
#include "scene/creation.h"
#include "scene/current_scene.h"
#include "scene/destruction.h"
#include "scene/host/host.h"

#include "qvtest/clock_host.h"
#include "qvtest/core.h"
#include "qvtest/meshes.h"

#include <quorvel/host_interface.h>
#include <quorvel/sample_records.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Quorvel;
using Math::Matrix4d;
using Math::Vector3d;

// Steps a solver with one glued cluster through successive frames and compares three views of the
// pieces: the simulation sample, the output sample and the live Bullet bodies. computeAt() moves
// the shared clock and pulls the solver, after which simulated() and output() read what was stored
// for that frame. The bodies are reached through the cluster's state, so a frame has to be
// computed before body() or knock() is used. The mesh is set before frame 0, and the frames then
// follow one by one except for the single jump back.
QvTest::ClockHost& host() {
    return QvTest::clockHost();
}

// The core is given the same clock host the tests drive, so the frame set in computeAt() is the
// one the solver works with.
QV_TEST_START_CORE(&host());

// Two 10 cm cubes sharing a face, glued, their undersides `height` above the floor.
QvMesh gluedCubes(double height) {
    // The cubes span x from 0 to 10 and from 10 to 20, so their centres are 10 apart, at a height
    // of `height` + 5.
    QvMesh mesh;
    QvTest::addCube(mesh, {0, height, 0}, 10);
    QvTest::addCube(mesh, {10, height, 0}, 10);
    return mesh;
}

class ClusterFrameStep : public ::testing::Test {
protected:
    // The solver comes first because the cluster is assigned to it. If the assignment fails, the
    // ASSERT ends SetUp and the test body is skipped.
    void SetUp() override {
        host().setPlaybackRate(60);
        host().setPlaybackRange(0, 300, 0, 300);
        solver = Scene::create(kSolver, "solver");
        host().setBoolean(solver, "floorEnabled", true, false);
        host().setInteger(solver, "substeps", 4, false);
        cluster = Scene::create(kCluster, "cluster");
        ASSERT_EQ(Scene::assign(cluster, solver), kSuccess);
        // The default strength is 0; the glue has to hold until the knock.
        host().setScalar(cluster, "glueStrength", 10.0, false);
        Scene::setCurrentScene(solver);
    }
    void TearDown() override { Scene::clear(); }

    void computeAt(int frame) const {
        // The time is set before the pull, as the solver steps to the frame the host is at.
        host().setAbsoluteFrame(frame);
        ASSERT_EQ(Scene::compute(solver, "startState"), kSuccess) << frame;
    }
    // Returns a copy, so a sample kept from the first run is untouched when the same frame is
    // stepped again. A frame without this cluster gives an empty sample, which the size checks
    // catch; the frame itself must have been recorded.
    QvClusterTransformSample simulated(int frame) const {
        const auto sample = QvRegistry.get<QvSimulationBufferComponent>(solver).at(std::uint64_t(frame));
        const auto found = sample->clusterTransforms.find(cluster);
        return found != sample->clusterTransforms.end() ? found->second : QvClusterTransformSample{};
    }
    QvClusterTransformSample output(int frame) const {
        const auto sample = QvRegistry.get<QvOutputBufferComponent>(solver).at(std::uint64_t(frame));
        const auto found = sample->clusterTransforms.find(cluster);
        return found != sample->clusterTransforms.end() ? found->second : QvClusterTransformSample{};
    }
    const ClusterState& state() const { return QvRegistry.get<ClusterState>(cluster); }
    btRigidBody& body(std::size_t piece) const { return *state().world->slot(state().actors[piece]).body; }
    // Sideways, a velocity change of 5 m/s on the second piece: far more than its glue holds in a substep.
    void knock() const {
        btRigidBody& right = body(1);
        // An impulse does not wake a sleeping body in Bullet, so it is activated first. Dividing
        // by the inverse mass makes the velocity change 5 whatever the mass: at 2 kg the impulse
        // is 10.
        right.activate(true);
        right.applyCentralImpulse(btVector3(0, 0, 5.0f / right.getInvMass()));
    }

    QvEntity solver{QvNull};
    QvEntity cluster{QvNull};
};

TEST_F(ClusterFrameStep, EverySteppedFrameRecordsThePiecesWhereTheBodiesAre) {
    // High enough to keep falling: at 9.81 m/s² ten frames of 1/60 s take the cubes down about 14
    // cm of the 20.
    host().setMesh(cluster, "inputMesh", gluedCubes(20.0), false);
    computeAt(0);
    ASSERT_EQ(simulated(0).pieceTransforms.size(), 2u);
    double previous = simulated(0).pieceTransforms[0].matrix.translation().y();
    // Underside at 20 plus half the edge of 10.
    EXPECT_NEAR(previous, 25.0, 1e-9);
    for (int frame = 1; frame <= 10; ++frame) {
        computeAt(frame);
        const QvClusterTransformSample recorded = simulated(frame);
        ASSERT_EQ(recorded.pieceTransforms.size(), 2u) << frame;
        // Two pieces share one glue joint, so the mask has one entry, and false means it still
        // holds.
        EXPECT_EQ(recorded.brokenConstraints, std::vector<bool>{false}) << frame;
        // Falling: each frame lower than the one before, as the bodies are.
        const double y = recorded.pieceTransforms[0].matrix.translation().y();
        EXPECT_LT(y, previous) << frame;
        previous = y;
        for (std::size_t piece = 0; piece < 2; ++piece) {
            const QvTransformComponent pose =
                cluster::sampleActorTransform(*state().world, state().actors[piece], 1.0f);
            const Vector3d apart = recorded.pieceTransforms[piece].matrix.translation() - pose.matrix.translation();
            EXPECT_LT(apart.length(), 1e-3) << frame << " piece " << piece;
            EXPECT_LT((recorded.pieceTransforms[piece].linearVelocity - pose.linearVelocity).length(), 1e-3);
            // The output must equal the sample exactly, while the comparison with the bodies above
            // allows 1e-3.
            EXPECT_EQ(output(frame).pieceTransforms[piece].matrix, recorded.pieceTransforms[piece].matrix);
        }
        EXPECT_LT(recorded.pieceTransforms[0].linearVelocity.y(), 0.0) << frame;
    }
}

TEST_F(ClusterFrameStep, GoingBackToTheFrameBeforeABreakRestoresTheGlueAndStepsAgainAsTheFirstTime) {
    host().setMesh(cluster, "inputMesh", gluedCubes(0.5), false);
    // The first frame stepped with the knock. It is applied once frame 19 has been recorded, so
    // that sample still shows the glued cluster.
    constexpr int kBreak = 20;
    constexpr int kLast = 45;
    std::vector<QvClusterTransformSample> first;
    for (int frame = 0; frame <= kLast; ++frame) {
        computeAt(frame);
        first.push_back(simulated(frame));
        if (frame == kBreak - 1)
            knock();
    }
    // Checked before going back: without a break between frames 19 and 45 the rest of the test
    // would prove nothing.
    ASSERT_EQ(first[kBreak - 1].brokenConstraints, std::vector<bool>{false});
    ASSERT_EQ(first[kLast].brokenConstraints, std::vector<bool>{true});
    // Apart: the knocked piece slid away from its neighbour.
    const auto gap = [](const QvClusterTransformSample& s) {
        return (s.pieceTransforms[1].matrix.translation() - s.pieceTransforms[0].matrix.translation()).length();
    };
    ASSERT_NEAR(gap(first[kBreak - 1]), 10.0, 0.05);
    ASSERT_GT(gap(first[kLast]), 20.0);

    // One jump from 45 to 19, with no frames computed in between.
    computeAt(kBreak - 1);
    const auto& glue = QvRegistry.get<QvClusterConstraints>(cluster);
    EXPECT_EQ(glue.broken, std::vector<bool>{false});
    ASSERT_EQ(state().joints.size(), 1u);
    const JointSlot& joint = state().world->joint(state().joints[0]);
    // The joint has to be active in the world again, not just marked unbroken in the record.
    EXPECT_TRUE(joint.constraint != nullptr && joint.constraint->isEnabled());
    const auto& pieces = QvRegistry.get<QvClusterPieces>(cluster);
    for (std::size_t piece = 0; piece < 2; ++piece)
        EXPECT_EQ(pieces.matrices[piece], first[kBreak - 1].pieceTransforms[piece].matrix) << piece;

    // The knock came from the test and is in no sample, so it is repeated at the same point as in
    // the first run.
    knock();
    for (int frame = kBreak; frame <= kLast; ++frame) {
        computeAt(frame);
        const QvClusterTransformSample again = simulated(frame);
        EXPECT_EQ(again.brokenConstraints, first[std::size_t(frame)].brokenConstraints) << frame;
        ASSERT_EQ(again.pieceTransforms.size(), 2u) << frame;
        for (std::size_t piece = 0; piece < 2; ++piece) {
            // Compared without a tolerance: state left over from the first run, such as cached
            // contact impulses, could shift a pose slightly and would fail here.
            EXPECT_EQ(again.pieceTransforms[piece].matrix, first[std::size_t(frame)].pieceTransforms[piece].matrix)
                << frame << " piece " << piece;
            EXPECT_EQ(again.pieceTransforms[piece].linearVelocity,
                      first[std::size_t(frame)].pieceTransforms[piece].linearVelocity)
                << frame << " piece " << piece;
        }
    }
}

} // namespace
