// Joints against physics, stepped substep by substep on a started core: a pendulum stopped by its swing limit, the
// joints of many islands solved in batches of any size, a cone that holds a swinging body in every direction, drives
// that settle with the time constant and overshoot of their stiffness and damping ratio (whatever the mass, for
// acceleration drives, and on a lever with the gains scaled by its inertia about its centre over that about the
// joint), a rigid distance constraint through a fall and bounces, a fixed joint that breaks above its
// break force or torque and holds below, a pin that holds a body at its target under gravity, what ignoring the
// mass does to a force drive between two bodies, and a locked twist that holds on a conical pendulum.
#include "foundation/registry/globals.h"
#include "physics/bullet/bullet_system.h"
#include "physics/bullet/d6_joint.h"
#include "physics/bullet/joint_setup.h"
#include "physics/bullet/physics_world.h"
#include "records/joint.h"
#include "records/marker_settings.h"
#include "records/oriented_joint.h"
#include "records/physics_handles.h"

#include "qvtest/core.h"
#include "qvtest/physics_scene.h"

#include <quorvel/joint_records.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

using namespace Quorvel;
using Math::Matrix4d;
using Math::Vector3d;

namespace {

QV_TEST_START_CORE();

constexpr double kGravity = -982.0;
constexpr double kStep = 1.0 / 240.0;
constexpr double kPi = std::numbers::pi;

btRigidBody& bodyOf(QvEntity entity) {
    const PhysicsBody& handle = QvRegistry.get<PhysicsBody>(entity);
    return *handle.world->slot(handle.slot).body;
}

D6Joint& d6Of(QvEntity owner) {
    D6Joint* joint = joint::d6Of(QvRegistry.get<PhysicsD6Joint>(owner));
    EXPECT_NE(joint, nullptr);
    return *joint;
}

Vector3d positionOf(QvEntity entity) {
    return BulletSystem::getMatrix(entity).translation();
}

Matrix4d at(double x, double y, double z) {
    return Matrix4d::translation({x, y, z});
}

// Mass in kilograms of a box of the given edges in centimetres.
QvRigidComponent massive(double kilograms, double volume) {
    QvRigidComponent rigid;
    rigid.densityCustom = float(kilograms / volume);
    return rigid;
}

QvRigidComponent kinematic() {
    QvRigidComponent rigid;
    rigid.kinematic = true;
    return rigid;
}

// Joint frames whose twist axis points down the world's -Y, as a pendulum hangs.
const Matrix4d kDown = Matrix4d::rotationZ(Math::Rad<double>(-kPi / 2));

QvLimitComponent swingLimit(float swing1, float swing2, int mode) {
    QvLimitComponent limit;
    limit.enabled = true;
    limit.twist = -1.0f;
    limit.swing1 = swing1;
    limit.swing2 = swing2;
    limit.limitMode = mode;
    return limit;
}

// The body spins about the pivot at angular velocity w (radians per second, world axes).
void spinAbout(QvEntity entity, const btVector3& pivotMetres, const btVector3& w) {
    btRigidBody& body = bodyOf(entity);
    body.setAngularVelocity(w);
    body.setLinearVelocity(w.cross(body.getCenterOfMassPosition() - pivotMetres));
    body.activate(true);
}

struct SwingCase {
    std::string name;
    int mode;
};

class PendulumLimit : public testing::TestWithParam<SwingCase> {};

TEST_P(PendulumLimit, SwingsUpToItsLimitAndNoFurther) {
    QvTest::BareSolver scene;
    const QvEntity pivot = scene.marker(at(0, 0, 0), QvTest::boxShape(2, 2, 2), kinematic());
    const QvEntity bob = scene.marker(at(0, -20, 0), QvTest::boxShape(4, 4, 4), massive(1.0, 64.0));
    constexpr float kLimit = 0.5f;
    scene.join(bob, pivot, kDown, at(0, 20, 0) * kDown, swingLimit(kLimit, kLimit, GetParam().mode));
    scene.rebuild();
    BulletSystem::setGravity(scene.solver, {0, kGravity, 0});
    // Fast enough to rise above the horizontal without the limit.
    spinAbout(bob, btVector3(0, 0, 0), btVector3(0, 0, 12));
    double highest = 0.0;
    for (int i = 0; i < 480; ++i) {
        BulletSystem::stepScene(scene.solver, kStep);
        btScalar twist, y, z;
        d6Of(bob).measure(twist, y, z);
        highest = std::max(highest, double(std::sqrt(y * y + z * z)));
    }
    // Reached within a degree, passed by at most half a degree.
    EXPECT_GT(highest, kLimit - 0.0175);
    EXPECT_LT(highest, kLimit + 0.0087);
}

INSTANTIATE_TEST_SUITE_P(Joints, PendulumLimit, testing::Values(SwingCase{"cone", 0}, SwingCase{"pyramid", 1}),
                         [](const auto& info) { return info.param.name; });

// Every island's joints are solved, whichever batches the world gathers its islands into: pendulums, each an island
// of its own between lone bodies that are islands without joints, keep their length as they swing down.
TEST(Joints, EveryIslandsJointsHoldWhateverBatchesTheIslandsAreSolvedIn) {
    for (const int batch : {1, 3, 128}) {
        QvTest::BareSolver scene;
        std::vector<std::pair<QvEntity, Vector3d>> pendulums;
        for (int i = 0; i < 8; ++i) {
            const double x = 60.0 * i;
            scene.marker(at(x, 0, 40), QvTest::boxShape(4, 4, 4), massive(1.0, 64.0));
            const QvEntity pivot = scene.marker(at(x, 0, 0), QvTest::boxShape(2, 2, 2), kinematic());
            const QvEntity bob = scene.marker(at(x, -20, 0), QvTest::boxShape(4, 4, 4), massive(1.0, 64.0));
            scene.join(bob, pivot, kDown, at(0, 20, 0) * kDown, swingLimit(1.5f, 1.5f, 0));
            pendulums.emplace_back(bob, Vector3d(x, 0, 0));
        }
        scene.rebuild();
        QvRegistry.get<PhysicsScene>(scene.solver).world->dynamics().getSolverInfo().m_minimumSolverBatchSize = batch;
        BulletSystem::setGravity(scene.solver, {0, kGravity, 0});
        for (const auto& [bob, pivot] : pendulums)
            spinAbout(bob, btVector3(float(pivot[0] * 0.01), 0, 0), btVector3(0, 0, 6));
        double farthest = 0.0;
        for (int step = 0; step < 240; ++step) {
            BulletSystem::stepScene(scene.solver, kStep);
            for (const auto& [bob, pivot] : pendulums) {
                ASSERT_NEAR((positionOf(bob) - pivot).length(), 20.0, 1.0) << "batch " << batch << ", step " << step;
                farthest = std::max(farthest, std::abs(positionOf(bob)[0] - pivot[0]));
            }
        }
        EXPECT_GT(farthest, 10.0) << "batch " << batch << ": the bobs swung";
    }
}

TEST(Joints, AnEllipticalConeHoldsTheBodyInsideItInEveryDirection) {
    constexpr float kSwing1 = 0.6f, kSwing2 = 0.3f;
    for (int step = 0; step < 12; ++step) {
        const double phi = step * kPi / 6.0;
        QvTest::BareSolver scene;
        const QvEntity pivot = scene.marker(at(0, 0, 0), QvTest::boxShape(2, 2, 2), kinematic());
        const QvEntity bob = scene.marker(at(0, -20, 0), QvTest::boxShape(4, 4, 4), massive(1.0, 64.0));
        scene.join(bob, pivot, kDown, at(0, 20, 0) * kDown, swingLimit(kSwing1, kSwing2, 0));
        scene.rebuild();
        // The joint frame's Y and Z are the world's X and Z.
        spinAbout(bob, btVector3(0, 0, 0), btVector3(btScalar(std::cos(phi)), 0, btScalar(std::sin(phi))) * 6);
        double worst = 0.0;
        for (int i = 0; i < 240; ++i) {
            BulletSystem::stepScene(scene.solver, kStep);
            btScalar twist, y, z;
            d6Of(bob).measure(twist, y, z);
            const double reach = std::sqrt(std::pow(y / kSwing1, 2) + std::pow(z / kSwing2, 2));
            worst = std::max(worst, reach);
        }
        // On the cone's surface, and never more than 2% of its radius outside it.
        EXPECT_GT(worst, 0.97) << "direction " << phi;
        EXPECT_LT(worst, 1.02) << "direction " << phi;
    }
}

struct DriveCase {
    std::string name;
    bool slerp;
    // The rotation starts about the twist (X) or a swing (Z) axis.
    bool aboutTwist;
    double dampingRatio;
    double kilograms;
};

class AngularDrive : public testing::TestWithParam<DriveCase> {};

// A root marker held by the world joint's drives: the rotation back from 0.4 rad to the target follows the damped
// oscillator of natural frequency sqrt(k) and the damping ratio, for acceleration drives whatever the mass.
TEST_P(AngularDrive, SettlesWithTheTimeConstantAndOvershootOfItsGains) {
    const DriveCase& c = GetParam();
    constexpr double kOmega = 10.0, kStart = 0.4;
    QvTest::BareSolver scene;
    const Vector3d axis = c.aboutTwist ? Vector3d{1, 0, 0} : Vector3d{0, 0, 1};
    const QvEntity body = scene.marker(Matrix4d::rotation(Math::Rad<double>(kStart), axis), QvTest::boxShape(10, 6, 4),
                                       massive(c.kilograms, 240.0));
    scene.join(body, QvNull, Matrix4d{}, Matrix4d{});
    scene.rebuild();
    QvDriveComponent drive;
    drive.worldspace = true;
    drive.slerp = c.slerp;
    drive.linearStiffness = 1e4f;
    drive.linearDamping = 200.0f;
    drive.angularStiffness = float(kOmega * kOmega);
    drive.angularDamping = float(2.0 * c.dampingRatio * kOmega);
    // Without slerp a swing drive with any gain would take over as the spherical drive; the twist drive alone acts.
    if (!c.slerp)
        drive.angularAmountSwing = c.aboutTwist ? 0.0f : 1.0f;
    double overshoot = 0.0, peakTime = 0.0, settled = -1.0;
    for (int i = 1; i <= 720; ++i) {
        BulletSystem::updateDrive(body, drive, nullptr, 1.0f);
        BulletSystem::stepScene(scene.solver, kStep);
        const Math::Quaternion<double> q = toQvQuaternion(bodyOf(body).getOrientation());
        const Vector3d v{q.vector()[0], q.vector()[1], q.vector()[2]};
        const double angle = 2.0 * std::atan2(Math::dot(v, axis), q.scalar());
        if (-angle > overshoot)
            overshoot = -angle, peakTime = i * kStep;
        if (settled < 0.0 && std::abs(angle) < 0.05 * kStart)
            settled = i * kStep;
    }
    if (c.dampingRatio < 1.0) {
        // A substep's implicit integration adds h w / 2 to the damping ratio.
        const double ratio = c.dampingRatio + kStep * kOmega / 2.0;
        const double root = std::sqrt(1.0 - ratio * ratio);
        const double expectedOvershoot = std::exp(-kPi * ratio / root);
        EXPECT_NEAR(overshoot / kStart, expectedOvershoot, 0.02);
        EXPECT_NEAR(peakTime, kPi / (kOmega * root), 0.05 * kPi / (kOmega * root));
    } else {
        // Critically damped: no overshoot, within 5% after (1 + w t) e^(-w t) = 0.05, w t = 4.744.
        EXPECT_LT(overshoot / kStart, 0.005);
        EXPECT_NEAR(settled, 4.744 / kOmega, 0.05 * 4.744 / kOmega);
    }
}

INSTANTIATE_TEST_SUITE_P(Joints, AngularDrive,
                         testing::Values(DriveCase{"slerpSwingHalfDamped", true, false, 0.5, 1.0},
                                         DriveCase{"slerpTwistHalfDampedHeavy", true, true, 0.5, 10.0},
                                         DriveCase{"swingAsSlerpCritical", false, false, 1.0, 1.0},
                                         DriveCase{"twistDriveLightlyDamped", false, true, 0.2, 1.0},
                                         DriveCase{"twistDriveCriticalHeavy", false, true, 1.0, 10.0}),
                         [](const auto& info) { return info.param.name; });

// An acceleration drive scales its gains by its row's own response, the body's inertia about its centre: a body on
// a lever, turning about its joint, follows the gains scaled by its inertia about its centre over its inertia about
// the joint. A rod 30 cm long turning about one end (inertia about its centre a quarter of that about its end)
// swings back from 0.4 rad at the frequency and damping ratio of the scaled gains, not of the gains themselves
// (which would overshoot by a quarter instead of a half).
TEST(Joints, AnAccelerationDriveOnALeverFollowsItsGainsScaledByTheInertiaAboutTheJoint) {
    constexpr double kLength = 30.0, kWidth = 4.0, kStart = 0.4;
    // The scaled law's natural frequency (rad/s) and damping ratio.
    constexpr double kOmega = 10.0, kRatio = 0.2;
    const double centre = (kLength * kLength + kWidth * kWidth) / 12.0;
    const double share = centre / (centre + kLength * kLength / 4.0);
    QvTest::BareSolver scene;
    const QvEntity pivot = scene.marker(at(0, 0, 0), QvTest::boxShape(2, 2, 2), kinematic());
    const Matrix4d turned = Matrix4d::rotationZ(Math::Rad<double>(kStart));
    const QvEntity rod = scene.marker(turned * at(kLength / 2.0, 0, 0), QvTest::boxShape(kLength, kWidth, kWidth),
                                      massive(2.0, kLength * kWidth * kWidth));
    // Held at its end, turning freely.
    QvLimitComponent limit;
    limit.enabled = true;
    limit.twist = limit.swing1 = limit.swing2 = 0.0f;
    scene.join(rod, pivot, Matrix4d{}, at(-kLength / 2.0, 0, 0), limit);
    scene.rebuild();
    QvDriveComponent drive;
    drive.linearStiffness = 0.0f;
    drive.linearDamping = 0.0f;
    drive.angularStiffness = float(kOmega * kOmega / share);
    drive.angularDamping = float(2.0 * kRatio * kOmega / share);
    drive.target = at(kLength / 2.0, 0, 0);
    const double ratio = kRatio + kStep * kOmega / 2.0;
    const double root = std::sqrt(1.0 - ratio * ratio);
    const double damped = kOmega * root;
    // Early in the swing back, where the scaled law stands at 0.37 rad and the unscaled one would at 0.29.
    const int quarter = int(std::lround(0.125 * kPi / damped / kStep));
    double overshoot = 0.0, atQuarter = 0.0;
    for (int i = 1; i <= 480; ++i) {
        BulletSystem::updateDrive(rod, drive, nullptr, 1.0f);
        BulletSystem::stepScene(scene.solver, kStep);
        const Math::Quaternion<double> q = toQvQuaternion(bodyOf(rod).getOrientation());
        const double angle = 2.0 * std::atan2(q.vector()[2], q.scalar());
        overshoot = std::max(overshoot, -angle);
        if (i == quarter)
            atQuarter = angle;
    }
    // The damped oscillator of the scaled gains, with the damping ratio a substep's implicit integration adds.
    const double t = quarter * kStep;
    const double law =
        kStart * std::exp(-ratio * kOmega * t) * (std::cos(damped * t) + ratio / root * std::sin(damped * t));
    EXPECT_NEAR(atQuarter, law, 0.02 * kStart) << "at " << t << " s";
    EXPECT_NEAR(overshoot / kStart, std::exp(-kPi * ratio / root), 0.02);
}

// A force drive's stiffness is a force per length: the body of mass m oscillates at sqrt(k / m).
TEST(Joints, ALinearForceDriveOscillatesAtTheFrequencyOfItsStiffnessOverTheMass) {
    constexpr double kOmega = 10.0, kStart = 5.0, kRatio = 0.2;
    QvTest::BareSolver scene;
    const QvEntity body = scene.marker(at(kStart, 0, 0), QvTest::boxShape(4, 4, 4), massive(2.0, 64.0));
    scene.join(body, QvNull, Matrix4d{}, Matrix4d{});
    scene.rebuild();
    const double m = BulletSystem::getMass(body);
    ASSERT_NEAR(m, 2.0, 1e-6);
    QvDriveComponent drive;
    drive.worldspace = true;
    drive.acceleration = false;
    // Force drives are given per ten thousand.
    drive.linearStiffness = float(m * kOmega * kOmega / 1e4);
    drive.linearDamping = float(2.0 * kRatio * kOmega * m / 1e4);
    double overshoot = 0.0, peakTime = 0.0;
    for (int i = 1; i <= 480; ++i) {
        BulletSystem::updateDrive(body, drive, nullptr, 1.0f);
        BulletSystem::stepScene(scene.solver, kStep);
        const double x = positionOf(body)[0];
        if (-x > overshoot)
            overshoot = -x, peakTime = i * kStep;
    }
    // A substep's implicit integration adds h w / 2 to the damping ratio.
    const double ratio = kRatio + kStep * kOmega / 2.0;
    const double root = std::sqrt(1.0 - ratio * ratio);
    EXPECT_NEAR(overshoot / kStart, std::exp(-kPi * ratio / root), 0.02);
    EXPECT_NEAR(peakTime, kPi / (kOmega * root), 0.05 * kPi / (kOmega * root));
}

TEST(Joints, ARigidDistanceConstraintKeepsTwoBodiesTenApartThroughFallsAndBounces) {
    QvTest::BareSolver scene(true);
    QvRigidComponent bouncy = massive(1.0, 4.0 / 3.0 * kPi * 8.0);
    bouncy.restitution = 0.6f;
    const QvEntity a = scene.marker(at(0, 30, 0), QvTest::sphereShape(2), bouncy);
    const QvEntity b = scene.marker(at(10, 40, 0), QvTest::sphereShape(2), bouncy);
    const QvEntity rod = scene.constraint(kDistanceConstraint, a, b);
    auto& settings = QvRegistry.get<QvDistanceJointComponent>(rod);
    settings.method = 3;
    settings.minimum = settings.maximum = 10.0f;
    settings.stiffness = -1.0f;
    settings.tolerance = 0.0f;
    // Start the two apart by exactly the rod's length.
    scene.rebuild();
    BulletSystem::setGravity(scene.solver, {0, kGravity, 0});
    const double start = std::sqrt(Math::dot(positionOf(b) - positionOf(a), positionOf(b) - positionOf(a)));
    ASSERT_NEAR(start, std::sqrt(200.0), 1e-3);
    // The rod is 10 long although the bodies start further apart: it pulls them in first.
    for (int i = 0; i < 240; ++i)
        BulletSystem::stepScene(scene.solver, kStep);
    bodyOf(b).setLinearVelocity(btVector3(0, 1, 2));
    double worst = 0.0, lowest = 1e9;
    // 100 frames of 10 substeps.
    for (int i = 0; i < 1000; ++i) {
        BulletSystem::stepScene(scene.solver, kStep);
        const Vector3d d = positionOf(b) - positionOf(a);
        worst = std::max(worst, std::abs(std::sqrt(Math::dot(d, d)) - 10.0));
        lowest = std::min({lowest, positionOf(a)[1], positionOf(b)[1]});
    }
    EXPECT_LT(worst, 0.1);
    EXPECT_LT(lowest, 2.5);
}

struct BreakCase {
    std::string name;
    // Factors on the weight the joint carries: below 1 it breaks.
    double forceFactor;
    double torqueFactor;
    bool breaks;
    // The limits are taken off again once the joint is built.
    bool cleared = false;
};

class FixedBreak : public testing::TestWithParam<BreakCase> {};

// A 1 kg body welded below a kinematic 1 kg body carries its weight of 982 kg cm/s^2 and, with its centre of mass
// 10 cm to the side of the joint, a torque of 9820 kg cm^2/s^2; the limits are the factors times (1 + 1) / 1.
TEST_P(FixedBreak, BreaksAboveItsBreakForceOrTorqueAndHoldsBelow) {
    const BreakCase& c = GetParam();
    QvTest::BareSolver scene;
    const QvEntity top = scene.marker(at(0, 0, 0), QvTest::boxShape(10, 10, 10), kinematic());
    QvGeometryDescriptionComponent offset = QvTest::boxShape(10, 10, 10);
    offset.offset = {10.0f, 0.0f, 0.0f};
    const bool torque = c.torqueFactor > 0.0;
    const QvEntity hanging =
        scene.marker(at(0, -10, 0), torque ? offset : QvTest::boxShape(10, 10, 10), massive(1.0, 1000.0));
    QvRegistry.get<QvRigidComponent>(top) = massive(1.0, 1000.0);
    QvRegistry.get<QvRigidComponent>(top).kinematic = true;
    const QvEntity weld = scene.constraint(kFixedConstraint, top, hanging);
    auto& record = QvRegistry.get<QvJointComponent>(weld);
    const double weight = 982.0, moment = 9820.0;
    record.breakForce = c.forceFactor > 0.0 ? float(c.forceFactor * weight / 2.0) : -1.0f;
    record.breakTorque = torque ? float(c.torqueFactor * moment / 2.0) : -1.0f;
    scene.rebuild();
    if (c.cleared) {
        const auto& handle = QvRegistry.get<PhysicsFixedJoint>(weld);
        const float infinity = std::numeric_limits<float>::infinity();
        handle.world->setBreakLimits(handle.slot, infinity, infinity, btVector3(0, 0, 0));
    }
    BulletSystem::setGravity(scene.solver, {0, kGravity, 0});
    const double startY = positionOf(hanging)[1];
    for (int i = 0; i < 240; ++i)
        BulletSystem::stepScene(scene.solver, kStep);
    EXPECT_EQ(QvRegistry.get<QvJointComponent>(weld).broken, c.breaks);
    if (c.breaks)
        EXPECT_LT(positionOf(hanging)[1], startY - 100.0);
    else
        EXPECT_NEAR(positionOf(hanging)[1], startY, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Joints, FixedBreak,
                         testing::Values(BreakCase{"forceBelowWeight", 0.8, -1.0, true},
                                         BreakCase{"forceAboveWeight", 1.25, -1.0, false},
                                         BreakCase{"torqueBelowMoment", -1.0, 0.8, true},
                                         BreakCase{"torqueAboveMoment", -1.0, 1.25, false},
                                         BreakCase{"forceBelowWeightTakenOff", 0.8, -1.0, false, true},
                                         BreakCase{"torqueBelowMomentTakenOff", -1.0, 0.8, false, true}),
                         [](const auto& info) { return info.param.name; });

// An acceleration spring of stiffness k sags by g / k under gravity: here 982 / 10^4 cm.
TEST(Joints, APinHoldsABodyAtItsWorldTargetUnderGravity) {
    QvTest::BareSolver scene;
    const QvEntity body = scene.marker(at(0, 50, 0), QvTest::boxShape(4, 4, 4), massive(1.0, 64.0));
    const QvEntity pin = scene.constraint(kPinConstraint, QvNull, body);
    auto& drive = QvRegistry.get<QvDriveComponent>(pin);
    drive.linearStiffness = 1e4f;
    drive.linearDamping = 200.0f;
    drive.angularStiffness = 1e4f;
    drive.angularDamping = 200.0f;
    const Matrix4d target = at(20, 60, -5) * Matrix4d::rotationY(Math::Rad<double>(0.3));
    drive.target = target;
    scene.rebuild();
    BulletSystem::setGravity(scene.solver, {0, kGravity, 0});
    for (int i = 0; i < 480; ++i) {
        BulletSystem::updateDrive(pin, QvRegistry.get<QvDriveComponent>(pin), nullptr, 1.0f);
        BulletSystem::stepScene(scene.solver, kStep);
    }
    const Vector3d expected = target.translation() + Vector3d{0, kGravity / 1e4, 0};
    const Vector3d off = positionOf(body) - expected;
    EXPECT_LT(std::sqrt(Math::dot(off, off)), 0.01);
    const Matrix4d held = BulletSystem::getMatrix(body);
    EXPECT_NEAR(held[0][0], target[0][0], 1e-3);
    EXPECT_NEAR(held[0][2], target[0][2], 1e-3);
}

// A pin's spring shares the solve with the joints below it: a 1 kg body pinned by an acceleration spring of
// stiffness k, carrying a 3 kg body jointed under it, sags by (1 + 3) g / (1 k), four times the pin's own g / k. A
// spring row held as a velocity target against the other rows held the pair at g / k or closer.
TEST(Joints, APinCarryingAJointedLoadSagsByTheWholeWeightOverItsSpring) {
    QvTest::BareSolver scene;
    const QvEntity top = scene.marker(at(0, 50, 0), QvTest::boxShape(4, 4, 4), massive(1.0, 64.0));
    const QvEntity load = scene.marker(at(0, 40, 0), QvTest::boxShape(4, 4, 4), massive(3.0, 64.0));
    QvLimitComponent locked;
    locked.enabled = true;
    scene.join(load, top, at(0, -10, 0), Matrix4d{}, locked);
    const QvEntity pin = scene.constraint(kPinConstraint, QvNull, top);
    auto& drive = QvRegistry.get<QvDriveComponent>(pin);
    drive.linearStiffness = 1e4f;
    drive.linearDamping = 400.0f;
    drive.angularStiffness = 1e4f;
    drive.angularDamping = 400.0f;
    drive.target = at(0, 50, 0);
    scene.rebuild();
    BulletSystem::setGravity(scene.solver, {0, kGravity, 0});
    for (int i = 0; i < 960; ++i) {
        BulletSystem::updateDrive(pin, QvRegistry.get<QvDriveComponent>(pin), nullptr, 1.0f);
        BulletSystem::stepScene(scene.solver, kStep);
    }
    const double sag = 50.0 - positionOf(top)[1];
    EXPECT_NEAR(sag, 4.0 * -kGravity / 1e4, 0.02 * 4.0 * -kGravity / 1e4);
    EXPECT_NEAR(positionOf(top)[1] - positionOf(load)[1], 10.0, 0.01);
}

// A pin whose spring is so weak (stiffness and damping in the smallest floats) that its softness overflows holds
// nothing: the body falls freely, x = g t^2 / 2, and stays finite. The overflow used to turn the row into NaN.
TEST(Joints, APinTooWeakToActLeavesItsBodyFallingFreely) {
    QvTest::BareSolver scene;
    const QvEntity body = scene.marker(at(0, 50, 0), QvTest::boxShape(4, 4, 4), massive(1.0, 64.0));
    const QvEntity pin = scene.constraint(kPinConstraint, QvNull, body);
    auto& drive = QvRegistry.get<QvDriveComponent>(pin);
    drive.linearStiffness = 1.1e-40f;
    drive.linearDamping = 1.4e-42f;
    drive.angularStiffness = 1.1e-40f;
    drive.angularDamping = 1.4e-42f;
    drive.target = at(0, 50, 0);
    scene.rebuild();
    BulletSystem::setGravity(scene.solver, {0, kGravity, 0});
    constexpr int kSteps = 60;
    for (int i = 0; i < kSteps; ++i) {
        BulletSystem::updateDrive(pin, QvRegistry.get<QvDriveComponent>(pin), nullptr, 1.0f);
        BulletSystem::stepScene(scene.solver, kStep);
    }
    const double t = kSteps * kStep;
    // Semi-implicit Euler falls h g t / 2 further than the closed form.
    const double fall = -kGravity * t * t / 2 + -kGravity * kStep * t / 2;
    ASSERT_TRUE(std::isfinite(positionOf(body)[1]));
    EXPECT_NEAR(50.0 - positionOf(body)[1], fall, 1e-3 * fall);
}

// A force drive between a 1 kg and a 9 kg free body: with the mass ignored the gap closes as between two unit
// masses (twice the unit-mass frequency squared); Bullet's solver still shares each impulse by the true masses, so
// the heavy body moves a tenth of the way instead of half.
TEST(Joints, IgnoringTheMassGivesTheGapTheUnitMassResponseButNotItsShare) {
    for (const bool ignore : {false, true}) {
        QvTest::BareSolver scene;
        const QvEntity heavy = scene.marker(at(0, 0, 0), QvTest::boxShape(4, 4, 4), massive(9.0, 64.0));
        const QvEntity light = scene.marker(at(15, 0, 0), QvTest::boxShape(4, 4, 4), massive(1.0, 64.0));
        scene.join(light, heavy, at(10, 0, 0), Matrix4d{});
        QvRegistry.get<QvJointComponent>(light).ignoreMass = ignore;
        scene.rebuild();
        QvDriveComponent drive;
        drive.acceleration = false;
        // The child's pose relative to its parent that puts the joint frames together.
        drive.target = at(10, 0, 0);
        constexpr double k = 100.0;
        drive.linearStiffness = float(k / 1e4);
        drive.linearDamping = 0.0f;
        drive.angularStiffness = 0.0f;
        drive.angularDamping = 0.0f;
        double firstZero = -1.0;
        for (int i = 1; i <= 480 && firstZero < 0.0; ++i) {
            BulletSystem::updateDrive(light, drive, nullptr, 1.0f);
            BulletSystem::stepScene(scene.solver, kStep);
            if (positionOf(light)[0] - positionOf(heavy)[0] < 10.0)
                firstZero = i * kStep;
        }
        // The gap's frequency: k (1/m1 + 1/m2), or k (1 + 1) with unit masses.
        const double omega = std::sqrt(k * (ignore ? 2.0 : 1.0 / 9.0 + 1.0));
        EXPECT_NEAR(firstZero, kPi / 2.0 / omega, 0.05 * kPi / 2.0 / omega) << "ignoreMass " << ignore;
        EXPECT_NEAR(positionOf(heavy)[0], 0.5, 0.05) << "ignoreMass " << ignore;
    }
}

TEST(Joints, AMarkerJointRecordsItsFramesAndTheLimitItApplies) {
    QvTest::BareSolver scene;
    const QvEntity parent = scene.marker(at(0, 0, 0), QvTest::boxShape(2, 2, 2), kinematic());
    const QvEntity child = scene.marker(at(0, -20, 0), QvTest::boxShape(4, 4, 4));
    QvLimitComponent limit = swingLimit(0.7f, -1.0f, 0);
    limit.autoOrient = true;
    scene.join(child, parent, at(0, 0, 0), at(0, 20, 0), limit);
    const QvEntity root = scene.marker(at(50, 0, 0), QvTest::boxShape(2, 2, 2));
    scene.join(root, QvNull, at(50, 0, 0), Matrix4d{}, swingLimit(0.5f, 0.5f, 0));
    scene.rebuild();
    const auto& oriented = QvRegistry.get<_OrientedJointComponent>(child);
    // A single limited swing becomes the twist, the frames turned by -90 degrees about Z.
    EXPECT_FLOAT_EQ(oriented.limit.twist, 0.7f);
    EXPECT_FLOAT_EQ(oriented.limit.swing1, -0.017453292f);
    EXPECT_NEAR(oriented.childFrame[0][1], -1.0, 1e-12);
    EXPECT_NEAR(oriented.childFrame[3][1], 20.0, 1e-12);
    EXPECT_EQ(d6Of(child).motion(D6Axis::kTwist), D6Motion::kLimited);
    EXPECT_EQ(d6Of(child).motion(D6Axis::kSwing1), D6Motion::kLocked);
    EXPECT_EQ(d6Of(child).motion(D6Axis::kX), D6Motion::kLocked);
    // A root is held by the world with every axis free and its limit off.
    EXPECT_FALSE(QvRegistry.get<_OrientedJointComponent>(root).limit.enabled);
    for (int axis = 0; axis < 6; ++axis)
        EXPECT_EQ(d6Of(root).motion(D6Axis(axis)), D6Motion::kFree);
    // Each marker also has its animated joint, switched off.
    const btTypedConstraint* animated = joint::constraintOf(QvRegistry.get<PhysicsAnimatedJoint>(child));
    ASSERT_NE(animated, nullptr);
    EXPECT_FALSE(animated->isEnabled());
    EXPECT_EQ(joint::constraintOf(QvRegistry.get<PhysicsAnimatedJoint>(root)), nullptr);
    // Destroying the parent releases both joints of the child with the parent's body.
    QvRegistry.destroy(parent);
    EXPECT_EQ(QvRegistry.get<PhysicsD6Joint>(child).world, nullptr);
    EXPECT_EQ(QvRegistry.get<PhysicsAnimatedJoint>(child).world, nullptr);
}

} // namespace

// A conical pendulum whose twist is locked to its pivot: swung out 45 degrees and circling the vertical, the bob turns
// about its own swung axes all the time, and the lock still holds its twist at zero. The twist row must push along
// the direction that changes the twist; the bare twist axis does so only without a swing, and a lock along it held
// it 0.05 rad off (the error reduction against the drift), and a stiff twist limit spring did work it never stored.
TEST(Joints, ALockedTwistHoldsOnAConicalPendulum) {
    QvTest::BareSolver scene;
    const QvEntity pivot = scene.marker(at(0, 0, 0), QvTest::boxShape(2, 2, 2), kinematic());
    const QvEntity bob = scene.marker(at(0, -20, 0), QvTest::boxShape(4, 4, 4), massive(1.0, 64.0));
    scene.join(bob, pivot, kDown, at(0, 20, 0) * kDown, swingLimit(1.5f, 1.5f, 0));
    scene.rebuild();
    BulletSystem::setGravity(scene.solver, {0, kGravity, 0});
    btRigidBody& body = bodyOf(bob);
    const double angle = kPi / 4, length = 0.2;
    const btTransform swung(btQuaternion(btVector3(0, 0, 1), btScalar(angle)));
    body.setCenterOfMassTransform(swung * body.getCenterOfMassTransform());
    // Circling at the speed that keeps it on its cone: w^2 = g / (L cos angle).
    const double w = std::sqrt(-kGravity / 100.0 / (length * std::cos(angle)));
    spinAbout(bob, btVector3(0, 0, 0), btVector3(0, btScalar(w), 0));
    double worst = 0.0;
    for (int i = 0; i < 240; ++i) {
        BulletSystem::stepScene(scene.solver, kStep);
        btScalar twist, y, z;
        d6Of(bob).measure(twist, y, z);
        worst = std::max(worst, std::abs(double(twist)));
    }
    EXPECT_LT(worst, 0.005);
}
