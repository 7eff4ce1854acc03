// The tween solver's view of a world: every body but the floor, each shape in the actor's frame and in physics
// lengths, and no view for a solver without a world.
#include "physics/bullet/collision_view.h"

#include "foundation/registry/globals.h"
#include "records/collision_view_records.h"

#include "qvtest/core.h"
#include "qvtest/near.h"
#include "qvtest/physics_scene.h"

#include <gtest/gtest.h>

using namespace Quorvel;
using Math::Matrix4d;
using Math::Vector3d;

QV_TEST_START_CORE();

namespace {

TEST(CollisionView, ListsTheBodiesButTheFloorWithTheirShapesInPhysicsLengths) {
    QvTest::BareSolver scene(true, 0.0f);
    const QvEntity ball = scene.marker(Matrix4d::translation({0, 20, 0}), QvTest::sphereShape(5));
    const QvEntity crate = scene.marker(Matrix4d::translation({30, 10, 0}), QvTest::boxShape(4, 6, 8));
    scene.rebuild();

    QvCollisionView view;
    ASSERT_TRUE(BulletSystem::fillCollisionView(scene.solver, view));
    ASSERT_EQ(view.bodies.size(), 2u);
    for (const QvCollisionBody& body : view.bodies) {
        EXPECT_EQ(body.kind, QvCollisionBodyKind::kDynamic);
        ASSERT_EQ(body.shapeCount, 1u);
        const QvCollisionShape& shape = view.shapes[body.firstShape];
        if (body.entity == ball) {
            EXPECT_TRUE(QvTest::near(body.pose.position, Vector3d(0, 20, 0), 1e-4));
            EXPECT_EQ(shape.kind, QvCollisionShapeKind::kSphere);
            EXPECT_NEAR(shape.radius, 5.0, 1e-4);
        } else {
            EXPECT_EQ(body.entity, crate);
            EXPECT_TRUE(QvTest::near(body.pose.position, Vector3d(30, 10, 0), 1e-4));
            EXPECT_EQ(shape.kind, QvCollisionShapeKind::kBox);
            EXPECT_TRUE(QvTest::near(shape.halfExtents, Vector3d(2, 3, 4), 1e-4));
        }
        // The shape sits at the body's origin: its centre of mass.
        EXPECT_TRUE(QvTest::near(shape.localPose.position, Vector3d(), 1e-4));
    }
}

TEST(CollisionView, ASolverWithoutAWorldHasNoView) {
    QvTest::BareSolver scene;
    QvCollisionView view;
    EXPECT_FALSE(BulletSystem::fillCollisionView(scene.solver, view));
    EXPECT_TRUE(view.bodies.empty());
    EXPECT_NE(QvGlobals->ctx().find<QvCollisionViewProvider>(), nullptr);
}

} // namespace
