// The cluster kind's own computes: the transform state (the rest matrix and piece matrices following the input
// transform, a uniform rescale without cutting the mesh again, any other scale change cutting it again, a zero
// scale ignored), the start state (glue, display and collision-group settings every time, material settings only
// at or before the start frame, scaled per piece by the vertex colours; nothing for a cluster disabled in the user
// interface), which property changes ask for a physics rebuild, and the cluster's piece bodies following "enabled"
// and released before the entity goes.
#include "foundation/registry/globals.h"
#include "physics/bullet/cluster_state.h"
#include "records/change_flags.h"
#include "records/cluster.h"
#include "records/drawable.h"
#include "records/mesh_input.h"
#include "records/transform_records.h"
#include "scene/archetype_registry.h"
#include "scene/creation.h"
#include "scene/destruction.h"
#include "scene/host/host.h"
#include "scene/properties/property.h"
#include "scene/properties/property_block.h"

#include "qvtest/core.h"
#include "qvtest/meshes.h"
#include "qvtest/near.h"
#include "qvtest/physics_scene.h"

#include <quorvel/body_records.h>
#include <quorvel/mesh.h>
#include <quorvel/sample_records.h>

#include <gtest/gtest.h>

#include <numbers>
#include <string>

namespace {

// Drives a single cluster entity as a host would and reads back the records that result. Host
// setters write properties, the fixture's compute() runs the kind's compute on one named state,
// and the tests then look at the entity's components in the registry. The states have an order:
// mesh, then transform, then start, and build() runs the first two. The host and the registry are
// shared by the tests, so the fixture resets the frame and clears the scene around each one. The
// last test adds a bare solver to follow the pieces down to their physics bodies.
QV_TEST_START_CORE();

using namespace Quorvel;
using Math::Matrix4d;
using Math::Vector3d;

Host::Interface& host() {
    return *Host::getInterface();
}

// Two unit cubes, [0, 1]^3 and [5, 6] x [0, 1]^2: two pieces centred at (0.5, 0.5, 0.5) and (5.5, 0.5, 0.5). The
// first cube's vertices are coloured (0.25, 0.5, 1), the second's white.
QvMesh twoCubes() {
    QvMesh mesh;
    QvTest::addCube(mesh, {0, 0, 0}, 1);
    QvTest::addCube(mesh, {5, 0, 0}, 1);
    // Colours are per vertex and in the order the cubes were added. assign() fills entries 0 to 7
    // for the first cube; resize() to 16 keeps those and appends eight white ones for the second.
    mesh.colors.assign(8, QvColor{0.25f, 0.5f, 1.0f, 1.0f});
    mesh.colors.resize(16, QvColor{1.0f, 1.0f, 1.0f, 1.0f});
    return mesh;
}

// Indexed by piece, so the order has to match the order in which the cubes come out as pieces.
const Vector3d kCentroids[] = {{0.5, 0.5, 0.5}, {5.5, 0.5, 0.5}};

// A fresh cluster per test, at frame 0 with the playback range starting at 0. That puts a test at
// the start frame until it moves the frame itself, which decides whether material settings are
// copied.
class ClusterKind : public ::testing::Test {
protected:
    void SetUp() override {
        host().setPlaybackRange(0, 100, 0, 100);
        host().setRelativeFrame(0);
        cluster = Scene::create(kCluster, "cluster");
    }
    void TearDown() override {
        // The host outlives the fixture, so a test that ended at frame 5 must not leave that frame
        // to the next one.
        host().setRelativeFrame(0);
        Scene::clear();
    }

    // Calls the kind directly on one property of this cluster. The test therefore picks the order
    // of the states itself: a state that reads another's result has to be asked for after it.
    QvStatus compute(const char* name) const {
        const QvArchetypeBase* kind = QvGlobals->ctx().get<QvArchetypeRegistry>().get(kCluster);
        return kind->compute(cluster, QvRegistry.get<QvPropertyBlock>(cluster).findProperty(name), &host());
    }
    // For integer properties such as the three states. The cast gives null for a property of
    // another type, and the result is dereferenced at once.
    int value(const char* name) const {
        return dynamic_cast<QvIntegerProperty*>(QvRegistry.get<QvPropertyBlock>(cluster).findProperty(name))->value;
    }
    // The mesh cut into its pieces at the identity, with both mesh-changed flags cleared afterwards.
    void build() const {
        // Mesh and matrix are both written before the first compute, so the pieces are cut with
        // the matrix already at the identity and their scale starts at 1. The function returns
        // void because the ASSERT macros leave it with a plain return.
        host().setMesh(cluster, "inputMesh", twoCubes(), false);
        host().setMatrix(cluster, "inputMatrix", Matrix4d{}, false);
        ASSERT_EQ(compute("meshState"), kSuccess);
        ASSERT_EQ(compute("transformState"), kSuccess);
        ASSERT_EQ(pieces().count, 2u);
        // A new cluster starts with both flags set. Cleared here, a flag found set later was
        // raised by the step under test.
        flags() = QvMeshChangedComponent{false, false};
    }
    // Looked up again on each call, so a test holds no reference of its own across a compute that
    // may replace the contents.
    QvClusterPieces& pieces() const { return QvRegistry.get<QvClusterPieces>(cluster); }
    QvMeshChangedComponent& flags() const { return QvRegistry.get<QvMeshChangedComponent>(cluster); }
    const QvRigidComponent& rigid() const { return QvRegistry.get<QvRigidComponent>(cluster); }

    QvEntity cluster{QvNull};
};

TEST_F(ClusterKind, IsCreatedWithoutPiecesAndAsksForBothRebuilds) {
    // SetUp has just created the cluster and no state has been computed, so these are the values
    // creation alone gives.
    const QvArchetypeBase* kind = QvGlobals->ctx().get<QvArchetypeRegistry>().get(kCluster);
    EXPECT_STREQ(kind->getTypeName(), "kCluster");
    EXPECT_STREQ(kind->getDefinition(), "qvCluster.json");
    EXPECT_EQ(kind->getArchetype(), QvArchetype(0x40000));
    EXPECT_EQ(kind->getIcon(), 0x10012);
    EXPECT_EQ(pieces().count, 0u);
    // Both flags start true, so the first mesh gets its physics and its display built without a
    // change having to be noticed.
    EXPECT_TRUE(flags().value && flags().reserved0);
    EXPECT_EQ(QvRegistry.get<QvDrawableComponent>(cluster).displayType, 3);
    EXPECT_TRUE(QvRegistry.get<QvContactPointList>(cluster).empty());
}

TEST_F(ClusterKind, OnlyItsThreeStatesAreComputed) {
    // A property the kind does not compute answers kIgnored rather than an error, whether it is an
    // output or a plain setting. The start state, the third one computed, has its own tests below.
    EXPECT_EQ(compute("outputMatrix"), kIgnored);
    EXPECT_EQ(compute("friction"), kIgnored);
    EXPECT_EQ(compute("enabled"), kIgnored);
    // No mesh or matrix has been set, yet the two states succeed and go from their default of -1
    // to 0.
    EXPECT_EQ(compute("meshState"), kSuccess);
    EXPECT_EQ(value("meshState"), 0);
    EXPECT_EQ(compute("transformState"), kSuccess);
    EXPECT_EQ(value("transformState"), 0);
}

TEST_F(ClusterKind, MovingTheInputMovesTheRestAndEveryPieceAndSignalsTheAnimatedMatrix) {
    build();
    int updates = 0;
    // Connected after build(), so the updates made while cutting are not counted, and the lambda
    // counts signals for this cluster alone. The connection is released before the checks because
    // the lambda refers to a local variable.
    auto connection = QvRegistry.on_update<QvKinematicComponent>().connect(
        [&updates, this](Ecs::Registry&, QvEntity entity) { updates += entity == cluster; });
    // A quarter turn as well as a move: adding the translation alone would put the second piece at
    // (15.5, 20.5, 30.5), which the check below would reject.
    const Matrix4d placement =
        Matrix4d::translation({10, 20, 30}) * Matrix4d::rotationY(Math::Rad<double>(std::numbers::pi / 2));
    host().setMatrix(cluster, "inputMatrix", placement, false);
    ASSERT_EQ(compute("transformState"), kSuccess);
    connection.release();
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(QvTest::near(QvRegistry.get<QvRestComponent>(cluster).matrix, placement, 1e-12));
    EXPECT_TRUE(QvTest::near(QvRegistry.get<QvKinematicComponent>(cluster).matrix, placement, 1e-12));
    for (std::size_t i = 0; i < 2; ++i) {
        Matrix4d expected = placement;
        // The piece keeps the rotation of the placement, but its origin is the transformed
        // centroid rather than the cluster's origin. Element 3 of the matrix is the translation,
        // with 1 as its last component.
        expected[3] = {placement.transformPoint(kCentroids[i]), 1.0};
        EXPECT_TRUE(QvTest::near(pieces().restMatrices[i], expected, 1e-12)) << i;
        EXPECT_TRUE(QvTest::near(pieces().matrices[i], expected, 1e-12)) << i;
    }
    // A move is no scale change: nothing is cut again or rebuilt.
    EXPECT_FALSE(flags().value || flags().reserved0);
}

TEST_F(ClusterKind, AUniformRescaleKeepsThePiecesAnyOtherScaleCutsThemAgainAndAZeroScaleChangesNothing) {
    // meshScale is what went into the cut mesh and scaleFactor what is applied on top of it;
    // multiplied per axis they give storedScale in the three rows, for example (1, 2, 1) times (1,
    // 1, 1) for the scale that is not uniform.
    struct Case {
        const char* what;
        Vector3d scale;
        Vector3d meshScale;
        Vector3d scaleFactor;
        Vector3d storedScale;
        bool physicsRebuild;
        bool displayRebuild;
    };
    // A uniform scale still asks for the physics, as the bodies change size, but the display keeps
    // its pieces. A cut replaces both.
    const Case cases[] = {
        {"uniform", {2, 2, 2}, {1, 1, 1}, {2, 2, 2}, {2, 2, 2}, true, false},
        {"not uniform", {1, 2, 1}, {1, 2, 1}, {1, 1, 1}, {1, 2, 1}, true, true},
        {"zero", {0, 0, 0}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Also clears the flags the round before has raised; without that the zero case would find
        // them still set.
        build();
        // The scaling is applied before the translation, so the offset of 10 is not scaled with
        // it.
        host().setMatrix(cluster, "inputMatrix", Matrix4d::translation({10, 0, 0}) * Matrix4d::scaling(c.scale), false);
        ASSERT_EQ(compute("transformState"), kSuccess);
        EXPECT_TRUE(QvTest::near(QvRegistry.get<QvScaleComponent>(cluster).value, c.storedScale, 1e-12));
        // Without scale, and for a zero scale the rotation it had (no axis to take one from) with the new place.
        EXPECT_TRUE(
            QvTest::near(QvRegistry.get<QvRestComponent>(cluster).matrix, Matrix4d::translation({10, 0, 0}), 1e-12));
        ASSERT_EQ(pieces().count, 2u);
        EXPECT_TRUE(QvTest::near(pieces().meshScale, c.meshScale, 1e-12));
        EXPECT_TRUE(QvTest::near(pieces().scaleFactor, c.scaleFactor, 1e-12));
        EXPECT_EQ(flags().value, c.physicsRebuild);
        // reserved0 is the request to rebuild the display, next to value for the physics.
        EXPECT_EQ(flags().reserved0, c.displayRebuild);
        // Each piece sits at its centroid in the scaled rest space, whichever way the scale got there.
        for (std::size_t i = 0; i < 2; ++i) {
            // Per axis: at scale 2 the second piece is at (10 + 5.5 * 2, 1, 1) = (21, 1, 1), at
            // scale (1, 2, 1) it is at (15.5, 1, 0.5).
            const Vector3d expected = Vector3d{10, 0, 0} + kCentroids[i] * c.storedScale;
            EXPECT_TRUE(QvTest::near(pieces().restMatrices[i].translation(), expected, 1e-12)) << i;
            EXPECT_TRUE(QvTest::near(pieces().matrices[i].translation(), expected, 1e-12)) << i;
        }
        // Back to scale 1 for the next case.
        host().setMatrix(cluster, "inputMatrix", Matrix4d{}, false);
        ASSERT_EQ(compute("transformState"), kSuccess);
    }
}

TEST_F(ClusterKind, TheStartStateCopiesGlueDisplayAndCollisionGroupEveryTime) {
    build();
    struct Case {
        bool selfCollide;
        std::int32_t group;
    };
    // With self collision off the group comes from the entity, its low 20 bits plus 256: low bits
    // of 3 give 259. With it on, the group is 0.
    const std::int32_t own = std::int32_t(static_cast<std::uint32_t>(cluster) & 0xFFFFFu) + 256;
    // Off first and on second, so the second round also shows that the group goes back to 0
    // instead of keeping the earlier value.
    for (const Case c : {Case{false, own}, Case{true, 0}}) {
        SCOPED_TRACE(c.selfCollide);
        host().setBoolean(cluster, "selfCollide", c.selfCollide, false);
        host().setScalar(cluster, "glueStrength", 4.0, false);
        host().setScalar(cluster, "glueDistance", 0.5, false);
        host().setEnum(cluster, "breakMethod", 1, false);
        host().setBoolean(cluster, "propagateBreakage", false, false);
        host().setBoolean(cluster, "kinematic", true, false);
        host().setScalar(cluster, "hueShift", 90.0, false);
        host().setColor(cluster, "color", QvColor{0.1f, 0.2f, 0.3f, 1.0f}, false);
        auto& colors = QvRegistry.get<QvColorComponent>(cluster);
        // Filled with white here and expected at 0 below, which shows that the compute resets it.
        // The three contact points serve the same purpose for the list.
        colors.reserved2 = QvColor{1, 1, 1, 1};
        QvRegistry.get<QvContactPointList>(cluster).resize(3);
        int updates = 0;
        // Connected after the writes above, so the one update counted is the compute's.
        auto connection = QvRegistry.on_update<QvColorComponent>().connect(
            [&updates, this](Ecs::Registry&, QvEntity entity) { updates += entity == cluster; });
        // Past the start frame: these reach the records all the same.
        host().setRelativeFrame(5);
        ASSERT_EQ(compute("startState"), kSuccess);
        connection.release();
        EXPECT_EQ(value("startState"), 0);
        EXPECT_EQ(rigid().collisionGroup, c.group);
        const auto& glue = QvRegistry.get<QvClusterConstraints>(cluster);
        EXPECT_FLOAT_EQ(glue.glueStrength, 4.0f);
        EXPECT_FLOAT_EQ(glue.glueDistance, 0.5f);
        EXPECT_EQ(glue.breakMethod, 1);
        EXPECT_FALSE(glue.propagateBreakage);
        EXPECT_EQ(glue.selfCollide, c.selfCollide);
        EXPECT_TRUE(rigid().kinematic);
        EXPECT_FLOAT_EQ(pieces().hueShift, 90.0f);
        EXPECT_EQ(updates, 1);
        const QvColorComponent& stored = QvRegistry.get<QvColorComponent>(cluster);
        EXPECT_FLOAT_EQ(stored.value.g, 0.2f);
        EXPECT_FLOAT_EQ(stored.reserved2.r, 0.0f);
        EXPECT_TRUE(QvRegistry.get<QvContactPointList>(cluster).empty());
    }
}

TEST_F(ClusterKind, VertexColoursScaleEachPiecesMaterialAndANegativeStiffnessStaysUnscaled) {
    build();
    struct Case {
        double stiffness;
        // The stiffness expected in pieces 0 and 1. Green scales it: 2.0 * 0.5 = 1.0 for the first
        // piece, 2.0 * 1 for the white one. A scaled -1 would read -0.5, but a negative value is
        // passed on as it is.
        float first;
        float second;
    };
    // The first piece is green 0.5, the second white.
    for (const Case c : {Case{2.0, 1.0f, 2.0f}, Case{-1.0, -1.0f, -1.0f}}) {
        SCOPED_TRACE(c.stiffness);
        host().setScalar(cluster, "contactStiffness", c.stiffness, false);
        host().setScalar(cluster, "friction", 0.6, false);
        host().setScalar(cluster, "contactDampingRatio", 0.8, false);
        host().setScalar(cluster, "restitution", 0.3, false);
        host().setScalar(cluster, "densityCustom", 2.5, false);
        ASSERT_EQ(compute("startState"), kSuccess);
        EXPECT_FLOAT_EQ(pieces().contactStiffness[0], c.first);
        EXPECT_FLOAT_EQ(pieces().contactStiffness[1], c.second);
        // Friction takes the red channel, 0.25 * 0.6 = 0.15. The damping ratio and restitution of
        // the same piece show neither the red nor the green factor.
        EXPECT_FLOAT_EQ(pieces().friction[0], 0.25f * 0.6f);
        EXPECT_FLOAT_EQ(pieces().friction[1], 0.6f);
        EXPECT_FLOAT_EQ(pieces().contactDampingRatio[0], 0.8f);
        EXPECT_FLOAT_EQ(pieces().restitution[0], 0.3f);
        EXPECT_FLOAT_EQ(pieces().density[1], 2.5f);
    }
}

TEST_F(ClusterKind, MaterialSettingsReachTheRecordsOnlyAtOrBeforeTheStartFrame) {
    build();
    // Run at frame 0, this puts the defaults into the records: friction 0.6, collide on, thickness
    // 0.02, combine mode 2.
    ASSERT_EQ(compute("startState"), kSuccess);
    host().setScalar(cluster, "friction", 0.2, false);
    host().setBoolean(cluster, "collide", false, false);
    host().setScalar(cluster, "thickness", 0.5, false);
    host().setEnum(cluster, "contactCombineMode", 3, false);
    host().setRelativeFrame(5);
    ASSERT_EQ(compute("startState"), kSuccess);
    // The properties hold the new values by now, but the records still show the defaults. Piece 1
    // is the white one, so its friction equals the setting.
    EXPECT_FLOAT_EQ(pieces().friction[1], 0.6f);
    EXPECT_TRUE(rigid().collide);
    EXPECT_FLOAT_EQ(rigid().thickness, 0.02f);
    EXPECT_EQ(rigid().contactCombineMode, 2);
    // Nothing is written again: going back to the start frame and computing once more is enough
    // for the waiting values to arrive.
    host().setRelativeFrame(0);
    ASSERT_EQ(compute("startState"), kSuccess);
    EXPECT_FLOAT_EQ(pieces().friction[1], 0.2f);
    EXPECT_FALSE(rigid().collide);
    EXPECT_FLOAT_EQ(rigid().thickness, 0.5f);
    EXPECT_EQ(rigid().contactCombineMode, 3);
}

TEST_F(ClusterKind, ADisabledClusterLeavesItsRecordsAndItsStartStateAsTheyWere) {
    build();
    host().setBoolean(cluster, "enabled", false, false);
    host().setBoolean(cluster, "selfCollide", false, false);
    host().setScalar(cluster, "glueStrength", 7.0, false);
    host().setScalar(cluster, "friction", 0.2, false);
    ASSERT_EQ(compute("startState"), kSuccess);
    // The compute reports success, yet the state keeps its default of -1 where an enabled cluster
    // would get 0.
    EXPECT_EQ(value("startState"), -1);
    EXPECT_EQ(rigid().collisionGroup, QvRigidComponent{}.collisionGroup);
    EXPECT_FLOAT_EQ(QvRegistry.get<QvClusterConstraints>(cluster).glueStrength, 0.0f);
    // No start state has run before this one, so the 0.6 was already in the pieces after build().
    EXPECT_FLOAT_EQ(pieces().friction[1], 0.6f);
}

TEST_F(ClusterKind, SettingsThePhysicsIsBuiltFromAskForARebuildWhenTheyChange) {
    build();
    // A write of a value the property does not hold, whatever its type.
    using Write = void (*)(QvEntity, const char*);
    // 0.5 differs from the defaults of the scalars listed below, as 1 does from those of the two
    // enums; booleans are flipped instead.
    const Write scalar = [](QvEntity e, const char* name) { host().setScalar(e, name, 0.5, false); };
    const Write boolean = [](QvEntity e, const char* name) {
        host().setBoolean(e, name, !host().getBoolean(e, name), false);
    };
    const Write enumeration = [](QvEntity e, const char* name) { host().setEnum(e, name, 1, false); };
    const Write colour = [](QvEntity e, const char* name) { host().setColor(e, name, QvColor{1, 0, 0, 1}, false); };
    const Write matrix = [](QvEntity e, const char* name) {
        host().setMatrix(e, name, Matrix4d::translation({1, 0, 0}), false);
    };
    const Write mesh = [](QvEntity e, const char* name) { host().setMesh(e, name, twoCubes(), false); };
    struct Case {
        const char* name;
        Write write;
        bool rebuild;
    };
    const Case cases[] = {
        {"inputMesh", mesh, true},
        {"inputGeometryMatrix", matrix, true},
        {"glueStrength", scalar, true},
        {"glueDistance", scalar, true},
        {"breakMethod", enumeration, true},
        {"propagateBreakage", boolean, true},
        {"selfCollide", boolean, true},
        {"friction", scalar, true},
        {"contactStiffness", scalar, true},
        {"contactDampingRatio", scalar, true},
        {"restitution", scalar, true},
        {"densityCustom", scalar, true},
        {"thickness", scalar, true},
        {"contactCombineMode", enumeration, true},
        {"contactAccelerationSpring", boolean, true},
        {"collide", boolean, true},
        // What the next start state copies needs no rebuild.
        {"kinematic", boolean, false},
        {"color", colour, false},
        {"hueShift", scalar, false},
    };
    for (const Case& c : cases) {
        // No compute runs between the write and the check, so the flag has to come from the
        // property change itself. The display flag is not reset here: it stays clear from build()
        // on, and a row that raised it would show.
        flags().value = false;
        c.write(cluster, c.name);
        EXPECT_EQ(flags().value, c.rebuild) << c.name;
        // The display is the renderer's to rebuild; none of these asks for it.
        EXPECT_FALSE(flags().reserved0) << c.name;
    }
}

TEST_F(ClusterKind, ItsPieceBodiesFollowEnabledAndAreReleasedBeforeTheEntityGoes) {
    build();
    ASSERT_EQ(compute("startState"), kSuccess);
    QvTest::BareSolver solver;
    solver.rebuild();
    // Comes after the start state and the solver's rebuild, and leaves one actor per piece in the
    // cluster's state.
    cluster::initComponent(cluster, solver.solver);
    const auto& state = QvRegistry.get<ClusterState>(cluster);
    ASSERT_EQ(state.actors.size(), 2u);
    const auto activation = [&state](std::size_t piece) {
        return state.world->slot(state.actors[piece]).body->getActivationState();
    };
    // The write alone has to reach the bodies; no state is computed in between. Turned on again, a
    // body may be in whichever state Bullet gives it except DISABLE_SIMULATION.
    host().setBoolean(cluster, "enabled", false, false);
    EXPECT_EQ(activation(0), DISABLE_SIMULATION);
    EXPECT_EQ(activation(1), DISABLE_SIMULATION);
    host().setBoolean(cluster, "enabled", true, false);
    EXPECT_NE(activation(0), DISABLE_SIMULATION);
    EXPECT_NE(activation(1), DISABLE_SIMULATION);

    // World and slot number are copied first because the cluster's state goes with the entity. The
    // solver, a local of this test, still holds the world afterwards, so the slot can be asked and
    // has to be without a body.
    PhysicsWorld* world = state.world;
    const std::uint32_t slot = state.actors[0];
    ASSERT_EQ(Scene::destroyNow(cluster), kSuccess);
    EXPECT_EQ(world->slot(slot).body, nullptr);
}

} // namespace
