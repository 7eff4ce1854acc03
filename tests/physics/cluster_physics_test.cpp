// Breakable clusters in a solver world: the islands of an input mesh become pieces (a lone triangle skipped with its
// warning), glue past the records' index width is left out, two cubes sharing a face are glued, hold when dropped
// gently (from 1 cm, glue strength 10: the joint may carry ten times the pair's weight) and break under a large
// impulse by either method, and a cluster recorded into a sample before the break comes back glued when restored.
// The read-back takes the pieces' poses from their bodies and the broken mask from their joints.
#include "archetypes/cluster/cluster_mesh_state.h"
#include "foundation/registry/globals.h"
#include "physics/bullet/bullet_system.h"
#include "physics/bullet/cluster_breakage.h"
#include "physics/bullet/cluster_state.h"
#include "physics/bullet/cluster_step.h"
#include "physics/cluster_sampling.h"
#include "records/change_flags.h"
#include "records/cluster.h"
#include "records/membership_components.h"
#include "records/mesh_input.h"
#include "records/solver.h"
#include "records/transform_records.h"
#include "scene/archetype_kinds.h"
#include "scene/components/base.h"

#include "qvtest/core.h"
#include "qvtest/golden.h"
#include "qvtest/log_capture.h"
#include "qvtest/meshes.h"
#include "qvtest/physics_scene.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Quorvel;
using Vec = Math::Vector3<double>;

namespace {

QV_TEST_START_CORE(nullptr);

constexpr double kStep = 1.0 / 240.0;

using QvTest::addCube;

QvEntity makeCluster(const QvMesh& mesh, float glue, std::int16_t method) {
    const QvEntity cluster = QvRegistry.create();
    QvRegistry.emplace<QvArchetypeComponent>(cluster, kCluster);
    QvRegistry.emplace<QvEnabledComponent>(cluster);
    QvRegistry.emplace<QvUIEnabledComponent>(cluster);
    QvRegistry.emplace<QvScaleComponent>(cluster);
    QvRegistry.emplace<QvRestComponent>(cluster);
    QvRegistry.emplace<QvInputMeshComponent>(cluster);
    QvRegistry.emplace<QvRigidComponent>(cluster);
    QvRegistry.emplace<QvClusterPieces>(cluster);
    auto& constraints = QvRegistry.emplace<QvClusterConstraints>(cluster);
    constraints.glueStrength = glue;
    constraints.breakMethod = method;
    QvRegistry.emplace<QvMeshChangedComponent>(cluster);
    QvRegistry.emplace<QvContactPointList>(cluster);
    cluster::buildPieces(cluster, mesh, Math::Matrix4<double>{}, nullptr);
    auto& pieces = QvRegistry.get<QvClusterPieces>(cluster);
    for (std::size_t i = 0; i < pieces.count; ++i) {
        pieces.friction[i] = 0.6f;
        pieces.restitution[i] = 0.0f;
        pieces.contactStiffness[i] = -1.0f;
        pieces.density[i] = 1.0f;
    }
    return cluster;
}

struct World {
    QvTest::BareSolver scene{true};
    std::vector<QvEntity> clusters;

    explicit World(QvEntity cluster) : clusters{cluster} {
        QvRegistry.get<QvSolverComponent>(scene.solver).gravity = {0, -982, 0};
        scene.rebuild();
        BulletSystem::setGravity(scene.solver, {0, -982, 0});
        cluster::initComponents(scene.solver, clusters);
    }
    ~World() { cluster::clearComponents(scene.solver); }
    void substeps(int n) {
        for (int i = 0; i < n; ++i) {
            BulletSystem::stepScene(scene.solver, kStep);
            cluster::updateBreakage(scene.solver, kStep, &clusters);
        }
    }
};

QvMesh twoTouchingCubes() {
    QvMesh mesh;
    addCube(mesh, {0, 1, 0}, 10);
    addCube(mesh, {10, 1, 0}, 10);
    return mesh;
}

} // namespace

TEST(ClusterPhysics, IslandsBecomePiecesAndALoneTriangleIsSkippedOnce) {
    QvMesh mesh;
    addCube(mesh, {0, 0, 0}, 1);
    addCube(mesh, {5, 0, 0}, 1);
    const auto base = std::uint32_t(mesh.vertices.size());
    mesh.vertices.insert(mesh.vertices.end(), {{10, 0, 0}, {11, 0, 0}, {10, 1, 0}});
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2});
    QvTest::LogCapture capture;
    const QvEntity cluster = makeCluster(mesh, 0.0f, 0);
    const auto& pieces = QvRegistry.get<QvClusterPieces>(cluster);
    ASSERT_EQ(pieces.count, 2u);
    const std::string warnings = capture.warnings.str();
    const std::string message = "Skipping qvCluster island with fewer than 4 vertices\n";
    EXPECT_NE(warnings.find(message), std::string::npos);
    EXPECT_EQ(warnings.find(message), warnings.rfind(message));
    EXPECT_EQ(pieces.centroids[0], (Vec{0.5, 0.5, 0.5}));
    EXPECT_EQ(pieces.centroids[1], (Vec{5.5, 0.5, 0.5}));
    EXPECT_EQ(pieces.restMatrices[1].translation(), (Vec{5.5, 0.5, 0.5}));
    const auto& flags = QvRegistry.get<QvMeshChangedComponent>(cluster);
    EXPECT_TRUE(flags.value && flags.reserved0);
}

TEST(ClusterPhysics, GlueBeyondTheIndexWidthIsLeftOutWithAWarning) {
    // Pieces past the first 65536 cannot be named by the glue records; they take no part in glue detection.
    QvClusterPieces pieces;
    pieces.count = cluster::kGluePieceLimit + 1;
    pieces.hulls.resize(pieces.count);
    pieces.centroids.resize(pieces.count);
    for (std::size_t i = 0; i < pieces.count; ++i)
        pieces.hulls[i].vertices = {Vec{double(i), 0, 0}};
    // The last piece sits exactly on the one before: without the limit it would be glued to it.
    pieces.hulls.back().vertices = {Vec{double(pieces.count - 2), 0, 0}};
    QvClusterConstraints glue;
    glue.glueStrength = 1.0f;
    glue.glueDistance = 0.0f;
    QvTest::LogCapture capture;
    cluster::buildGlueRecords(QvNull, pieces, glue);
    EXPECT_EQ(glue.count, 0u);
    EXPECT_TRUE(capture.logged("only the first 65536 can be glued"));
}

// Coordinates whose grid cells do not fit in 64 bits, or that are not numbers, cannot be hashed: their piece is left
// out of the glue with a warning, and the well-placed pieces beside it are glued as before.
TEST(ClusterPhysics, APieceBeyondTheGlueGridIsNotGlued) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const double far : {1e30, -1e300, inf, nan}) {
        SCOPED_TRACE(far);
        QvClusterPieces pieces;
        pieces.count = 3;
        pieces.hulls.resize(3);
        pieces.centroids.resize(3);
        pieces.hulls[0].vertices = {Vec{0, 0, 0}, Vec{1, 0, 0}};
        pieces.hulls[1].vertices = {Vec{1, 0, 0}, Vec{2, 0, 0}};
        pieces.hulls[2].vertices = {Vec{2, 0, 0}, Vec{far, far, 0}};
        QvClusterConstraints glue;
        glue.glueStrength = 1.0f;
        glue.glueDistance = 0.01f;
        QvTest::LogCapture capture;
        cluster::buildGlueRecords(QvNull, pieces, glue);
        ASSERT_EQ(glue.count, 1u);
        EXPECT_EQ(glue.firstPieces[0], 0u);
        EXPECT_EQ(glue.secondPieces[0], 1u);
        EXPECT_TRUE(capture.logged("piece 2 lies beyond the glue grid or is not a number")) << capture.lines.str();
    }
}

TEST(ClusterPhysics, CubesSharingAFaceGlueHoldWhenDroppedAndBreakUnderALargeImpulse) {
    struct Case {
        std::int16_t method;
        const char* name;
    } cases[] = {{0, "Force"}, {1, "Impulse"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QvEntity cluster = makeCluster(twoTouchingCubes(), 10.0f, c.method);
        World world(cluster);
        const auto& glue = QvRegistry.get<QvClusterConstraints>(cluster);
        ASSERT_EQ(glue.count, 1u);
        ASSERT_EQ(glue.firstPieces[0], 0u);
        ASSERT_EQ(glue.secondPieces[0], 1u);
        world.substeps(240);
        ASSERT_FALSE(glue.broken[0]);
        const auto& state = QvRegistry.get<ClusterState>(cluster);
        btRigidBody* right = state.world->slot(state.actors[1]).body;
        // The pieces rest on the floor, side by side as built.
        const double gap = double((right->getWorldTransform().getOrigin() -
                                   state.world->slot(state.actors[0]).body->getWorldTransform().getOrigin())
                                      .length()) *
                           kUnitsPerMetre;
        EXPECT_NEAR(gap, 10.0, 0.05);

        QvSimulationSample before;
        cluster::writeToSample(world.scene.solver, before, &world.clusters);
        ASSERT_EQ(before.clusterTransforms.at(cluster).brokenConstraints, std::vector<bool>{false});

        right->activate(true);
        right->applyCentralImpulse(btVector3(0, 0, 50000.0f));
        world.substeps(4);
        EXPECT_TRUE(glue.broken[0]);
        world.substeps(60);
        QvSimulationSample after;
        cluster::writeToSample(world.scene.solver, after, &world.clusters);
        EXPECT_EQ(after.clusterTransforms.at(cluster).brokenConstraints, std::vector<bool>{true});

        cluster::restore(world.scene.solver, before, &world.clusters);
        EXPECT_FALSE(glue.broken[0]);
        const JointSlot& joint = state.world->joint(state.joints[0]);
        EXPECT_TRUE(joint.constraint != nullptr && joint.constraint->isEnabled());
        world.substeps(120);
        EXPECT_FALSE(glue.broken[0]);
        const auto& pieces = QvRegistry.get<QvClusterPieces>(cluster);
        EXPECT_NEAR((pieces.matrices[1].translation() - pieces.matrices[0].translation()).length(), 10.0, 0.05);
    }
}

TEST(ClusterPhysics, TheReadBackTakesPiecePosesAndTheBrokenMaskFromTheWorld) {
    const QvEntity cluster = makeCluster(twoTouchingCubes(), 10.0f, 0);
    World world(cluster);
    world.substeps(24);
    const auto& state = QvRegistry.get<ClusterState>(cluster);
    auto& pieces = QvRegistry.get<QvClusterPieces>(cluster);
    // Falling since the build: the matrices still hold the rest poses until read back.
    ASSERT_EQ(pieces.matrices[0], pieces.restMatrices[0]);
    // A joint switched off from outside counts as broken.
    state.world->joint(state.joints[0]).constraint->setEnabled(false);
    cluster::readBackTransforms(world.scene.solver, &world.clusters);
    for (std::size_t piece = 0; piece < 2; ++piece) {
        const QvTransformComponent body = cluster::sampleActorTransform(*state.world, state.actors[piece], 1.0f);
        EXPECT_EQ(pieces.matrices[piece], body.matrix) << piece;
        EXPECT_LT(pieces.matrices[piece].translation().y(), pieces.restMatrices[piece].translation().y()) << piece;
    }
    EXPECT_EQ(QvRegistry.get<QvClusterConstraints>(cluster).broken, std::vector<bool>{true});
}

// A wall of six glued cubes with a loose one on top, dropped onto the floor: 200 frames of 4 substeps, every piece's
// pose and velocity hashed every 20 frames and held to the committed hashes (qvtest/golden.h).
TEST(ClusterPhysics, GoldenTrajectoryOfAGluedWallDroppedOnTheFloor) {
    QvMesh mesh;
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 2; ++row)
            addCube(mesh, {10.0 * column, 20.0 + 10.0 * row, 0}, 10);
    addCube(mesh, {12, 45, 2}, 10);
    const QvEntity cluster = makeCluster(mesh, 10.0f, 0);
    World world(cluster);
    const auto& state = QvRegistry.get<ClusterState>(cluster);
    ASSERT_EQ(state.actors.size(), 7u);
    std::map<int, std::uint64_t> hashes;
    for (int frame = 0; frame <= 200; ++frame) {
        if (frame > 0)
            world.substeps(4);
        if (frame % 20 != 0)
            continue;
        QvTest::TrajectoryHash hash;
        for (const auto actor : state.actors)
            hash.add(cluster::sampleActorTransform(*state.world, actor, 1.0f));
        hashes[frame] = hash.value();
    }
    QvTest::expectGolden("cluster_wall", hashes);
}
