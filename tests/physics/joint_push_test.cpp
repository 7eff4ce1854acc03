// The joint state a solver's frame pushes into its world: distance settings and anchors changed between frames take
// effect; a mixed marker's animated joint follows the animation substep by substep, not only once per frame; live
// posing lifts limits (again after a rebuild), replaces drives and lets pins to the world go while it lasts, and
// gives everything back when it ends; a drive waits while its joint sleeps; a joint switched off leaves the world
// and comes back in its place, and is on in the world or off out of it whatever switched it before.
#include "foundation/registry/globals.h"
#include "physics/bullet/bullet_system.h"
#include "physics/bullet/joint_setup.h"
#include "physics/bullet/physics_world.h"
#include "records/ignored_limits.h"
#include "records/joint.h"
#include "records/packed_buffer.h"
#include "records/physics_handles.h"
#include "records/physics_records.h"
#include "samples/packing.h"
#include "scene/modes.h"

#include "qvtest/core.h"
#include "qvtest/physics_scene.h"

#include <quorvel/joint_records.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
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

btRigidBody& bodyOf(QvEntity entity) {
    const PhysicsBody& handle = QvRegistry.get<PhysicsBody>(entity);
    return *handle.world->slot(handle.slot).body;
}

double gap(QvEntity a, QvEntity b) {
    const Vector3d d = BulletSystem::getMatrix(b).translation() - BulletSystem::getMatrix(a).translation();
    return std::sqrt(Math::dot(d, d));
}

QvRigidComponent freeBody() {
    QvRigidComponent rigid;
    rigid.contactStiffness = -1.0f;
    rigid.linearDamping = 0.0f;
    rigid.angularDamping = 0.0f;
    return rigid;
}

QvRigidComponent kinematic() {
    QvRigidComponent rigid = freeBody();
    rigid.kinematic = true;
    return rigid;
}

// A marker whose rigid record also goes into the animation, so that every frame pushes it.
QvEntity body(QvTest::BareSolver& scene, const Matrix4d& rest, const QvRigidComponent& rigid = freeBody()) {
    const QvEntity marker = scene.marker(rest, QvTest::boxShape(4, 4, 4), rigid);
    scene.animation.rigids[marker] = rigid;
    return marker;
}

D6Joint& d6Of(QvEntity owner) {
    D6Joint* joint = joint::d6Of(QvRegistry.get<PhysicsD6Joint>(owner));
    EXPECT_NE(joint, nullptr);
    return *joint;
}

struct AnimateMode {
    AnimateMode() : previous(Scene::getMode()) { Scene::setMode(kAnimateMode); }
    ~AnimateMode() { Scene::setMode(previous); }
    QvMode previous;
};

TEST(JointPush, DistanceSettingsAndAnchorsChangedBetweenFramesTakeEffect) {
    QvTest::BareSolver scene;
    const QvEntity a = scene.marker(at(0, 0, 0), QvTest::sphereShape(2), freeBody());
    const QvEntity b = scene.marker(at(20, 0, 0), QvTest::sphereShape(2), freeBody());
    const QvEntity rod = scene.constraint(kDistanceConstraint, a, b);
    // A rigid rod as long as the bodies are apart.
    QvDistanceJointComponent settings;
    settings.method = 3;
    settings.minimum = settings.maximum = 20.0f;
    settings.stiffness = -1.0f;
    settings.tolerance = 0.0f;
    QvRegistry.get<QvDistanceJointComponent>(rod) = settings;
    scene.rebuild();
    int frame = 0;
    auto frames = [&](int count, const QvDistanceJointComponent& sampled) {
        scene.animation.distanceJoints[rod] = sampled;
        scene.storeAnimation();
        for (int i = 0; i < count; ++i)
            scene.step(++frame);
    };
    const DistanceJoint& joint = *joint::distanceOf(QvRegistry.get<PhysicsDistanceJoint>(rod));

    frames(4, settings);
    EXPECT_NEAR(gap(a, b), 20.0, 1e-3);
    // The rod shortened to 10 pulls the bodies together.
    settings.minimum = settings.maximum = 10.0f;
    frames(6, settings);
    EXPECT_NEAR(gap(a, b), 10.0, 0.01);
    EXPECT_FLOAT_EQ(joint.maxDistance(), 0.1f);
    // The child's anchor moved 5 towards the parent: the centres end up 15 apart.
    QvRegistry.get<QvJointComponent>(rod).childFrame = at(-5, 0, 0);
    frames(6, settings);
    EXPECT_NEAR(gap(a, b), 15.0, 0.01);
    // Method "from start" keeps the distances the joint has.
    QvDistanceJointComponent fromStart = settings;
    fromStart.method = 0;
    fromStart.minimum = fromStart.maximum = 40.0f;
    frames(3, fromStart);
    EXPECT_FLOAT_EQ(joint.maxDistance(), 0.1f);
    EXPECT_NEAR(gap(a, b), 15.0, 0.01);
    // Settings that are not finite numbers are refused whole; the joint keeps what it had.
    QvDistanceJointComponent broken = settings;
    broken.stiffness = 0.0f;
    broken.damping = std::numeric_limits<float>::quiet_NaN();
    frames(1, broken);
    EXPECT_TRUE(joint.maxEnabled());
    EXPECT_EQ(joint.damping(), settings.damping);
    // Stiffness 0 leaves the distance free: the spring is on with no stiffness, both limits are off.
    QvDistanceJointComponent free = settings;
    free.stiffness = 0.0f;
    bodyOf(b).setLinearVelocity(btVector3(1, 0, 0));
    bodyOf(b).activate(true);
    frames(6, free);
    EXPECT_FALSE(joint.minEnabled());
    EXPECT_FALSE(joint.maxEnabled());
    EXPECT_TRUE(joint.springEnabled());
    EXPECT_GT(gap(a, b), 30.0);
}

// The child's animation moves it 6 along X within frame 1, in 4 substeps. Its locked animated joint takes out a
// fifth of its error each substep (Bullet's error reduction), towards the pose interpolated at that substep: 1.5,
// 3, 4.5 and 6. A joint given the frame's end pose at every substep would leave it at 3.54, moving at 59 per second.
TEST(JointPush, AMixedMarkerFollowsItsAnimationWithinTheFrame) {
    QvTest::BareSolver scene;
    const QvEntity parent = body(scene, at(0, 0, 0), kinematic());
    const QvEntity child = body(scene, at(0, -20, 0));
    scene.join(child, parent, at(0, -20, 0), Matrix4d{});
    QvRegistry.get<QvJointComponent>(child).animated = true;
    scene.animation.jointAnimations[child] = {};
    scene.rebuild();
    QvAnimationSample moved = scene.animation;
    moved.transforms[child].matrix = at(6, -20, 0);
    auto& buffer = QvRegistry.get<QvAnimationBufferComponent>(scene.solver);
    buffer.assign(1, Packing::pack(moved, nullptr), QvSampleState::kActive);
    buffer.currentIndex = 1;
    scene.step(1);

    const D6Joint* animated = joint::d6Of(QvRegistry.get<PhysicsAnimatedJoint>(child));
    ASSERT_NE(animated, nullptr);
    EXPECT_TRUE(animated->isEnabled());
    EXPECT_FALSE(d6Of(child).isEnabled());
    // The last substep sees the frame itself: the child frame lies 6 behind the parent frame along X (metres).
    EXPECT_NEAR(animated->childFrame().getOrigin().x(), -0.06, 1e-6);
    EXPECT_NEAR(animated->childFrame().getOrigin().y(), 0.0, 1e-6);
    double x = 0.0, v = 0.0;
    for (int i = 1; i <= 4; ++i) {
        const double step = 0.2 * (1.5 * i - x);
        x += step;
        v = step * 96.0;
    }
    const QvTransformComponent record = scene.simulated(child, 1);
    EXPECT_NEAR(record.matrix.translation()[0], x, 0.01);
    EXPECT_NEAR(record.linearVelocity[0], v, 0.5);
}

// Live posing with a live stiffness of 2 and damping of 3: a limited marker's limits are lifted, one whose limit is
// off gets no tag; angular drives of joints to a body become the uniform live drive, those of joints to the world
// none; a pin to the world loses all six drives, a pin to a body keeps its own.
TEST(JointPush, LiveModeLiftsLimitsAndReplacesDrivesUntilItEnds) {
    QvTest::BareSolver scene;
    const QvEntity parent = body(scene, at(0, 0, 0), kinematic());
    const QvEntity limited = body(scene, at(0, -20, 0));
    const QvEntity unlimited = body(scene, at(20, -20, 0));
    const QvEntity root = body(scene, at(40, 0, 0));
    const QvEntity pinned = body(scene, at(60, 0, 0));
    const QvEntity held = body(scene, at(80, 0, 0));
    QvLimitComponent limit;
    limit.enabled = true;
    limit.twist = limit.swing1 = limit.swing2 = 0.5f;
    scene.join(limited, parent, at(0, -20, 0), Matrix4d{}, limit);
    scene.join(unlimited, parent, at(20, -20, 0), Matrix4d{});
    scene.join(root, QvNull, at(40, 0, 0), Matrix4d{});
    const QvEntity toWorld = scene.constraint(kPinConstraint, QvNull, pinned);
    const QvEntity toBody = scene.constraint(kPinConstraint, parent, held);
    QvRegistry.get<QvDriveComponent>(toWorld).target = at(60, 0, 0);
    QvRegistry.get<QvDriveComponent>(toBody).worldspace = false;
    QvRegistry.get<QvDriveComponent>(toBody).target = at(80, 0, 0);
    for (const QvEntity marker : {limited, unlimited})
        scene.animation.limits[marker] = QvRegistry.get<QvLimitComponent>(marker);
    for (const QvEntity owner : {limited, unlimited, root, toWorld, toBody})
        scene.animation.drives[owner] = QvRegistry.get<QvDriveComponent>(owner);
    scene.rebuild();
    auto& live = QvGlobals->ctx().get<QvLiveManipulator>();
    live.stiffness = 2.0f;
    live.damping = 3.0f;
    live.ignoreLimits = true;
    const QvDriveComponent sampled;
    int frame = 0;
    auto expectDrive = [](QvEntity owner, D6Drive which, float stiffness, float damping, const char* what) {
        const JointDrive& drive = d6Of(owner).drive(which);
        EXPECT_FLOAT_EQ(drive.stiffness, stiffness) << what;
        EXPECT_FLOAT_EQ(drive.damping, damping) << what;
    };
    auto expectLifted = [&](bool lifted, const char* when) {
        EXPECT_EQ(QvRegistry.all_of<_IgnoredLimitsComponent>(limited), lifted) << when;
        EXPECT_EQ(d6Of(limited).motion(D6Axis::kTwist), lifted ? D6Motion::kFree : D6Motion::kLimited) << when;
        EXPECT_EQ(d6Of(limited).motion(D6Axis::kSwing2), lifted ? D6Motion::kFree : D6Motion::kLimited) << when;
        EXPECT_EQ(d6Of(limited).motion(D6Axis::kX), D6Motion::kLocked) << when;
        EXPECT_FALSE(QvRegistry.all_of<_IgnoredLimitsComponent>(unlimited)) << when;
    };
    {
        const AnimateMode animate;
        scene.step(++frame);
        expectLifted(true, "live");
        for (const D6Drive angular : {D6Drive::kTwist, D6Drive::kSwing, D6Drive::kSlerp}) {
            expectDrive(limited, angular, 2000.0f, 300.0f, "joint to a body: the live drive");
            EXPECT_TRUE(d6Of(limited).drive(angular).acceleration);
            expectDrive(root, angular, 0.0f, 0.0f, "joint to the world: no angular drive");
            expectDrive(toBody, angular, sampled.angularStiffness, sampled.angularDamping, "pin to a body: its own");
        }
        EXPECT_GT(d6Of(limited).drive(D6Drive::kX).stiffness, 0.0f) << "the linear drives stay";
        for (int drive = 0; drive < 6; ++drive)
            expectDrive(toWorld, D6Drive(drive), 0.0f, 0.0f, "pin to the world: let go");
        // A rebuild while live makes new joints with their limits in force; the next substep lifts them again.
        scene.rebuild();
        scene.step(++frame);
        expectLifted(true, "rebuilt while live");
    }
    scene.step(++frame);
    expectLifted(false, "after live");
    expectDrive(limited, D6Drive::kTwist, sampled.angularStiffness, sampled.angularDamping, "after live");
    expectDrive(root, D6Drive::kTwist, sampled.angularStiffness, sampled.angularDamping, "after live");
    EXPECT_GT(d6Of(toWorld).drive(D6Drive::kX).stiffness, 0.0f) << "after live";
    live = QvLiveManipulator{};
}

// A drive goes into its joint only while the joint's bodies are awake: through a frame they sleep, every substep
// tries again and the joint keeps its target; the first frame awake puts the drive in.
TEST(JointPush, ADriveWaitsWhileItsJointSleepsAndArrivesOnceItWakes) {
    QvTest::BareSolver scene;
    const QvEntity parent = body(scene, at(0, 0, 0));
    const QvEntity child = body(scene, at(0, -20, 0));
    scene.join(child, parent, at(0, -20, 0), Matrix4d{});
    QvDriveComponent drive = QvRegistry.get<QvDriveComponent>(child);
    drive.worldspace = false;
    drive.target = at(3, 0, 0);
    scene.animation.drives[child] = drive;
    scene.rebuild();
    const btVector3 before = d6Of(child).drivePosition().getOrigin();
    for (const QvEntity marker : {parent, child})
        bodyOf(marker).forceActivationState(ISLAND_SLEEPING);
    scene.step(1);
    EXPECT_EQ(d6Of(child).drivePosition().getOrigin(), before) << "asleep through the frame";
    for (const QvEntity marker : {parent, child})
        bodyOf(marker).forceActivationState(ACTIVE_TAG);
    scene.step(2);
    EXPECT_NE(d6Of(child).drivePosition().getOrigin(), before) << "awake";
}

// A frame keeps a joint's drive target when the joint holds the one made last from the same inputs; the target is
// made again when the drive's target, its parent's animated matrix (in world space) or the joint changes, or when
// something else has set the joint's target since. Each time it is what a drive pushed alone would give.
TEST(JointPush, ADriveTargetIsMadeAgainWheneverWhatItIsMadeFromChanges) {
    QvTest::BareSolver scene;
    const QvEntity parent = body(scene, at(0, 0, 0), kinematic());
    const QvEntity child = body(scene, at(0, -20, 0));
    scene.join(child, parent, at(0, -20, 0), Matrix4d{});
    QvDriveComponent drive = QvRegistry.get<QvDriveComponent>(child);
    drive.worldspace = true;
    drive.target = at(3, -20, 0);
    scene.animation.drives[child] = drive;
    scene.rebuild();
    int frame = 0;
    const btTransform moved(btQuaternion(btVector3(0, 0, 1), 0.5f), btVector3(9, 9, 9));
    // What the drive pushed alone, on its own, leaves in the joint, from what the joint held before.
    const auto alone = [&](const btTransform& held) {
        const btTransform kept = d6Of(child).drivePosition();
        d6Of(child).setDrivePosition(held);
        const auto& transforms = scene.animation.transforms;
        const auto found = transforms.find(parent);
        BulletSystem::updateDrive(child, scene.animation.drives.at(child),
                                  found != transforms.end() ? &found->second.matrix : nullptr, 1.0f);
        const btTransform made = d6Of(child).drivePosition();
        d6Of(child).setDrivePosition(kept);
        return made;
    };
    const auto expectPushed = [&](const char* when) {
        const btTransform held = d6Of(child).drivePosition();
        EXPECT_EQ(held, alone(moved)) << when;
        EXPECT_FALSE(held == moved) << when;
        return held;
    };
    scene.step(++frame);
    const btTransform first = expectPushed("first frame");
    scene.step(++frame);
    EXPECT_EQ(d6Of(child).drivePosition(), first) << "the same inputs";

    d6Of(child).setDrivePosition(moved);
    scene.step(++frame);
    EXPECT_EQ(d6Of(child).drivePosition(), first) << "set by something else in between";

    scene.animation.drives[child].target = at(5, -20, 0);
    scene.storeAnimation();
    scene.step(++frame);
    const btTransform retargeted = expectPushed("another target");
    EXPECT_FALSE(retargeted == first);

    scene.animation.transforms[parent].matrix = at(0, 4, 0);
    scene.storeAnimation();
    scene.step(++frame);
    const btTransform reparented = expectPushed("the parent's animation moved");
    EXPECT_FALSE(reparented == retargeted);

    // New joints, which may lie where the old ones did, start without the target.
    scene.rebuild();
    d6Of(child).setDrivePosition(moved);
    scene.step(++frame);
    EXPECT_EQ(d6Of(child).drivePosition(), reparented) << "rebuilt";
}

} // namespace

// Only enabled joints are in the world: a joint switched off leaves the world's constraint list, keeps its settings
// and comes back in its slot's place, so that the list (whose order decides the solve) follows from which joints
// are on and never from the order they were switched.
TEST(JointPush, ASwitchedOffJointLeavesTheWorldAndComesBackInItsPlace) {
    QvTest::BareSolver scene;
    const QvEntity root = body(scene, at(0, 0, 0), kinematic());
    const QvEntity upper = body(scene, at(0, -20, 0));
    const QvEntity lower = body(scene, at(0, -40, 0));
    scene.join(upper, root, at(0, -20, 0), Matrix4d{});
    scene.join(lower, upper, at(0, -20, 0), Matrix4d{});
    scene.animation.jointAnimations[upper] = {};
    scene.animation.jointAnimations[lower] = {};
    scene.rebuild();
    PhysicsWorld& world = *QvRegistry.get<PhysicsScene>(scene.solver).world;
    const auto d6 = [](QvEntity owner) { return joint::constraintOf(QvRegistry.get<PhysicsD6Joint>(owner)); };
    const auto animated = [](QvEntity owner) {
        return joint::constraintOf(QvRegistry.get<PhysicsAnimatedJoint>(owner));
    };
    const auto list = [&] {
        std::vector<const btTypedConstraint*> constraints;
        for (int i = 0; i < world.dynamics().getNumConstraints(); ++i)
            constraints.push_back(world.dynamics().getConstraint(i));
        return constraints;
    };
    const std::vector<const btTypedConstraint*> built = list();
    ASSERT_EQ(built, (std::vector<const btTypedConstraint*>{d6(upper), d6(lower)})) << "the animated joints are off";
    EXPECT_EQ(world.constraintCount(), 4) << "every joint made counts";

    QvRegistry.get<QvJointComponent>(upper).animated = true;
    scene.step(1);
    EXPECT_EQ(list(), (std::vector<const btTypedConstraint*>{animated(upper), d6(lower)}));
    EXPECT_FALSE(d6(upper)->isEnabled());
    QvRegistry.get<QvJointComponent>(lower).animated = true;
    scene.step(2);
    EXPECT_EQ(list(), (std::vector<const btTypedConstraint*>{animated(upper), animated(lower)}));
    // Switched back in the other order: the list is the one the build made.
    QvRegistry.get<QvJointComponent>(lower).animated = false;
    scene.step(3);
    QvRegistry.get<QvJointComponent>(upper).animated = false;
    scene.step(4);
    EXPECT_EQ(list(), built);
    EXPECT_TRUE(d6(upper)->isEnabled());
    EXPECT_EQ(world.constraintCount(), 4);
}

// Whatever switched a joint before (its build, a switch of ours, or the solver, which switches a joint off where it
// stands in the world, as a breaking impulse does), switching it on puts it in the world and switching it off takes
// it out, off.
TEST(JointPush, ASwitchedJointIsOnInTheWorldOrOffOutOfItWhateverSwitchedItBefore) {
    QvTest::BareSolver scene;
    const QvEntity root = body(scene, at(0, 0, 0), kinematic());
    const QvEntity child = body(scene, at(0, -20, 0));
    scene.join(child, root, at(0, -20, 0), Matrix4d{});
    scene.rebuild();
    PhysicsWorld& world = *QvRegistry.get<PhysicsScene>(scene.solver).world;
    // The animated joint, which its build leaves off.
    const std::uint32_t slot = QvRegistry.get<PhysicsAnimatedJoint>(child).slot;
    btTypedConstraint* joint = world.joint(slot).constraint;
    ASSERT_NE(joint, nullptr);
    const auto listed = [&] {
        for (int i = 0; i < world.dynamics().getNumConstraints(); ++i)
            if (world.dynamics().getConstraint(i) == joint)
                return true;
        return false;
    };
    enum class Switch { kOn, kOff, kSolver };
    struct Case {
        const char* what;
        Switch by;
        bool enabled;
        bool inWorld;
    };
    const Case cases[] = {
        {"made off, switched off", Switch::kOff, false, false},
        {"off, switched off again", Switch::kOff, false, false},
        {"switched on", Switch::kOn, true, true},
        {"switched on again", Switch::kOn, true, true},
        {"switched off by the solver", Switch::kSolver, false, true},
        {"off by the solver, switched on", Switch::kOn, true, true},
        {"switched off by the solver again", Switch::kSolver, false, true},
        {"off by the solver, switched off", Switch::kOff, false, false},
        {"off and out, switched off again", Switch::kOff, false, false},
        {"off and out, switched on", Switch::kOn, true, true},
        {"switched off", Switch::kOff, false, false},
    };
    for (const Case& c : cases) {
        if (c.by == Switch::kSolver)
            joint->setEnabled(false);
        else
            world.setJointEnabled(slot, c.by == Switch::kOn);
        // A step puts the world's constraint list in order.
        world.step(1.0f / 240.0f);
        EXPECT_EQ(joint->isEnabled(), c.enabled) << c.what;
        EXPECT_EQ(listed(), c.inWorld) << c.what;
        EXPECT_EQ(world.joint(slot).inWorld, c.inWorld) << c.what;
    }
}
