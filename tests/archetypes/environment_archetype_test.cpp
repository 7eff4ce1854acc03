// The environment kind's compute: the host's contact settings with their clamps, the placement split into a
// descaled rest matrix and a scale that changes only when it differs, and the mesh handed to the cooking.
#include "foundation/registry/globals.h"
#include "records/environment.h"
#include "records/physics_handles.h"
#include "records/transform_records.h"
#include "scene/archetype_registry.h"
#include "scene/creation.h"
#include "scene/destruction.h"
#include "scene/host/host.h"
#include "scene/properties/property.h"
#include "scene/properties/property_block.h"

#include "qvtest/core.h"
#include "qvtest/near.h"

#include <quorvel/body_records.h>
#include <quorvel/mesh.h>

#include <gtest/gtest.h>

namespace {

QV_TEST_START_CORE();

using namespace Quorvel;
using Math::Matrix4d;
using Math::Vector3d;

// Each test writes properties through the host or straight into the block, calls compute() by hand
// with a property name, and then reads the records that the call filled. The entity is created
// afresh for each test and the scene is cleared after it, so the records start from what creation
// gives.
class EnvironmentKind : public ::testing::Test {
protected:
    void SetUp() override { environment = Scene::create(kEnvironment, "ground"); }
    void TearDown() override { Scene::clear(); }

    QvStatus compute(const char* name) const {
        const QvArchetypeBase* kind = QvGlobals->ctx().get<QvArchetypeRegistry>().get(kEnvironment);
        return kind->compute(environment, QvRegistry.get<QvPropertyBlock>(environment).findProperty(name),
                             Host::getInterface());
    }
    // Written straight into the property, as a host answering out of the template's range would give it.
    void setInteger(const char* name, int value) const {
        // The name has to be that of an integer property: for another type the cast gives null and
        // the call on it is undefined.
        dynamic_cast<QvIntegerProperty*>(QvRegistry.get<QvPropertyBlock>(environment).findProperty(name))
            ->setValue(value);
    }
    const QvRigidComponent& rigid() const { return QvRegistry.get<QvRigidComponent>(environment); }

    QvEntity environment{QvNull};
};

// No compute runs here, so these are the records as creation leaves them.
TEST_F(EnvironmentKind, IsCreatedAsAStaticBodyWithoutItsThirdRigidFlag) {
    EXPECT_FALSE(rigid().reserved1);
    EXPECT_TRUE(rigid().collide);
    EXPECT_TRUE(QvRegistry.get<QvEnvironmentUIComponent>(environment).value);
    EXPECT_FALSE(QvRegistry.get<QvCookTriangleMeshComponent>(environment).value);
    EXPECT_TRUE(QvRegistry.all_of<PhysicsBody>(environment));
}

TEST_F(EnvironmentKind, IntegersAreClampedIntoTheirRanges) {
    struct Case {
        int group;
        int iterations;
        std::int32_t storedGroup;
        std::uint32_t storedIterations;
    };
    // Both ends of the range are inclusive: -1 is stored as 0 and 300 as 255, while 0 and 255 pass
    // unchanged. The iterations number is written to the position and the velocity count alike.
    const Case cases[] = {{-1, -1, 0, 0}, {300, 1000, 255, 255}, {7, 0, 7, 0}, {255, 12, 255, 12}};
    for (const Case& c : cases) {
        setInteger("collisionGroup", c.group);
        setInteger("positionIterations", c.iterations);
        setInteger("velocityIterations", c.iterations);
        ASSERT_EQ(compute("startState"), kSuccess);
        EXPECT_EQ(rigid().collisionGroup, c.storedGroup) << c.group;
        EXPECT_EQ(rigid().positionIterations, c.storedIterations) << c.iterations;
        EXPECT_EQ(rigid().velocityIterations, c.storedIterations) << c.iterations;
    }
    EXPECT_FALSE(rigid().useSceneScaleForThickness);
}

TEST_F(EnvironmentKind, ThePlacementGivesADescaledRestMatrixAndAScaleThatChangesOnlyWhenItDiffers) {
    Host::Interface& host = *Host::getInterface();
    // The scaling is applied before the translation, so the offset stays (1, 2, 3) and the compute
    // has to part it from the factor 2.
    const Matrix4d placement = Matrix4d::translation({1, 2, 3}) * Matrix4d::scaling(Vector3d(2, 2, 2));
    host.setMatrix(environment, "inputGeometryMatrix", placement, false);
    int updates = 0;
    // The comparison adds 1 for this entity and 0 for another. The lambda refers to the local
    // counter, so the connection is released before the test returns and TearDown clears the
    // scene.
    auto connection = QvRegistry.on_update<QvScaleComponent>().connect(
        [&updates, this](Ecs::Registry&, QvEntity entity) { updates += entity == environment; });

    ASSERT_EQ(compute("startState"), kSuccess);
    EXPECT_TRUE(QvTest::near(QvRegistry.get<QvRestComponent>(environment).matrix, Matrix4d::translation({1, 2, 3})));
    EXPECT_TRUE(QvTest::near(QvRegistry.get<QvScaleComponent>(environment).value, Vector3d(2, 2, 2)));
    EXPECT_EQ(updates, 1);

    // Friction changes while the placement does not: the new 0.3 shows that the compute did its
    // work, and the count still at 1 that it left the equal scale unwritten.
    host.setScalar(environment, "friction", 0.3, false);
    ASSERT_EQ(compute("startState"), kSuccess);
    EXPECT_EQ(updates, 1);
    EXPECT_FLOAT_EQ(rigid().friction, 0.3f);

    // A flattened x axis differs from the scale of 2, which makes the second update, and its 0 is
    // recorded as 1e-4 so that the absolute scale has no zero.
    host.setMatrix(environment, "inputGeometryMatrix", Matrix4d::scaling(Vector3d(0, 1, 1)), false);
    ASSERT_EQ(compute("startState"), kSuccess);
    connection.release();
    EXPECT_EQ(updates, 2);
    EXPECT_TRUE(QvTest::near(QvRegistry.get<QvScaleComponent>(environment).absolute, Vector3d(1e-4, 1, 1)));
}

TEST_F(EnvironmentKind, TheHostMeshIsKeptAndCooked) {
    QvMesh mesh;
    mesh.vertices = {{0, 0, 0}, {10, 0, 0}, {0, 0, 10}, {10, 0, 10}};
    // Two triangles share the edge between vertices 1 and 2 and form a square of side 10 in the
    // plane y = 0.
    mesh.indices = {0, 1, 2, 1, 3, 2};
    Host::getInterface()->setMesh(environment, "inputGeometry", mesh, false);
    ASSERT_EQ(compute("startState"), kSuccess);
    EXPECT_EQ(QvRegistry.get<QvMeshComponent>(environment).vertices.size(), 4u);
    EXPECT_EQ(QvRegistry.get<QvMeshComponent>(environment).indices.size(), 6u);
    EXPECT_NE(QvRegistry.get<TriangleMesh>(environment).mesh, nullptr);
}

TEST_F(EnvironmentKind, OnlyTheStartStateIsComputed) {
    setInteger("collisionGroup", 9);
    // The 9 is already in the property, yet a compute asked for that property brings nothing in:
    // the record still equals a default-constructed one.
    EXPECT_EQ(compute("collisionGroup"), kIgnored);
    EXPECT_EQ(rigid().collisionGroup, QvRigidComponent{}.collisionGroup);
}

TEST_F(EnvironmentKind, ADisabledEnvironmentKeepsItsSettings) {
    Host::getInterface()->setBoolean(environment, "enabled", false, false);
    setInteger("collisionGroup", 9);
    // Being disabled answers kSuccess rather than kIgnored, so only the untouched record tells
    // that the 9 was not read.
    EXPECT_EQ(compute("startState"), kSuccess);
    EXPECT_EQ(rigid().collisionGroup, QvRigidComponent{}.collisionGroup);
}

} // namespace
