// The frame step on a started core: bodies fall with gravity's acceleration and come to rest on a scaled, Z-up
// floor; a frame restored and stepped again repeats the first run bit for bit; restore in animate mode leaves
// bodies at rest; collisions come back when the contact stiffness turns positive again; constraint-force records
// without torque have a zero normal; values that are not finite never reach the world or a sample; ray casts,
// scene bounds and live mode's overrides.
#include "foundation/context_records.h"
#include "foundation/registry/globals.h"
#include "physics/bullet/bullet_system.h"
#include "physics/bullet/finite_checks.h"
#include "physics/bullet/physics_world.h"
#include "physics/bullet/read_back.h"
#include "physics/bullet/scene_queries.h"
#include "physics/physics_system.h"
#include "records/marker_settings.h"
#include "records/packed_buffer.h"
#include "records/physics_handles.h"
#include "records/physics_records.h"
#include "records/solver.h"
#include "scene/components/base.h"
#include "scene/modes.h"

#include "qvtest/core.h"
#include "qvtest/physics_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace Quorvel;
using Math::Matrix4d;
using Math::Vector3d;

namespace {

QV_TEST_START_CORE();

Matrix4d at(double x, double y, double z) {
    return Matrix4d::translation({x, y, z});
}

// Finds the slot through the PhysicsBody handle on the entity, so it is for use after
// scene.rebuild(), as in all the tests below. The reference points into the world and gives direct
// access to the Bullet body.
BodySlot& slotOf(QvEntity entity) {
    const PhysicsBody& handle = QvRegistry.get<PhysicsBody>(entity);
    return handle.world->slot(handle.slot);
}

// Damping is zero so that free fall follows the closed form exactly enough to compare. The
// negative stiffness leaves collisions on, whereas a stiffness of 0 turns them off.
QvRigidComponent rigidContacts() {
    QvRigidComponent rigid;
    rigid.contactStiffness = -1.0f;
    rigid.linearDamping = 0.0f;
    rigid.angularDamping = 0.0f;
    return rigid;
}

// A marker whose rigid record also goes into the animation, so that every frame pushes it.
QvEntity body(QvTest::BareSolver& scene, const Matrix4d& rest, const QvGeometryDescriptionComponent& shape,
              const QvRigidComponent& rigid = rigidContacts()) {
    // The rigid record is stored twice, on the marker and in the animation. A test that changes
    // the animated copy after the rebuild has to call scene.storeAnimation() before the next step.
    const QvEntity marker = scene.marker(rest, shape, rigid);
    scene.animation.rigids[marker] = rigid;
    return marker;
}

// The value is in physical units per second squared, along Y. Bullet's own world holds lengths a
// hundred times smaller, which is why tests that read a btRigidBody directly multiply by 100.
void withGravity(QvTest::BareSolver& scene) {
    QvRegistry.get<QvSolverComponent>(scene.solver).gravity = {0.0, -982.0, 0.0};
}

// Z up for the test's lifetime.
struct ZUp {
    // Declare this before the scene: the scene is then built with Z up, and it is destroyed before
    // the default axes return, since locals go in reverse order.
    ZUp() { QvGlobals->ctx().insert_or_assign<QvUpAxisIndex>(QvUpAxisIndex{0, 2, 1}); }
    ~ZUp() { QvGlobals->ctx().insert_or_assign<QvUpAxisIndex>(QvUpAxisIndex{}); }
};

// Switches to animate mode for one scope. The earlier mode is read before the new one is set and
// comes back on every way out, including the early return of a failed ASSERT.
struct AnimateMode {
    AnimateMode() : previous(Scene::getMode()) { Scene::setMode(kAnimateMode); }
    ~AnimateMode() { Scene::setMode(previous); }
    QvMode previous;
};

// Walks all recorded transforms, not just those of the bodies a test names, so a bad value that
// spreads to a neighbour is caught too.
bool allFinite(const QvSimulationSample& sample) {
    for (const auto& [entity, record] : sample.transforms) {
        if (!isFinite(record.matrix) || !isFinite(record.linearVelocity) || !isFinite(record.angularVelocity))
            return false;
        for (const float bound : record.motionExtras)
            if (!std::isfinite(bound))
                return false;
    }
    return true;
}

} // namespace

TEST(BackendFrameStep, ASphereFallsWithGravityAndRestsOnAScaledZUpFloor) {
    const ZUp up;
    // Scene units: a floor at 10, a sphere of radius 100 dropped from 1000; a scene unit is 0.01 physical units.
    QvTest::BareSolver scene(true, 10.0f);
    // Poses and sizes are in scene units, while gravity and recorded velocities stay in physical
    // units. With a scale of 0.01 the sphere's radius of 100 is one physical unit, and a fall must
    // be divided by 0.01 to compare it with the pose.
    auto& settings = QvRegistry.get<QvSolverComponent>(scene.solver);
    settings.sceneScale = 0.01f;
    settings.gravity = {0.0, 0.0, -982.0};
    const QvEntity sphere = body(scene, at(0, 0, 1000), QvTest::sphereShape(100));
    scene.rebuild();
    BulletSystem::updateInitialState(scene.solver);

    // Bullet integrates velocity first: after n substeps of h the body has fallen g h^2 n (n + 1) / 2.
    const double h = 1.0 / 24.0 / 4.0;
    // After frame 1, n = 4 and h = 1/96, so the sphere has fallen 1.0655 physical or 106.55 scene
    // units, to about 893.4. After frame 2 it is 383.6 units down. The surface meets the floor
    // after 890 units, during frame 4, so the formula is compared only while the sphere is clearly
    // in the air.
    for (int frame = 1; frame <= 2; ++frame) {
        scene.step(frame);
        const QvTransformComponent record = scene.simulated(sphere, frame);
        const double n = 4.0 * frame;
        const double fallen = 982.0 * h * h * n * (n + 1.0) / 2.0 / 0.01;
        EXPECT_NEAR(record.matrix.translation()[2], 1000.0 - fallen, 1e-3 * fallen) << "frame " << frame;
        EXPECT_NEAR(record.linearVelocity[2], -982.0 * h * n, 1e-4 * 982.0 * h * n) << "physical units per second";
        EXPECT_NEAR(record.matrix.translation()[0], 0.0, 1e-9);
    }
    // Three seconds in all, enough for the sphere to land and lose its speed. The last sample must
    // then show it one radius above the floor, at 110.
    for (int frame = 3; frame <= 72; ++frame)
        scene.step(frame);
    const QvTransformComponent rest = scene.simulated(sphere, 72);
    EXPECT_NEAR(rest.matrix.translation()[2], 10.0 + 100.0, 0.05);
    EXPECT_NEAR(rest.linearVelocity[2], 0.0, 1e-2);
    const auto sample = QvRegistry.get<QvSimulationBufferComponent>(scene.solver).at(72);
    // Asserted, not expected, because front() on an empty list below would be undefined.
    ASSERT_FALSE(sample->contacts.at(sphere).empty());
    EXPECT_EQ(sample->contacts.at(sphere).front().flags, 9u) << "a contact with the floor";
    EXPECT_FALSE(sample->rigidStates.at(sphere).kinematic);
    // Its recorded world bounds: the sphere widened by 1.01, in scene units.
    EXPECT_NEAR(rest.motionExtras[2], 110.0f - 101.0f, 0.1f);
    // Entry 2 is the lower and entry 5 the upper bound along z. They come out as 9 and 211, so the
    // widened box reaches slightly below the floor at 10.
    EXPECT_NEAR(rest.motionExtras[5], 110.0f + 101.0f, 0.1f);
}

TEST(BackendFrameStep, RestoringFrameTenAndSteppingToTwentyRepeatsTheFirstRunBitForBit) {
    QvTest::BareSolver scene(true);
    withGravity(scene);
    // One body already resting at frame 10, one landing between 10 and 20, one tumbling box, far apart.
    QvRigidComponent rigid;
    // Only the stiffness is set here. Unlike rigidContacts(), this record keeps the default
    // damping, so the repeated run has to reproduce that as well.
    rigid.contactStiffness = -1.0f;
    // The axis (0.6, 0, 0.8) has length 1, as a rotation quaternion needs, and lies along no box
    // edge, so the box lands on a corner or edge and tumbles.
    const Matrix4d tilted = Matrix4d::from(
        Math::Quaternion<double>::rotation(Math::Deg<double>(30.0), {0.6, 0.0, 0.8}).toMatrix(), {-100, 60, 20});
    // The first box is 10 high and starts at 6, just 1 above the floor. The sphere has 145 to
    // fall, about 0.54 s or 13 frames, so it lands inside the repeated stretch. The order matters:
    // index 1 is read as the sphere below.
    const std::vector<QvEntity> bodies{
        body(scene, at(0, 6, 0), QvTest::boxShape(10, 10, 10), rigid),
        body(scene, at(100, 150, 0), QvTest::sphereShape(5), rigid),
        body(scene, tilted, QvTest::boxShape(20, 5, 10), rigid),
    };
    scene.rebuild();
    BulletSystem::updateInitialState(scene.solver);
    // What each body carries over the boundary after frame 10: its pose and velocities, bit for bit.
    struct Carried {
        btTransform pose;
        btVector3 linear, angular;
    };
    // Copied from the Bullet bodies themselves, not from the samples, because a recorded pose has
    // been converted to scene units and would not show a bit lost in the way back.
    std::vector<Carried> carried;
    for (int frame = 1; frame <= 20; ++frame) {
        scene.step(frame);
        if (frame != 10)
            continue;
        for (const QvEntity entity : bodies) {
            const btRigidBody& b = *slotOf(entity).body;
            carried.push_back({b.getWorldTransform(), b.getLinearVelocity(), b.getAngularVelocity()});
        }
    }
    // Copied out before the restore, since stepping again records frames 11 to 20 anew. The order
    // is frame first, then body, so first[1] is the sphere at frame 11.
    std::vector<QvTransformComponent> first;
    for (int frame = 11; frame <= 20; ++frame)
        for (const QvEntity entity : bodies)
            first.push_back(scene.simulated(entity, frame));
    // These two checks make sure there is motion to repeat. With all bodies at rest by frame 10, a
    // restore that lost the velocities would still pass.
    ASSERT_GT(std::abs(first[1].linearVelocity[1]), 100.0) << "the sphere still falls at frame 11";
    ASSERT_LT(scene.simulated(bodies[1], 10).matrix.translation()[1], 150.0);

    BulletSystem::restore(scene.solver, 10);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const btRigidBody& b = *slotOf(bodies[i]).body;
        // A tolerance would hide the error that matters here: a difference in the last bit at
        // frame 10 can change a contact and grow over the next ten frames. memcmp also compares
        // the unused fourth component of each btVector3.
        EXPECT_EQ(std::memcmp(&carried[i].pose, &b.getWorldTransform(), sizeof(btTransform)), 0) << "body " << i;
        EXPECT_EQ(std::memcmp(&carried[i].linear, &b.getLinearVelocity(), sizeof(btVector3)), 0) << "body " << i;
        EXPECT_EQ(std::memcmp(&carried[i].angular, &b.getAngularVelocity(), sizeof(btVector3)), 0) << "body " << i;
    }
    for (int frame = 11; frame <= 20; ++frame)
        scene.step(frame);
    // Counts through the saved records, so the two loops must nest in the same order as those that
    // filled them.
    std::size_t k = 0;
    for (int frame = 11; frame <= 20; ++frame)
        for (const QvEntity entity : bodies) {
            const QvTransformComponent again = scene.simulated(entity, frame);
            EXPECT_EQ(std::memcmp(&again.matrix, &first[k].matrix, sizeof again.matrix), 0) << "frame " << frame;
            EXPECT_EQ(std::memcmp(&again.linearVelocity, &first[k].linearVelocity, sizeof again.linearVelocity), 0);
            EXPECT_EQ(std::memcmp(&again.angularVelocity, &first[k].angularVelocity, sizeof again.angularVelocity), 0);
            ++k;
        }
}

// Going back to the start and simulating again records what a first run from that start records: nothing of the
// abandoned run's later frames carries over, not even the records of a marker the new run no longer simulates.
TEST(BackendFrameStep, FramesRecordedAgainAfterGoingBackCarryNothingOfTheAbandonedRun) {
    QvTest::BareSolver scene(true);
    withGravity(scene);
    const QvEntity kept = body(scene, at(0, 50, 0), QvTest::sphereShape(5));
    const QvEntity dropped = body(scene, at(100, 80, 0), QvTest::boxShape(10, 10, 10));
    scene.rebuild();
    BulletSystem::updateInitialState(scene.solver);
    auto& buffer = QvRegistry.get<QvSimulationBufferComponent>(scene.solver);
    // Both runs go through the same steps, so a difference in the kept sphere can only come from
    // what the restore left behind.
    auto run = [&] {
        for (int frame = 1; frame <= 6; ++frame) {
            scene.step(frame);
            buffer.touch(std::uint64_t(frame));
        }
    };
    run();
    std::vector<QvTransformComponent> first;
    for (int frame = 1; frame <= 6; ++frame)
        first.push_back(scene.simulated(kept, frame));
    // The later check needs this: had the box not moved in the first run, a leftover record could
    // not be told from the one of frame 0.
    ASSERT_LT(scene.simulated(dropped, 6).matrix.translation()[1], 79.0) << "it fell in the first run";

    // The second run no longer simulates the box, which frame 0 still records where it started.
    QvRegistry.emplace_or_replace<QvRemovedComponent>(dropped, true);
    BulletSystem::restore(scene.solver, 0);
    buffer.touch(0);
    run();
    // The only pose of the box that is still valid is the starting one, and every later frame has
    // to show it bit for bit.
    const QvTransformComponent start = scene.simulated(dropped, 0);
    for (int frame = 1; frame <= 6; ++frame) {
        const QvTransformComponent again = scene.simulated(kept, frame);
        // The saved records begin at frame 1, hence the index frame - 1.
        EXPECT_EQ(std::memcmp(&again.matrix, &first[std::size_t(frame - 1)].matrix, sizeof again.matrix), 0)
            << "frame " << frame;
        const QvTransformComponent stale = scene.simulated(dropped, frame);
        EXPECT_EQ(std::memcmp(&stale.matrix, &start.matrix, sizeof start.matrix), 0)
            << "frame " << frame << " holds the box of frame 0, not of the abandoned run";
    }
}

TEST(BackendFrameStep, RestoreTakesTheStoredVelocitiesOutsideAnimateModeAndNoneInIt) {
    QvTest::BareSolver scene;
    withGravity(scene);
    const QvEntity sphere = body(scene, at(0, 0, 0), QvTest::sphereShape(5));
    scene.rebuild();
    for (int frame = 1; frame <= 10; ++frame)
        scene.step(frame);
    // Five frames of fall at 24 per second give about -205, so the limit of -100 leaves room for
    // doubt about neither sign nor size. There is no floor in this scene to stop the sphere.
    const double stored = scene.simulated(sphere, 5).linearVelocity[1];
    ASSERT_LT(stored, -100.0);
    // Taken once and read after each restore: the test relies on restore() writing into the
    // existing body and not replacing it.
    btRigidBody& body = *slotOf(sphere).body;

    BulletSystem::restore(scene.solver, 5);
    EXPECT_NEAR(body.getLinearVelocity().y() * 100.0, stored, 1e-3);
    {
        // The inner scope ends animate mode before the last restore. Zero velocities are compared
        // exactly because they are set, not computed.
        const AnimateMode animate;
        BulletSystem::restore(scene.solver, 5);
        EXPECT_EQ(body.getLinearVelocity(), btVector3(0, 0, 0));
        EXPECT_EQ(body.getAngularVelocity(), btVector3(0, 0, 0));
    }
    // A frame past the end restores the last one.
    BulletSystem::restore(scene.solver, 1000);
    // Frame 10 is the last one recorded, so asking for frame 1000 must give the pose of frame 10.
    EXPECT_NEAR(body.getCenterOfMassPosition().y() * 100.0, scene.simulated(sphere, 10).matrix.translation()[1], 1e-3);
}

TEST(BackendFrameStep, CollisionsComeBackWhenTheContactStiffnessTurnsPositiveAgain) {
    QvTest::BareSolver scene(true);
    withGravity(scene);
    QvRigidComponent rigid = rigidContacts();
    // Set before the rebuild, so the body starts its life with collisions off and the test covers
    // turning them on for the first time.
    rigid.contactStiffness = 0.0f;
    const QvEntity sphere = body(scene, at(0, 30, 0), QvTest::sphereShape(5), rigid);
    scene.rebuild();
    // Reads the collision flag that the filter really uses, from the ShapeInfo on the Bullet
    // shape. A compound only wraps the shapes, so the info is taken from its first child; the
    // sphere has a single one.
    auto collides = [&] {
        const btCollisionShape* shape = slotOf(sphere).body->getCollisionShape();
        if (shape->isCompound())
            shape = static_cast<const btCompoundShape*>(shape)->getChildShape(0);
        return (static_cast<const ShapeInfo*>(shape->getUserPointer())->filter.word3 & kCollideActive) != 0;
    };
    scene.step(1);
    EXPECT_FALSE(collides()) << "stiffness 0 switches collisions off";
    // Still in the air when the stiffness turns positive: the floor must touch it again when it gets there.
    scene.animation.rigids[sphere].contactStiffness = 5.0f;
    // Passes the changed stiffness on to the solver. Without it the steps below would go on with
    // the stored value of 0.
    scene.storeAnimation();
    // The sphere has 25 to fall, about 0.23 s, and so reaches the floor around frame 6, well
    // within frames 2 to 12. Only contacts whose flags are exactly 9 count, the value a floor
    // contact carries; each match adds 1.
    std::size_t touches = 0;
    for (int frame = 2; frame <= 12; ++frame) {
        scene.step(frame);
        for (const QvContactPointInfo& contact :
             QvRegistry.get<QvSimulationBufferComponent>(scene.solver).at(std::uint64_t(frame))->contacts.at(sphere))
            touches += contact.flags == 9u;
    }
    EXPECT_TRUE(collides());
    EXPECT_GT(touches, 0u) << "contacts with the floor come back";
}

TEST(BackendFrameStep, AConstraintForceWithoutTorqueHasAZeroNormal) {
    QvTest::BareSolver scene;
    withGravity(scene);
    const QvEntity sphere = body(scene, at(0, 50, 0), QvTest::sphereShape(5));
    scene.rebuild();
    // Held at its centre of mass by a point joint to the world: a force, no torque.
    PhysicsWorld& world = *QvRegistry.get<PhysicsScene>(scene.solver).world;
    world.addJoint(std::make_unique<btPoint2PointConstraint>(*slotOf(sphere).body, btVector3(0, 0, 0)), sphere,
                   JointKind::kD6, false);
    scene.step(1);
    scene.step(2);
    const auto& contacts = QvRegistry.get<QvSimulationBufferComponent>(scene.solver).at(2)->contacts.at(sphere);
    // With no floor and no second body, the joint's force is the only thing that can be listed.
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(contacts[0].flags, 2u);
    // The direction of a zero torque would be 0 / 0. The record must hold exact zeros in its
    // place, not NaN.
    EXPECT_EQ(contacts[0].normal, Vector3d(0, 0, 0));
    EXPECT_LT(contacts[0].impulse[1], 0.0) << "the force on the held body opposes gravity, so -F h points down";
    EXPECT_NEAR(contacts[0].position[1], 50.0, 0.5);
}

TEST(BackendFrameStep, ValuesThatAreNotFiniteNeverReachTheWorldOrASample) {
    QvTest::BareSolver scene(true);
    withGravity(scene);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QvRigidComponent kinematic = rigidContacts();
    kinematic.kinematic = true;
    const QvEntity animated = body(scene, at(0, 20, 0), QvTest::boxShape(10, 10, 10), kinematic);
    const QvEntity pushed = body(scene, at(50, 20, 0), QvTest::sphereShape(5));
    const QvEntity damped = body(scene, at(-50, 20, 0), QvTest::sphereShape(5));
    // Set before the rebuild, so this bad value is there from the first step, while the others
    // appear only after one good frame.
    scene.animation.rigids[damped].linearDamping = float(inf);
    scene.rebuild();
    // One step with good values comes first. It gives the world a finite pose and a finite gravity
    // to hold on to when the bad ones arrive.
    scene.step(1);
    // Column 3 is the translation. Only x is NaN, yet the checks at the end ask that the whole
    // pose stays at the last good one.
    scene.animation.transforms[animated].matrix[3] = {nan, 20.0, 0.0, 1.0};
    QvFieldComponent field;
    field.active = true;
    field.fieldCentroids = 0;
    field.centroids.push_back({{0, 0, 0}, {inf, 0, 0}});
    scene.animation.fields[pushed] = field;
    scene.storeAnimation();
    // Gravity is written to the solver component itself, unlike the pose and the field, which go
    // through the stored animation.
    QvRegistry.get<QvSolverComponent>(scene.solver).gravity = {0.0, nan, 0.0};
    for (int frame = 2; frame <= 12; ++frame)
        scene.step(frame);
    const auto sample = QvRegistry.get<QvSimulationBufferComponent>(scene.solver).at(12);
    EXPECT_TRUE(allFinite(*sample));
    EXPECT_NEAR(scene.simulated(animated, 12).matrix.translation()[0], 0.0, 1e-4) << "the kinematic body holds";
    EXPECT_NEAR(scene.simulated(animated, 12).matrix.translation()[1], 20.0, 1e-4);
    // Without gravity the sphere would stay at 20. Eleven more frames are ample for it to come
    // down to the floor, where its centre lies near 5.
    EXPECT_LT(scene.simulated(pushed, 12).matrix.translation()[1], 15.0) << "the last finite gravity still acts";
    EXPECT_NEAR(scene.simulated(pushed, 12).matrix.translation()[0], 50.0, 1e-3) << "the infinite force was refused";
}

TEST(BackendFrameStep, RayCastsHitASphereAtItsSurface) {
    QvTest::BareSolver scene(true);
    // The scene is never stepped, so the rebuild alone has to make the sphere visible to ray
    // casts.
    const QvEntity sphere = scene.marker(at(0, 50, 0), QvTest::sphereShape(10));
    scene.rebuild();
    struct Case {
        Vector3d origin, direction;
        QvEntity entity;
        double distance;
        Vector3d normal;
    };
    // The second ray has a direction of length 2 but must report 140, the way from 200 down to the
    // surface at 60, so distances do not depend on that length. The third passes 30 beside the
    // centre. The fourth goes down to the floor, which counts as no hit, and a zero direction hits
    // nothing.
    const std::vector<Case> cases{
        {{0, 50, -100}, {0, 0, 1}, sphere, 90.0, {0, 0, -1}}, {{0, 200, 0}, {0, -2, 0}, sphere, 140.0, {0, 1, 0}},
        {{30, 50, -100}, {0, 0, 1}, QvNull, 0.0, {0, 0, 0}},  {{50, 100, 0}, {0, -1, 0}, QvNull, 0.0, {0, 0, 0}},
        {{0, 50, -100}, {0, 0, 0}, QvNull, 0.0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const QvRaycastHit hit = PhysicsSystem::raycast(scene.solver, c.origin, c.direction, 1000.0f);
        EXPECT_EQ(hit.entity, c.entity) << c.origin[0] << " " << c.origin[1];
        EXPECT_NEAR(hit.distance, c.distance, 1e-3);
        EXPECT_NEAR(hit.normal[0], c.normal[0], 1e-4);
        EXPECT_NEAR(hit.normal[1], c.normal[1], 1e-4);
        EXPECT_NEAR(hit.normal[2], c.normal[2], 1e-4);
    }
}

TEST(BackendFrameStep, SceneBoundsOfOneBoxAreItsBoundsWidenedAndAnEmptySolverFails) {
    QvTest::BareSolver scene(true);
    const QvEntity box = scene.marker(at(0, 0, 0), QvTest::boxShape(2, 2, 2));
    scene.rebuild();
    // Starts as the opposite of what is expected, here and before each later call, so the check
    // passes only if the call writes the flag.
    bool failed = true;
    const QvBoundingBox bounds = BulletSystem::getSceneBounds(scene.solver, &failed);
    EXPECT_FALSE(failed);
    // boxShape() takes full side lengths: a side of 2 reaches 1 from the centre, and the widening
    // by 1.01 makes that 1.01. The floor adds nothing, or the bounds would be far larger.
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(bounds.min[axis], -1.01, 1e-5);
        EXPECT_NEAR(bounds.max[axis], 1.01, 1e-5);
    }
    EXPECT_NEAR(BulletSystem::getWorldBounds(box).max[0], 1.01, 1e-5);

    QvTest::BareSolver empty(true);
    empty.rebuild();
    failed = false;
    EXPECT_EQ(BulletSystem::getSceneBounds(empty.solver, &failed), QvBoundingBox{});
    EXPECT_TRUE(failed) << "the floor alone has no dynamic bounds";
    failed = false;
    // A null solver is a valid question with the same answer as an empty one: default bounds and
    // the failure flag.
    EXPECT_EQ(PhysicsSystem::getSceneBounds(QvNull, &failed), QvBoundingBox{});
    EXPECT_TRUE(failed);
}

TEST(BackendFrameStep, OverlapListsEachTouchedDynamicBodyOnce) {
    QvTest::BareSolver scene(true);
    const QvEntity inside = scene.marker(at(0, 10, 0), QvTest::boxShape(4, 4, 4));
    // This box lies 100 away along x. It must not be listed, though it still counts as a dynamic
    // actor in the last check.
    scene.marker(at(100, 10, 0), QvTest::boxShape(4, 4, 4));
    scene.rebuild();
    // The corners of a cube from 5 to 15 in height. The box inside spans 8 to 12 and touches none
    // of them, so the points have to be taken as a solid hull, not as a surface or a set of
    // points.
    const std::vector<Vector3d> cube{{-5, 5, -5}, {5, 5, -5}, {-5, 15, -5}, {5, 15, -5},
                                     {-5, 5, 5},  {5, 5, 5},  {-5, 15, 5},  {5, 15, 5}};
    EXPECT_EQ(BulletSystem::overlap(scene.solver, cube), std::vector<QvEntity>{inside});
    // Three points span no volume, so the query gives an empty list.
    EXPECT_TRUE(BulletSystem::overlap(scene.solver, {cube.begin(), cube.begin() + 3}).empty());
    // These points all lie between -5 and -1, below the floor's surface, and far from both boxes.
    // The floor is not dynamic, so it must not appear.
    const std::vector<Vector3d> floorOnly{{-5, -5, -5}, {5, -5, -5}, {0, -1, 5}, {0, -5, 5}, {0, -1, -5}};
    EXPECT_TRUE(BulletSystem::overlap(scene.solver, floorOnly).empty());
    EXPECT_NE(BulletSystem::peek().find("- Number of dynamic actors: 2"), std::string::npos);
}

TEST(BackendFrameStep, LiveModeSwitchesGravityAndContactsOffAndItsEndBringsThemBack) {
    QvTest::BareSolver scene(true);
    withGravity(scene);
    // Sunk halfway into the floor: the floor pushes it out unless contacts are ignored.
    const QvEntity sunk = body(scene, at(0, 2.5, 0), QvTest::sphereShape(5));
    const QvEntity high = body(scene, at(100, 50, 0), QvTest::sphereShape(5));
    scene.rebuild();
    // A reference to the shared context record, so changes take effect without storing it again.
    auto& live = QvGlobals->ctx().get<QvLiveManipulator>();
    live.ignoreContacts = true;
    {
        const AnimateMode animate;
        // Six frames are a quarter of a second. Under gravity the high sphere would have fallen
        // about 32 units, so the tolerance of 1e-6 leaves no room for even one substep of it.
        for (int frame = 1; frame <= 6; ++frame)
            scene.step(frame);
        EXPECT_NEAR(scene.simulated(high, 6).matrix.translation()[1], 50.0, 1e-6) << "no gravity while live";
        EXPECT_NEAR(scene.simulated(sunk, 6).matrix.translation()[1], 2.5, 1e-6) << "no contact response";
        // The rigid record asks for zero damping, so the value 25 on the slot shows that live mode
        // overrides the record.
        EXPECT_FLOAT_EQ(slotOf(high).linearDamping, 25.0f);
        EXPECT_FLOAT_EQ(slotOf(high).angularDamping, 25.0f);
        EXPECT_TRUE(QvRegistry.get<PhysicsScene>(scene.solver).world->ignoresContacts());
    }
    // The mode is back but live.ignoreContacts is still true. The checks below therefore also show
    // that the flag has no effect outside animate mode.
    for (int frame = 7; frame <= 12; ++frame)
        scene.step(frame);
    EXPECT_FALSE(QvRegistry.get<PhysicsScene>(scene.solver).world->ignoresContacts());
    EXPECT_LT(scene.simulated(high, 12).matrix.translation()[1], 45.0) << "gravity is back";
    // A sphere of radius 5 rests at 5. Rising from 2.5 to above 4 takes a real contact response,
    // as gravity alone would pull it further down.
    EXPECT_GT(scene.simulated(sunk, 12).matrix.translation()[1], 4.0) << "the floor pushes it out again";
    // The record lives in the global context and outlasts this scene, so it is set back to its
    // defaults for the tests that follow.
    live = QvLiveManipulator{};
}
