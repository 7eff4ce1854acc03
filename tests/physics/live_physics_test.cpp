// The live-physics function sets against closed forms, on worlds built from records and stepped substep by
// substep: pushes of every force mode move a free body by J/m, a push off the centre spins it by the inverse
// inertia, nearest points and surface points lie where the geometry puts them, rays and sweeps meet a sphere at
// the analytic distance, script joints lock, drive, keep a distance and switch collision, getJoints lists only the
// script's six-axis joints, and handles kept across a rebuild, a reset or the solver's deletion find nothing (the
// sanitizer build shows no freed object is touched) while a rewind within the same world keeps them.
#include "foundation/registry/globals.h"
#include "physics/bullet/bullet_conversion.h"
#include "physics/bullet/bullet_system.h"
#include "physics/bullet/d6_joint.h"
#include "physics/bullet/finite_checks.h"
#include "physics/bullet/distance_joint.h"
#include "physics/bullet/live_queries.h"
#include "physics/bullet/physics_world.h"
#include "physics/fn/physics_fn.h"
#include "records/marker_settings.h"
#include "records/physics_handles.h"
#include "records/solver.h"
#include "scene/components/script_flags.h"

#include "qvtest/core.h"
#include "qvtest/physics_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

using namespace Quorvel;
using Math::Matrix4d;
using Math::Vector3d;

namespace {

QV_TEST_START_CORE();

constexpr double kStep = 1.0 / 240.0;
constexpr double kGravity = -982.0;

Matrix4d at(double x, double y, double z) {
    return Matrix4d::translation({x, y, z});
}

// A box of the given edges (centimetres) weighing the given kilograms.
QvRigidComponent weighing(double kilograms, double volume) {
    QvRigidComponent rigid;
    rigid.densityCustom = float(kilograms / volume);
    return rigid;
}

QvRigidComponent kinematic() {
    QvRigidComponent rigid;
    rigid.kinematic = true;
    return rigid;
}

void expectNear(const Vector3d& actual, const Vector3d& expected, double tolerance, const std::string& what) {
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " [" << i << "]";
}

// A free link with no damping of its own.
QvPhysicsLinkFn freeLink(QvPhysicsFn& set, QvEntity marker) {
    QvPhysicsLinkFn link = set.getLink(marker);
    EXPECT_TRUE(link.isValid());
    link.setLinearDamping(0.0);
    link.setAngularDamping(0.0);
    return link;
}

void step(QvTest::BareSolver& scene, int substeps) {
    for (int i = 0; i < substeps; ++i)
        BulletSystem::stepScene(scene.solver, kStep);
}

struct PushCase {
    std::string name;
    QvForceMode mode;
    // The displacement one substep of h gives a body of mass m from rest, per unit of the pushed vector.
    double perUnit;
};

class Push : public testing::TestWithParam<PushCase> {};

// Semi-implicit Euler: the substep's velocity moves the body, so x1 - x0 = v1 h.
TEST_P(Push, MovesAFreeBodyAsItsModeSays) {
    QvTest::BareSolver scene;
    const QvEntity box = scene.marker(at(0, 0, 0), QvTest::boxShape(4, 4, 4), weighing(2.0, 64.0));
    scene.rebuild();
    QvPhysicsFn set(scene.solver);
    QvPhysicsLinkFn link = freeLink(set, box);
    EXPECT_NEAR(link.getMass(), 2.0, 1e-6);
    ASSERT_EQ(link.addForce({30, 0, 0}, GetParam().mode), kSuccess);
    step(scene, 1);
    EXPECT_NEAR(link.getLinearPosition()[0], 30.0 * GetParam().perUnit, 1e-4 * 30.0 * GetParam().perUnit + 1e-6);
}

INSTANTIATE_TEST_SUITE_P(LivePhysics, Push,
                         testing::Values(PushCase{"impulse", QvForceMode::kImpulse, kStep / 2.0},
                                         PushCase{"force", QvForceMode::kForce, kStep* kStep / 2.0},
                                         PushCase{"velocityChange", QvForceMode::kVelocityChange, kStep},
                                         PushCase{"acceleration", QvForceMode::kAcceleration, kStep* kStep}),
                         [](const auto& info) { return info.param.name; });

// An impulse J at r from the centre of mass changes the velocity by J/m and the angular velocity by I^-1 (r x J);
// at scene scale 0.01 a body at physical (1, 0, 0) is at (100, 0, 0), and an impulse there is at its centre.
TEST(LivePhysics, AnImpulseOffTheCentreSpinsTheBodyByItsInverseInertia) {
    for (const double scale : {1.0, 0.01}) {
        QvTest::BareSolver scene;
        QvRegistry.get<QvSolverComponent>(scene.solver).sceneScale = float(scale);
        const double edge = 4.0 / scale;
        const QvEntity box = scene.marker(at(100, 0, 0), QvTest::boxShape(edge, edge, edge));
        scene.rebuild();
        QvPhysicsFn set(scene.solver);
        QvPhysicsLinkFn link = freeLink(set, box);
        expectNear(link.getLinearPosition(), {100, 0, 0}, 1e-4, "position");
        // Physical units: a 4 cm box, I = m (a^2 + a^2) / 12.
        const double m = link.getMass();
        ASSERT_GT(m, 0.0);
        const double inertia = m * (16.0 + 16.0) / 12.0;
        expectNear(link.getMassSpaceInertiaTensor(), {inertia, inertia, inertia}, 1e-6 * inertia, "inertia");
        const double arm = scale == 1.0 ? 1.0 : 0.0;
        ASSERT_EQ(link.addForceAtPos({10, 0, 0}, {100, arm, 0}, QvForceMode::kImpulse), kSuccess);
        // r x J = (0, arm, 0) x (10, 0, 0) = (0, 0, -10 arm).
        expectNear(link.getAngularVelocity(), {0, 0, -10.0 * arm / inertia}, 1e-4, "spin");
        step(scene, 1);
        // The centre moves by J/m over the substep (physical units, seen in render scale).
        EXPECT_NEAR(link.getLinearPosition()[0], 100.0 + 10.0 / m * kStep / scale, 1e-3);
        EXPECT_EQ(link.addForceAtPos({1, 0, 0}, {0, 0, 0}, QvForceMode::kVelocityChange), kFailure);
    }
}

// A push larger than a single-precision world can take, or not a number, is refused and leaves the body as it was.
TEST(LivePhysics, PushesBeyondTheBoundAreRefused) {
    const double huge = 1e30;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* what;
        std::function<QvStatus(const QvPhysicsLinkFn&)> push;
    } cases[] = {
        {"a huge force", [&](const QvPhysicsLinkFn& l) { return l.addForce({huge, 0, 0}); }},
        {"a huge impulse", [&](const QvPhysicsLinkFn& l) { return l.addForce({0, huge, 0}, QvForceMode::kImpulse); }},
        {"a huge velocity change",
         [&](const QvPhysicsLinkFn& l) { return l.addForce({0, 0, -huge}, QvForceMode::kVelocityChange); }},
        {"a huge acceleration",
         [&](const QvPhysicsLinkFn& l) { return l.addForce({huge, 0, 0}, QvForceMode::kAcceleration); }},
        {"a force that is no number", [&](const QvPhysicsLinkFn& l) { return l.addForce({nan, 0, 0}); }},
        {"a huge force at a point", [&](const QvPhysicsLinkFn& l) { return l.addForceAtPos({huge, 0, 0}, {0, 1, 0}); }},
        {"a force at a huge point", [&](const QvPhysicsLinkFn& l) { return l.addForceAtPos({1, 0, 0}, {0, huge, 0}); }},
        {"a huge torque", [&](const QvPhysicsLinkFn& l) { return l.addTorque({huge, 0, 0}); }},
        {"a huge torque impulse",
         [&](const QvPhysicsLinkFn& l) { return l.addTorque({0, huge, 0}, QvForceMode::kImpulse); }},
        {"a huge spin change",
         [&](const QvPhysicsLinkFn& l) { return l.addTorque({0, 0, huge}, QvForceMode::kVelocityChange); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QvTest::BareSolver scene;
        const QvEntity box = scene.marker(at(0, 0, 0), QvTest::boxShape(4, 4, 4), weighing(2.0, 64.0));
        scene.rebuild();
        QvPhysicsFn set(scene.solver);
        QvPhysicsLinkFn link = freeLink(set, box);
        EXPECT_EQ(c.push(link), kFailure);
        step(scene, 4);
        expectNear(link.getLinearPosition(), {0, 0, 0}, 1e-9, "position");
        expectNear(link.getAngularVelocity(), {0, 0, 0}, 1e-9, "spin");
        // The bound itself is taken.
        EXPECT_EQ(link.addForce({kMaxMagnitude, 0, 0}, QvForceMode::kImpulse), kSuccess);
    }
}

TEST(LivePhysics, NearestPointsLieOnTheSurfacesInEachBodysFrame) {
    QvTest::BareSolver scene;
    const QvEntity big = scene.marker(at(0, 0, 0), QvTest::sphereShape(5));
    const QvEntity small = scene.marker(at(20, 0, 0), QvTest::sphereShape(3));
    const QvEntity boxA = scene.marker(at(0, 50, 0), QvTest::boxShape(10, 10, 10));
    const QvEntity boxB = scene.marker(at(30, 52, 0), QvTest::boxShape(10, 10, 10));
    const QvEntity ground = scene.environment({{-50, -30, -50}, {50, -30, -50}, {0, -30, 50}}, {0, 1, 2});
    scene.rebuild();
    QvPhysicsFn set(scene.solver);

    Vector3d onThis, onOther;
    ASSERT_TRUE(set.getLink(big).getNearestPoints(set.getLink(small), onThis, onOther));
    // The centres 20 apart, the radii 5 and 3: the points are 12 apart, each on its own sphere.
    expectNear(onThis, {5, 0, 0}, 1e-3, "on the big sphere");
    expectNear(onOther, {-3, 0, 0}, 1e-3, "on the small sphere");

    ASSERT_TRUE(set.getLink(boxA).getNearestPoints(set.getLink(boxB), onThis, onOther));
    EXPECT_NEAR(onThis[0], 5.0, 1e-3);
    EXPECT_NEAR(onOther[0], -5.0, 1e-3);
    for (const Vector3d& point : {onThis, onOther})
        EXPECT_TRUE(std::abs(point[1]) <= 5.0 + 1e-3 && std::abs(point[2]) <= 5.0 + 1e-3);

    // An environment has no link, and its triangle mesh no convex shape to measure.
    EXPECT_FALSE(set.getLink(ground).isValid());
    EXPECT_FALSE(set.getLink(big).getNearestPoints(set.getLink(ground), onThis, onOther));
    const PhysicsBody& mesh = QvRegistry.get<PhysicsBody>(ground);
    const PhysicsBody& sphere = QvRegistry.get<PhysicsBody>(big);
    btVector3 a, b;
    EXPECT_FALSE(
        LiveQueries::nearestPoints(*sphere.world->slot(sphere.slot).body, *mesh.world->slot(mesh.slot).body, a, b));
}

TEST(LivePhysics, ASurfacePointIsWhereTheLineEntersTheBodyInItsFrame) {
    QvTest::BareSolver scene;
    // Turned a quarter about Z: the body's X is the world's Y.
    const QvEntity ball = scene.marker(at(10, 0, 0) * Matrix4d::rotationZ(Math::Rad<double>(std::numbers::pi / 2)),
                                       QvTest::sphereShape(1));
    scene.rebuild();
    const QvPhysicsLinkFn link = QvPhysicsFn(scene.solver).getLink(ball);
    Vector3d point{7, 7, 7};
    ASSERT_TRUE(link.getSurfacePoint({10, 5, 0}, {10, 0, 0}, point));
    expectNear(point, {1, 0, 0}, 1e-4, "entry");
    // Off the centre: the line x = 10.6 enters at world (0.6, 0.8) from the centre, the body's (0.8, -0.6).
    ASSERT_TRUE(link.getSurfacePoint({10.6, 5, 0}, {10.6, -5, 0}, point));
    expectNear(point, {0.8, -0.6, 0}, 1e-4, "off-centre entry");
    point = {7, 7, 7};
    EXPECT_FALSE(link.getSurfacePoint({10, 0, 0}, {10, 5, 0}, point)) << "from inside";
    EXPECT_FALSE(link.getSurfacePoint({10, 5, 0}, {10, 5, 0}, point)) << "no length";
    EXPECT_FALSE(link.getSurfacePoint({0, 5, 0}, {20, 5, 0}, point)) << "a miss";
    expectNear(point, {7, 7, 7}, 0.0, "untouched");
}

struct RayCase {
    std::string name;
    // 0 a ray, 1 a sphere of radius 2, 2 a box of half extents 2.
    int shape;
    double y;
    bool hits;
    double distance;
    Vector3d normal;
};

class Raycast : public testing::TestWithParam<RayCase> {};

// A sphere of radius 5 at (20, 0, 0), met along X from the origin.
TEST_P(Raycast, MeetsASphereAtTheAnalyticDistance) {
    const RayCase& c = GetParam();
    QvTest::BareSolver scene;
    const QvEntity ball = scene.marker(at(20, 0, 0), QvTest::sphereShape(5));
    scene.rebuild();
    const QvPhysicsFn set(scene.solver);
    const QvPhysicsSphereDescription sphere(2.0);
    const QvPhysicsBoxDescription box({2, 2, 2});
    const QvPhysicsGeometryDescription* shapes[] = {nullptr, &sphere, &box};
    QvRaycastHit hit;
    const bool hits = set.raycast({0, c.y, 0}, {50, c.y, 0}, shapes[c.shape], Matrix4d{}, hit);
    ASSERT_EQ(hits, c.hits);
    if (!c.hits) {
        EXPECT_EQ(hit.entity, QvNull);
        EXPECT_EQ(hit.distance, double(std::numeric_limits<float>::max()));
        return;
    }
    EXPECT_EQ(hit.entity, ball);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3);
    expectNear(hit.normal, c.normal, 1e-3, "normal");
    // The hit point lies on the sphere, in the world and in the body's frame.
    const Vector3d local = hit.relativePosition;
    EXPECT_NEAR(std::sqrt(Math::dot(local, local)), 5.0, 1e-3);
    expectNear(hit.position, local + Vector3d(20, 0, 0), 1e-4, "world point");
}

const double kRayDistance = 20.0 - std::sqrt(24.0);
INSTANTIATE_TEST_SUITE_P(LivePhysics, Raycast,
                         testing::Values(RayCase{"ray", 0, 1.0, true, kRayDistance, {-std::sqrt(24.0) / 5.0, 0.2, 0}},
                                         RayCase{"rayMiss", 0, 6.0, false, 0, {}},
                                         RayCase{"sphereSweep", 1, 0.0, true, 13.0, {-1, 0, 0}},
                                         RayCase{"sphereSweepMiss", 1, 7.5, false, 0, {}},
                                         RayCase{"boxSweep", 2, 0.0, true, 13.0, {-1, 0, 0}}),
                         [](const auto& info) { return info.param.name; });

TEST(LivePhysics, ARaycastOfNoLengthLeavesTheRecordAndOneWithoutAWorldMisses) {
    QvTest::BareSolver scene;
    scene.marker(at(0, 0, 0), QvTest::sphereShape(5));
    QvRaycastHit hit;
    hit.distance = 7.0;
    // No world until the first rebuild: a miss with a fresh record.
    EXPECT_FALSE(QvPhysicsFn(scene.solver).raycast({-10, 0, 0}, {10, 0, 0}, nullptr, Matrix4d{}, hit));
    EXPECT_EQ(hit.distance, double(std::numeric_limits<float>::max()));
    scene.rebuild();
    hit.distance = 7.0;
    EXPECT_FALSE(QvPhysicsFn(scene.solver).raycast({3, 3, 3}, {3, 3, 3}, nullptr, Matrix4d{}, hit));
    EXPECT_EQ(hit.distance, 7.0);
}

struct LockCase {
    std::string name;
    bool lockY;
    // Where the body is after a second under gravity, pushed along X at 10 per second.
    double y;
};

class LockedAxis : public testing::TestWithParam<LockCase> {};

// A new joint to the world with every axis free changes nothing once enabled; a locked Y holds against gravity
// while X stays free.
TEST_P(LockedAxis, HoldsUnderGravityWhileTheFreeAxesMove) {
    QvTest::BareSolver scene;
    const QvEntity box = scene.marker(at(0, 0, 0), QvTest::boxShape(4, 4, 4), weighing(1.0, 64.0));
    scene.rebuild();
    BulletSystem::setGravity(scene.solver, {0, kGravity, 0});
    QvPhysicsFn set(scene.solver);
    QvPhysicsLinkFn link = freeLink(set, box);
    const QvPhysicsJointFn joint = set.createJoint(box, Matrix4d{}, QvNull, Matrix4d{});
    ASSERT_TRUE(joint.isValid());
    EXPECT_FALSE(joint.isEnabled());
    EXPECT_TRUE(joint.isCollisionEnabled());
    if (GetParam().lockY) {
        ASSERT_EQ(joint.setMotion(QvPhysicsAxis::kY, QvMotion::kLocked), kSuccess);
    }
    ASSERT_EQ(joint.setEnabled(true), kSuccess);
    link.addForce({10, 0, 0}, QvForceMode::kVelocityChange);
    step(scene, 240);
    EXPECT_NEAR(link.getLinearPosition()[0], 10.0, 0.01);
    // Semi-implicit Euler over n substeps falls g h^2 n (n + 1) / 2.
    EXPECT_NEAR(link.getLinearPosition()[1], GetParam().y, GetParam().lockY ? 0.01 : 0.5);
}

INSTANTIATE_TEST_SUITE_P(LivePhysics, LockedAxis,
                         testing::Values(LockCase{"free", false, kGravity* kStep* kStep * 240.0 * 241.0 / 2.0},
                                         LockCase{"yLocked", true, 0.0}),
                         [](const auto& info) { return info.param.name; });

struct DriveCase {
    std::string name;
    QvPhysicsDrive::Enum which;
    Matrix4d target;
};

class ScriptDrive : public testing::TestWithParam<DriveCase> {};

// Critically damped acceleration drives (k = 100, c = 20: w = 10 rad/s) settle on their target within two seconds.
TEST_P(ScriptDrive, SettlesOnItsTarget) {
    const DriveCase& c = GetParam();
    QvTest::BareSolver scene;
    const QvEntity box = scene.marker(at(0, 0, 0), QvTest::boxShape(4, 4, 4), weighing(3.0, 64.0));
    scene.rebuild();
    QvPhysicsFn set(scene.solver);
    QvPhysicsLinkFn link = freeLink(set, box);
    const QvPhysicsJointFn joint = set.createJoint(box, Matrix4d{}, QvNull, Matrix4d{});
    ASSERT_EQ(joint.setDrive({100.0, 20.0, false}, c.which), kSuccess);
    ASSERT_EQ(joint.setDrivePosition(c.target), kSuccess);
    ASSERT_EQ(joint.setEnabled(true), kSuccess);
    step(scene, 480);
    const Matrix4d pose = link.getPose();
    expectNear(pose.translation(), c.target.translation(), 0.01, "position");
    for (int column = 0; column < 3; ++column)
        expectNear(pose[column].xyz(), c.target[column].xyz(), 1e-3, "rotation");
    const Matrix4d back = joint.getDrivePosition();
    expectNear(back.translation(), c.target.translation(), 1e-5, "drive position read back");
}

INSTANTIATE_TEST_SUITE_P(LivePhysics, ScriptDrive,
                         testing::Values(DriveCase{"linear", QvPhysicsDrive::kXYZ, at(10, -4, 2)},
                                         DriveCase{"slerp", QvPhysicsDrive::kSLERP,
                                                   Matrix4d::rotationZ(Math::Rad<double>(0.5))},
                                         DriveCase{"all", QvPhysicsDrive::kAll,
                                                   at(-5, 0, 3) * Matrix4d::rotationX(Math::Rad<double>(-0.3))}),
                         [](const auto& info) { return info.param.name; });

// Which of the joint's drives each selector sets and reads; every drive set is an acceleration drive.
TEST(LivePhysics, DriveSelectorsSetAndReadTheirDrives) {
    QvTest::BareSolver scene;
    const QvEntity box = scene.marker(at(0, 0, 0), QvTest::boxShape(4, 4, 4));
    scene.rebuild();
    QvPhysicsFn set(scene.solver);
    const QvPhysicsJointFn joint = set.createJoint(box, Matrix4d{}, QvNull, Matrix4d{});
    const auto& d6 =
        *static_cast<D6Joint*>(QvRegistry.get<PhysicsScene>(scene.solver).world->joint(joint.ref().slot).constraint);
    const struct {
        QvPhysicsDrive::Enum which;
        std::vector<D6Drive> set;
    } cases[] = {{QvPhysicsDrive::kSLERP, {D6Drive::kTwist, D6Drive::kSwing, D6Drive::kSlerp}},
                 {QvPhysicsDrive::kXYZ, {D6Drive::kX, D6Drive::kY, D6Drive::kZ}},
                 {QvPhysicsDrive::kY, {D6Drive::kY}},
                 {QvPhysicsDrive::Enum(9), {D6Drive::kX}},
                 {QvPhysicsDrive::kAll,
                  {D6Drive::kX, D6Drive::kY, D6Drive::kZ, D6Drive::kTwist, D6Drive::kSwing, D6Drive::kSlerp}}};
    for (const auto& c : cases) {
        ASSERT_EQ(joint.setDrive({0.0, 0.0, true}, QvPhysicsDrive::kAll), kSuccess);
        ASSERT_EQ(joint.setDrive({7.0, 3.0, false}, c.which), kSuccess);
        for (int i = 0; i < 6; ++i) {
            const bool named = std::find(c.set.begin(), c.set.end(), D6Drive(i)) != c.set.end();
            EXPECT_EQ(d6.drive(D6Drive(i)).stiffness, named ? 7.0f : 0.0f) << int(c.which) << " drive " << i;
            if (named) {
                EXPECT_TRUE(d6.drive(D6Drive(i)).acceleration);
            }
        }
    }
    joint.setDrive({7.0, 3.0, true}, QvPhysicsDrive::kX);
    joint.setDrive({5.0, 1.0, true}, QvPhysicsDrive::kSLERP);
    const QvPhysicsDrive all = joint.getDrive(QvPhysicsDrive::kAll);
    EXPECT_EQ(all.stiffness, 7.0);
    EXPECT_FALSE(all.acceleration);
    EXPECT_EQ(joint.getDrive(QvPhysicsDrive::kXYZ).stiffness, 7.0);
    EXPECT_EQ(joint.getDrive(QvPhysicsDrive::kSLERP).stiffness, 5.0);
    EXPECT_EQ(joint.setDrive({-1.0, 0.0, true}), kFailure);

    // An axis beyond swing 2 is swing 2; kInherit frees.
    joint.setMotion(QvPhysicsAxis(9), QvMotion::kLocked);
    EXPECT_EQ(d6.motion(D6Axis::kSwing2), D6Motion::kLocked);
    joint.setMotion(QvPhysicsAxis::kSwing2, QvMotion::kInherit);
    EXPECT_EQ(d6.motion(D6Axis::kSwing2), D6Motion::kFree);
}

// Animated locks every axis and switches collision off; not animated needs two moving bodies.
TEST(LivePhysics, AnAnimatedJointHoldsItsChildAgainstItsParent) {
    QvTest::BareSolver scene;
    const QvEntity parent = scene.marker(at(0, 0, 0), QvTest::boxShape(2, 2, 2), kinematic());
    const QvEntity child = scene.marker(at(0, -10, 0), QvTest::boxShape(4, 4, 4), weighing(1.0, 64.0));
    scene.rebuild();
    BulletSystem::setGravity(scene.solver, {0, kGravity, 0});
    QvPhysicsFn set(scene.solver);
    QvPhysicsLinkFn link = freeLink(set, child);
    const QvPhysicsJointFn world = set.createJoint(child, Matrix4d{}, QvNull, at(0, -10, 0));
    EXPECT_EQ(world.setAnimated(false), kFailure);
    EXPECT_TRUE(world.isCollisionEnabled());
    EXPECT_FALSE(world.getParent().isValid());
    EXPECT_EQ(world.getChild().getEntity(), child);

    const QvPhysicsJointFn joint = set.createJoint(child, Matrix4d{}, parent, at(0, -10, 0));
    ASSERT_EQ(joint.setAnimated(true), kSuccess);
    EXPECT_FALSE(joint.isCollisionEnabled());
    joint.setEnabled(true);
    step(scene, 240);
    expectNear(link.getLinearPosition(), {0, -10, 0}, 0.01, "held");
    expectNear(joint.getParentFrame().translation(), {0, -10, 0}, 1e-5, "parent frame");
    EXPECT_EQ(joint.getParent().getEntity(), parent);
}

// Two boxes overlapping by half their size, joined by a joint that is off: with collision between them they push
// apart, without it they stay.
TEST(LivePhysics, CollisionBetweenJointedBodiesIsSwitched) {
    for (const bool collide : {true, false}) {
        QvTest::BareSolver scene;
        const QvEntity a = scene.marker(at(0, 0, 0), QvTest::boxShape(4, 4, 4), weighing(1.0, 64.0));
        const QvEntity b = scene.marker(at(2, 0, 0), QvTest::boxShape(4, 4, 4), weighing(1.0, 64.0));
        scene.rebuild();
        QvPhysicsFn set(scene.solver);
        freeLink(set, a);
        QvPhysicsLinkFn other = freeLink(set, b);
        const QvPhysicsJointFn joint = set.createJoint(b, Matrix4d{}, a, Matrix4d{});
        ASSERT_EQ(joint.setCollisionEnabled(collide), kSuccess);
        EXPECT_EQ(joint.isCollisionEnabled(), collide);
        step(scene, 120);
        const double gap = other.getLinearPosition()[0] - set.getLink(a).getLinearPosition()[0];
        if (collide)
            EXPECT_GT(gap, 3.9);
        else
            EXPECT_NEAR(gap, 2.0, 1e-6);
    }
}

// A body hung from the world by a distance joint of maximum 10 swings down without ever going further.
TEST(LivePhysics, ADistanceJointKeepsItsMaximum) {
    QvTest::BareSolver scene;
    const QvEntity box = scene.marker(at(10, 0, 0), QvTest::boxShape(2, 2, 2), weighing(1.0, 8.0));
    scene.rebuild();
    BulletSystem::setGravity(scene.solver, {0, kGravity, 0});
    QvPhysicsFn set(scene.solver);
    QvPhysicsLinkFn link = freeLink(set, box);
    const QvPhysicsDistanceJointFn joint = set.createDistanceJoint(box, Matrix4d{}, QvNull, Matrix4d{});
    ASSERT_EQ(joint.setMaxDistance(10.0), kSuccess);
    ASSERT_EQ(joint.setEnabled(true), kSuccess);
    double farthest = 0.0, lowest = 0.0;
    for (int i = 0; i < 480; ++i) {
        step(scene, 1);
        const Vector3d p = link.getLinearPosition();
        farthest = std::max(farthest, std::sqrt(Math::dot(p, p)));
        lowest = std::min(lowest, p[1]);
    }
    // The stop's row is linear in the anchors' motion: at the bottom, moving v h = 0.58 a substep, the arc leaves the
    // line by (v h)^2 / 2r = 0.017, of which the solver takes back a fifth a substep; so within 0.085, never more.
    EXPECT_LT(farthest, 10.1);
    EXPECT_LT(lowest, -9.9);
    EXPECT_NEAR(joint.getDistance(), std::sqrt(Math::dot(link.getLinearPosition(), link.getLinearPosition())), 1e-4);
    EXPECT_EQ(joint.setMaxDistance(-1.0), kFailure);
}

TEST(LivePhysics, DistancesAreRenderScaleOutsideAndPhysicalInTheWorld) {
    QvTest::BareSolver scene;
    QvRegistry.get<QvSolverComponent>(scene.solver).sceneScale = 0.01f;
    const QvEntity a = scene.marker(at(0, 0, 0), QvTest::boxShape(200, 200, 200));
    const QvEntity b = scene.marker(at(300, 0, 0), QvTest::boxShape(200, 200, 200));
    scene.rebuild();
    QvPhysicsFn set(scene.solver);
    const QvPhysicsDistanceJointFn joint = set.createDistanceJoint(b, Matrix4d{}, a, at(100, 0, 0));
    ASSERT_EQ(joint.setMaxDistance(50.0), kSuccess);
    const auto& made = *static_cast<DistanceJoint*>(
        QvRegistry.get<PhysicsScene>(scene.solver).world->joint(joint.ref().slot).constraint);
    EXPECT_NEAR(double(made.maxDistance()) * kUnitsPerMetre, 0.5, 1e-6);
    EXPECT_TRUE(made.maxEnabled());
    EXPECT_FALSE(made.minEnabled());
    EXPECT_NEAR(joint.getMaxDistance(), 50.0, 1e-4);
    EXPECT_NEAR(joint.getDistance(), 200.0, 1e-3);
    expectNear(joint.getParentFrame().translation(), {100, 0, 0}, 1e-4, "parent frame");
    // A child frame translated by 100 at scale 0.01 is one physical unit from the child's origin.
    const QvPhysicsJointFn d6 = set.createJoint(b, at(100, 0, 0), a, Matrix4d{});
    const auto& six =
        *static_cast<D6Joint*>(QvRegistry.get<PhysicsScene>(scene.solver).world->joint(d6.ref().slot).constraint);
    EXPECT_NEAR(double(six.childFrame().getOrigin().x()) * kUnitsPerMetre, 1.0, 1e-5);
    ASSERT_EQ(joint.setStiffness(40.0), kSuccess);
    EXPECT_EQ(joint.getStiffness(), 40.0);
    EXPECT_TRUE(made.springEnabled());
}

// A joint between two markers once, a joint to the world once; a marker's own joint and a distance joint never.
TEST(LivePhysics, GetJointsListsTheScriptsSixAxisJointsOnce) {
    QvTest::BareSolver scene;
    const QvEntity a = scene.marker(at(0, 0, 0), QvTest::boxShape(4, 4, 4));
    const QvEntity b = scene.marker(at(10, 0, 0), QvTest::boxShape(4, 4, 4));
    scene.join(b, a, at(10, 0, 0), Matrix4d{});
    scene.rebuild();
    QvPhysicsFn set(scene.solver);
    const QvPhysicsJointFn own = set.getLink(b).getJoint();
    ASSERT_TRUE(own.isValid());
    EXPECT_EQ(own.getParent().getEntity(), a);
    const QvPhysicsJointFn between = set.createJoint(b, Matrix4d{}, a, Matrix4d{});
    const QvPhysicsJointFn toWorld = set.createJoint(a, Matrix4d{}, QvNull, Matrix4d{});
    const QvPhysicsDistanceJointFn distance = set.createDistanceJoint(a, Matrix4d{}, b, Matrix4d{});
    ASSERT_TRUE(between.isValid() && toWorld.isValid() && distance.isValid());
    between.setEnabled(true);
    const std::vector<QvPhysicsJointFn> listed = set.getJoints();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].ref().slot, between.ref().slot);
    EXPECT_EQ(listed[1].ref().slot, toWorld.ref().slot);
    // A marker without a built body gives no joint.
    const QvEntity unbuilt = scene.marker(at(0, 0, 0), QvTest::boxShape(4, 4, 4));
    EXPECT_FALSE(set.createJoint(unbuilt, Matrix4d{}, QvNull, Matrix4d{}).isValid());
    EXPECT_FALSE(set.createJoint(a, Matrix4d{}, a, Matrix4d{}).isValid()) << "a body joined to itself";
}

// A frozen body holds still under gravity from the next substep; the flags are components of the entity.
TEST(LivePhysics, MaskingAndFreezingPutTheFlagsOnTheEntity) {
    QvTest::BareSolver scene;
    const QvEntity box = scene.marker(at(0, 0, 0), QvTest::boxShape(4, 4, 4));
    scene.rebuild();
    BulletSystem::setGravity(scene.solver, {0, kGravity, 0});
    const QvPhysicsLinkFn link = QvPhysicsFn(scene.solver).getLink(box);
    EXPECT_EQ(link.setFrozen(false), kSuccess);
    EXPECT_FALSE(QvRegistry.all_of<QvFrozenComponent>(box));
    step(scene, 24);
    EXPECT_LT(link.getLinearPosition()[1], -1.0);
    const double heldAt = link.getLinearPosition()[1];
    EXPECT_EQ(link.setFrozen(true), kSuccess);
    step(scene, 24);
    EXPECT_EQ(link.getLinearPosition()[1], heldAt);
    EXPECT_EQ(link.setFrozen(true), kSuccess);
    EXPECT_TRUE(link.isFrozen());
    EXPECT_EQ(QvRegistry.findStorage<QvFrozenComponent>()->size(), 1u);
    EXPECT_EQ(link.setMasked(true), kSuccess);
    EXPECT_TRUE(link.isMasked());
    EXPECT_EQ(link.setFrozen(false), kSuccess);
    EXPECT_FALSE(link.isFrozen());
    link.setMasked(false);
    EXPECT_EQ(link.setKinematic(false), kSuccess);
    EXPECT_EQ(link.setKinematicTarget(at(1, 0, 0)), kFailure);
    EXPECT_EQ(link.setKinematic(true), kSuccess);
    EXPECT_TRUE(link.isKinematic());
    EXPECT_EQ(link.setKinematicTarget(at(1, 0, 0)), kSuccess);
    BulletSystem::stepScene(scene.solver, kStep);
    expectNear(link.getLinearPosition(), {1, 0, 0}, 1e-5, "at its target");
}

// What every stale handle answers.
void expectNeutral(const QvPhysicsLinkFn& link, const QvPhysicsJointFn& joint, const QvPhysicsDistanceJointFn& rod,
                   const std::string& after) {
    SCOPED_TRACE(after);
    EXPECT_FALSE(link.isValid());
    EXPECT_EQ(link.getPose(), Matrix4d{});
    EXPECT_EQ(link.getEntity(), QvNull);
    EXPECT_EQ(link.addForce({1, 0, 0}), kFailure);
    EXPECT_EQ(link.setFrozen(true), kFailure);
    EXPECT_EQ(link.getMass(), 0.0);
    EXPECT_FALSE(joint.isValid());
    EXPECT_EQ(joint.setEnabled(true), kFailure);
    EXPECT_EQ(joint.setDrive({1, 1, true}), kFailure);
    EXPECT_EQ(joint.getChildFrame(), Matrix4d{});
    EXPECT_FALSE(joint.getChild().isValid());
    EXPECT_FALSE(rod.isValid());
    EXPECT_EQ(rod.setMaxDistance(3.0), kFailure);
    EXPECT_EQ(rod.getMaxDistance(), 0.0);
}

struct Kept {
    QvPhysicsLinkFn link;
    QvPhysicsJointFn joint;
    QvPhysicsDistanceJointFn rod;
};

Kept keep(QvTest::BareSolver& scene, QvEntity a, QvEntity b) {
    QvPhysicsFn set(scene.solver);
    Kept kept{set.getLink(a), set.createJoint(a, Matrix4d{}, b, Matrix4d{}),
              set.createDistanceJoint(a, Matrix4d{}, b, Matrix4d{})};
    EXPECT_TRUE(kept.link.isValid() && kept.joint.isValid() && kept.rod.isValid());
    kept.rod.setMaxDistance(20.0);
    return kept;
}

TEST(LivePhysics, HandlesKeptAcrossARebuildAResetOrTheSolversDeletionFindNothing) {
    QvTest::BareSolver scene;
    const QvEntity a = scene.marker(at(0, 0, 0), QvTest::boxShape(4, 4, 4));
    const QvEntity b = scene.marker(at(10, 0, 0), QvTest::boxShape(4, 4, 4));
    scene.rebuild();

    Kept kept = keep(scene, a, b);
    scene.rebuild();
    expectNeutral(kept.link, kept.joint, kept.rod, "a rebuild");
    EXPECT_TRUE(QvPhysicsFn(scene.solver).getJoints().empty());

    kept = keep(scene, a, b);
    BulletSystem::reset(scene.solver);
    expectNeutral(kept.link, kept.joint, kept.rod, "a reset");

    scene.rebuild();
    kept = keep(scene, a, b);
    QvRegistry.destroy(scene.solver);
    expectNeutral(kept.link, kept.joint, kept.rod, "the solver's deletion");
    EXPECT_TRUE(QvPhysicsFn(scene.solver).getJoints().empty());
    EXPECT_EQ(QvPhysicsFn(scene.solver).setGravity({0, 0, 0}), kFailure);
}

// A rewind restores the bodies in the same world: its objects, and the handles on them, live on.
TEST(LivePhysics, HandlesKeptAcrossARewindStillActOnTheSameObjects) {
    QvTest::BareSolver scene;
    const QvEntity a = scene.marker(at(0, 0, 0), QvTest::boxShape(4, 4, 4));
    const QvEntity b = scene.marker(at(10, 0, 0), QvTest::boxShape(4, 4, 4));
    scene.rebuild();
    const Kept kept = keep(scene, a, b);
    kept.link.addForce({50, 0, 0}, QvForceMode::kVelocityChange);
    scene.step(1);
    EXPECT_GT(kept.link.getLinearPosition()[0], 0.5);
    ASSERT_EQ(BulletSystem::restore(scene.solver, 0), kSuccess);
    EXPECT_TRUE(kept.link.isValid());
    expectNear(kept.link.getLinearPosition(), {0, 0, 0}, 1e-5, "restored");
    EXPECT_TRUE(kept.joint.isValid());
    EXPECT_NEAR(kept.rod.getMaxDistance(), 20.0, 1e-5);
}

// A set over an entity that is no solver, or a solver whose world is not built, gives the neutral results.
TEST(LivePhysics, ASetWithoutAWorldGivesTheNeutralResults) {
    QvTest::BareSolver scene;
    const QvEntity box = scene.marker(at(0, 0, 0), QvTest::boxShape(4, 4, 4));
    for (const QvEntity entity : {scene.solver, box}) {
        QvPhysicsFn set(entity);
        EXPECT_EQ(set.setLinearDamping(1.0), kIgnored);
        EXPECT_EQ(set.setAngularDamping(1.0), kIgnored);
        EXPECT_EQ(set.setGravity({0, -1, 0}), kFailure);
        EXPECT_TRUE(set.getJoints().empty());
        EXPECT_FALSE(set.getLink(box).isValid());
        EXPECT_FALSE(set.createJoint(box, Matrix4d{}, QvNull, Matrix4d{}).isValid());
    }
    scene.rebuild();
    QvPhysicsFn set(scene.solver);
    EXPECT_EQ(set.setLinearDamping(2.0), kSuccess);
    EXPECT_EQ(set.setLinearDamping(-1.0), kFailure);
    EXPECT_EQ(set.setGravity({0, std::numeric_limits<double>::quiet_NaN(), 0}), kFailure);
    // A link made by a set over another entity converts with scale 1.
    EXPECT_TRUE(QvPhysicsFn(box).getLink(box).isValid());
}

} // namespace
