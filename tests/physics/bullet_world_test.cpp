// Solver worlds on a started core: bodies falling onto the floor and an environment and coming to rest with
// contacts of the right kind, collision groups, re-filtering, joints keeping their bodies apart, gravity on sleeping
// and re-added bodies, ray casts, mass read-back, our damping law, the cooking report reaching the host installed at
// report time, and rebuilds that free everything they made.
#include "foundation/registry/globals.h"
#include "physics/bullet/bullet_system.h"
#include "physics/bullet/d6_joint.h"
#include "physics/bullet/physics_world.h"
#include "physics/physics_system.h"
#include "records/marker_enumerations.h"
#include "records/marker_settings.h"
#include "records/mesh_input.h"
#include "records/physics_handles.h"
#include "records/physics_records.h"
#include "records/solver.h"
#include "scene/components/name.h"
#include "scene/host/host.h"

#include "qvtest/core.h"
#include "qvtest/physics_scene.h"

#include <quorvel/host_interface.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

using namespace Quorvel;
using Math::Matrix4d;
using Math::Vector3d;

namespace {

class MessageHost final : public Host::Interface {
public:
    void message(const std::string& text, QvLoggingLevel) override { messages.push_back(text); }
    std::vector<std::string> messages;
};

MessageHost& startHost() {
    static MessageHost host;
    return host;
}

QV_TEST_START_CORE(&startHost());

constexpr double kGravity = -982.0;
constexpr double kStep = 1.0 / 240.0;

PhysicsWorld& solverWorld(QvEntity solver) {
    return *QvRegistry.get<PhysicsScene>(solver).world;
}

btRigidBody& bodyOf(QvEntity entity) {
    const PhysicsBody& handle = QvRegistry.get<PhysicsBody>(entity);
    return *handle.world->slot(handle.slot).body;
}

void run(QvEntity solver, int substeps) {
    for (int i = 0; i < substeps; ++i)
        BulletSystem::stepScene(solver, kStep);
}

Matrix4d at(double x, double y, double z) {
    return Matrix4d::translation({x, y, z});
}

long residentPages() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident;
}

} // namespace

TEST(BulletWorld, ABoxDroppedOntoTheFloorComesToRestWithStaticContacts) {
    QvTest::BareSolver scene(true);
    const QvEntity box = scene.marker(at(0, 20, 0), QvTest::boxShape(10, 10, 10));
    scene.rebuild();
    BulletSystem::setGravity(scene.solver, {0, kGravity, 0});
    run(scene.solver, 480);
    const Matrix4d pose = BulletSystem::getMatrix(box);
    EXPECT_NEAR(pose.translation()[1], 5.0, 0.3);
    // Bullet's sequential impulses strike the four corners one after another, so the box shifts a little.
    EXPECT_NEAR(pose.translation()[0], 0.0, 1.0);
    EXPECT_NEAR(pose.translation()[2], 0.0, 1.0);
    EXPECT_NEAR(pose[1][1], 1.0, 1e-3) << "it rests on a face";
    EXPECT_LT(bodyOf(box).getLinearVelocity().length() * kUnitsPerMetre, 1.0);

    const auto& contacts = QvRegistry.get<QvContactPointList>(box);
    ASSERT_FALSE(contacts.empty());
    Vector3d total;
    for (const QvContactPointInfo& contact : contacts) {
        EXPECT_EQ(contact.flags, 9u) << "contact with the floor, a static body";
        EXPECT_NEAR(contact.position[1], 0.0, 0.5);
        total += contact.impulse;
    }
    // At rest the floor carries the weight: m g h per substep, upwards on the box.
    const double weight = BulletSystem::getMass(box) * -kGravity * kStep;
    EXPECT_NEAR(std::abs(total[1]), weight, 0.2 * weight);
}

TEST(BulletWorld, ABodyOfOnePrimitiveCollidesThroughThePrimitiveItself) {
    QvTest::BareSolver scene(true);
    const QvEntity box = scene.marker(at(0, 20, 0), QvTest::boxShape(10, 20, 30));
    const QvEntity ball = scene.marker(at(50, 20, 0), QvTest::sphereShape(5));
    scene.rebuild();
    for (const QvEntity entity : {box, ball}) {
        const btCollisionShape* shape = bodyOf(entity).getCollisionShape();
        EXPECT_FALSE(shape->isCompound()) << "no compound around a single primitive on its centre of mass";
        ASSERT_NE(shape->getUserPointer(), nullptr) << "its own record carries the filter words and the material";
    }
}

// A lone primitive turned in its marker is integrated in its own frame, which is a principal frame too: no compound,
// the same inertia in the world, the same actor pose, and it rests as the turned shape would.
TEST(BulletWorld, ABodyOfOneTurnedPrimitiveIsIntegratedInThePrimitivesOwnFrame) {
    constexpr double kQuarter = std::numbers::pi / 2.0;
    QvGeometryDescriptionComponent capsule;
    capsule.type = std::int16_t(QvGeometryType::kCapsule);
    capsule.radius = 4.0f;
    capsule.length = 30.0f;
    struct Case {
        const char* name;
        QvGeometryDescriptionComponent shape;
        Vector3d rotation;
        // The height of its centre resting on the floor; negative for a shape that lands on a corner or an end.
        double resting;
    };
    const Case cases[] = {
        {"capsule along Z", capsule, {0, kQuarter, 0}, 4.0},
        {"capsule along Y", capsule, {0, 0, kQuarter}, -1.0},
        {"box turned about every axis", QvTest::boxShape(10, 20, 30), {0.3, 0.5, 0.7}, -1.0},
        {"sphere turned", QvTest::sphereShape(5), {0.2, 0.0, 1.1}, 5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QvTest::BareSolver scene(true);
        QvGeometryDescriptionComponent shape = c.shape;
        shape.offset = {0, 0, 0};
        shape.rotation = c.rotation;
        const Matrix4d rest = at(10, 40, -5);
        const QvEntity marker = scene.marker(rest, shape);
        scene.rebuild();
        const btRigidBody& body = bodyOf(marker);
        EXPECT_FALSE(body.getCollisionShape()->isCompound());
        const Matrix4d pose = BulletSystem::getMatrix(marker);
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                EXPECT_NEAR(pose[row][column], rest[row][column], 1e-5) << row << " " << column;
        // The world tensor from the reported principal axes and moments is Bullet's, whatever frame it integrates in.
        const PhysicsBody& handle = QvRegistry.get<PhysicsBody>(marker);
        const BodySlot& slot = handle.world->slot(handle.slot);
        const btMatrix3x3 axes(toBtQuaternion(slot.inertiaRotation));
        const btVector3 moments = toBtVector3(slot.angularMass) * btScalar(kMetresPerUnit * kMetresPerUnit);
        const btMatrix3x3 expected = axes.scaled(btVector3(1, 1, 1) / moments) * axes.transpose();
        const btMatrix3x3& actual = body.getInvInertiaTensorWorld();
        const btScalar largest = std::max({expected[0][0], expected[1][1], expected[2][2]});
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                EXPECT_NEAR(actual[row][column], expected[row][column], 1e-5f * largest) << row << " " << column;
        BulletSystem::setGravity(scene.solver, {0, kGravity, 0});
        run(scene.solver, 720);
        const Matrix4d landed = BulletSystem::getMatrix(marker);
        // The compliant floor holds it g / k deep, under a millimetre; it may roll away.
        if (c.resting > 0.0) {
            EXPECT_NEAR(landed.translation()[1], c.resting, 0.2);
        }
    }
}

// A sphere of a thousand kilometres at the density of water: moments of about 1e33 kg m^2, whose cube is beyond
// single precision, where Bullet solves for the gyroscopic term. Found by the host-state fuzzer (a scene scale and a
// shape radius both at their largest), whose input is kept as a seed.
TEST(BulletWorld, ABodyAsLargeAndDenseAsAPlanetTurnsOnWithoutOverflowing) {
    QvTest::BareSolver scene;
    const QvEntity planet = scene.marker(at(0, 0, 0), QvTest::sphereShape(1e8));
    scene.rebuild();
    BulletSystem::setGravity(scene.solver, {0, 0, 0});
    const btVector3 spin(0.1f, 0.2f, -0.3f);
    bodyOf(planet).setAngularVelocity(spin);
    run(scene.solver, 240);
    // No torque acts, and a body whose moments are all equal has no gyroscopic one: it turns on at the same rate.
    const btVector3 turning = bodyOf(planet).getAngularVelocity();
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(turning[axis], spin[axis], 1e-6f) << axis;
    const Matrix4d pose = BulletSystem::getMatrix(planet);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            ASSERT_TRUE(std::isfinite(pose[row][column])) << row << " " << column;
    // In the second it ran it turned by its rate, 0.374 rad, read off its first axis: a turn by t about the unit
    // axis n leaves that axis's own component at cos t + n_x^2 (1 - cos t).
    const Vector3d axis = Vector3d{0.1, 0.2, -0.3}.normalized();
    const double turned = std::acos(std::clamp((pose[0].x() - axis[0] * axis[0]) /
                                                   (1.0 - axis[0] * axis[0]),
                                               -1.0, 1.0));
    EXPECT_NEAR(turned, std::sqrt(0.14) * 240 * kStep, 1e-3);
}

TEST(BulletWorld, ACompliantFloorCarriesABodyOnItsSpring) {
    // Floor stiffness 0.1 with the solver's contact multiplier 10000: an acceleration spring of 1000 per second
    // squared, so a resting sphere sinks g / k = 0.982 whatever its mass.
    for (const float density : {1.0f, 8.0f}) {
        QvTest::BareSolver scene(true);
        QvRegistry.get<QvSolverComponent>(scene.solver).floorStiffness = 0.1f;
        QvRigidComponent rigid;
        rigid.densityCustom = density;
        const QvEntity ball = scene.marker(at(0, 10, 0), QvTest::sphereShape(5), rigid);
        scene.rebuild();
        BulletSystem::setGravity(scene.solver, {0, kGravity, 0});
        run(scene.solver, 720);
        EXPECT_NEAR(BulletSystem::getMatrix(ball).translation()[1], 5.0 - 0.982, 0.1) << density;
    }
}

TEST(BulletWorld, AFloorHeightAndAnEnvironmentMeshCarryBodiesToo) {
    QvTest::BareSolver scene(true, -100.0f);
    const QvEntity ground =
        scene.environment({{-100, 20, -100}, {100, 20, -100}, {100, 20, 100}, {-100, 20, 100}}, {0, 2, 1, 0, 3, 2});
    const QvEntity ball = scene.marker(at(0, 60, 0), QvTest::sphereShape(5));
    scene.rebuild();
    BulletSystem::setGravity(scene.solver, {0, kGravity, 0});
    run(scene.solver, 480);
    EXPECT_NEAR(BulletSystem::getMatrix(ball).translation()[1], 25.0, 0.5);
    const auto& mine = QvRegistry.get<QvContactPointList>(ball);
    const auto& theirs = QvRegistry.get<QvContactPointList>(ground);
    ASSERT_FALSE(mine.empty());
    ASSERT_EQ(mine.size(), theirs.size());
    for (std::size_t i = 0; i < mine.size(); ++i) {
        EXPECT_EQ(mine[i].flags, 9u);
        EXPECT_EQ(theirs[i].position, mine[i].position);
    }
}

TEST(BulletWorld, BodiesOfOneCollisionGroupPassThroughEachOtherUntilRefiltered) {
    QvRigidComponent grouped;
    grouped.collisionGroup = 7;
    struct Case {
        std::int32_t otherGroup;
        bool collide;
    };
    for (const Case& c : {Case{7, false}, Case{8, true}, Case{-1, true}}) {
        QvTest::BareSolver scene;
        QvRigidComponent other;
        other.collisionGroup = c.otherGroup;
        const QvEntity a = scene.marker(at(-4, 0, 0), QvTest::sphereShape(5), grouped);
        const QvEntity b = scene.marker(at(4, 0, 0), QvTest::sphereShape(5), other);
        scene.rebuild();
        run(scene.solver, 1);
        EXPECT_EQ(!QvRegistry.get<QvContactPointList>(a).empty(), c.collide) << c.otherGroup;
        for (const QvContactPointInfo& contact : QvRegistry.get<QvContactPointList>(a))
            EXPECT_EQ(contact.flags, 1u) << "two moving bodies";
        run(scene.solver, 10);
        const double gap = BulletSystem::getMatrix(b).translation()[0] - BulletSystem::getMatrix(a).translation()[0];
        EXPECT_EQ(gap > 8.5, c.collide) << c.otherGroup << ": gap " << gap;
    }

    // Bullet filters a pair once; new words take effect because the body is filtered again.
    QvTest::BareSolver scene;
    const QvEntity a = scene.marker(at(-4, 0, 0), QvTest::sphereShape(5), grouped);
    const QvEntity b = scene.marker(at(4, 0, 0), QvTest::sphereShape(5), grouped);
    scene.rebuild();
    run(scene.solver, 5);
    EXPECT_TRUE(QvRegistry.get<QvContactPointList>(a).empty());
    PhysicsWorld& world = solverWorld(scene.solver);
    world.setFilter(QvRegistry.get<PhysicsBody>(b).slot, 9, kCollideActive, true);
    run(scene.solver, 1);
    EXPECT_FALSE(QvRegistry.get<QvContactPointList>(a).empty());
    run(scene.solver, 10);
    EXPECT_GT(BulletSystem::getMatrix(b).translation()[0] - BulletSystem::getMatrix(a).translation()[0], 8.5);
}

// A joint added to keep its bodies apart does so, in the world or out of it, until its contacts are allowed again
// or it is released; with two such joints on one pair, the pair stays apart until both are gone. Each look puts the
// overlapping spheres back where they started, at rest and without contact points, and steps once.
TEST(BulletWorld, AJointKeepsItsBodiesFromTouchingUntilAllowedOrReleased) {
    QvTest::BareSolver scene;
    const QvEntity a = scene.marker(at(-4, 0, 0), QvTest::sphereShape(5));
    const QvEntity b = scene.marker(at(4, 0, 0), QvTest::sphereShape(5));
    scene.rebuild();
    PhysicsWorld& world = solverWorld(scene.solver);
    const btTransform startA = bodyOf(a).getWorldTransform(), startB = bodyOf(b).getWorldTransform();
    auto touching = [&] {
        for (const auto& [entity, start] : {std::pair{a, startA}, std::pair{b, startB}}) {
            world.teleport(QvRegistry.get<PhysicsBody>(entity).slot, start);
            bodyOf(entity).setLinearVelocity(btVector3(0, 0, 0));
            bodyOf(entity).setAngularVelocity(btVector3(0, 0, 0));
        }
        // A pair kept apart keeps the points it had; a frame starts with none.
        world.dropContacts();
        run(scene.solver, 1);
        return !QvRegistry.get<QvContactPointList>(a).empty();
    };
    auto join = [&](bool enabled) {
        auto joint =
            std::make_unique<D6Joint>(bodyOf(a), bodyOf(b), btTransform::getIdentity(), btTransform::getIdentity());
        for (int axis = 0; axis < 6; ++axis)
            joint->setMotion(D6Axis(axis), D6Motion::kFree);
        joint->setEnabled(enabled);
        return world.addJoint(std::move(joint), a, JointKind::kD6, false);
    };
    EXPECT_TRUE(touching());
    const std::uint32_t first = join(true);
    EXPECT_FALSE(touching());
    world.setJointContacts(first, true);
    EXPECT_TRUE(touching());
    world.setJointContacts(first, false);
    EXPECT_FALSE(touching());
    const std::uint32_t second = join(false);
    world.releaseJoint(first);
    EXPECT_FALSE(touching()) << "the joint out of the world still keeps them apart";
    world.releaseJoint(second);
    EXPECT_TRUE(touching());
}

TEST(BulletWorld, GravityReachesEveryBodyAwakeOrAsleepAndABodyFilteredAgainAfterwards) {
    QvTest::BareSolver scene;
    const QvEntity awake = scene.marker(at(-20, 0, 0), QvTest::sphereShape(5));
    const QvEntity asleep = scene.marker(at(20, 0, 0), QvTest::sphereShape(5));
    scene.rebuild();
    bodyOf(asleep).forceActivationState(ISLAND_SLEEPING);
    BulletSystem::setGravity(scene.solver, {0, kGravity, 0});
    const btVector3 expected = btVector3(0, float(kGravity), 0) * btScalar(kMetresPerUnit);
    PhysicsWorld& world = solverWorld(scene.solver);
    EXPECT_EQ(world.dynamics().getGravity(), expected);
    for (const QvEntity body : {awake, asleep})
        EXPECT_EQ(bodyOf(body).getGravity(), expected) << (body == awake ? "awake" : "asleep");
    // Filtering again takes the body out of the world and adds it anew, with the world's gravity.
    bodyOf(awake).setGravity(btVector3(0, 0, 0));
    world.setFilter(QvRegistry.get<PhysicsBody>(awake).slot, 0, kCollideActive, true);
    EXPECT_EQ(bodyOf(awake).getGravity(), expected);
}

TEST(BulletWorld, ARayHitsTheNearestBodyAndMissesTheFloor) {
    QvTest::BareSolver scene(true);
    const QvEntity ball = scene.marker(at(20, 30, 0), QvTest::sphereShape(10));
    scene.rebuild();
    const QvRaycastHit hit = PhysicsSystem::raycast(scene.solver, {20, 100, 0}, {0, -5, 0}, 1e30f);
    EXPECT_EQ(hit.entity, ball);
    EXPECT_NEAR(hit.position[1], 40.0, 0.05);
    EXPECT_NEAR(hit.distance, 60.0, 0.05);
    EXPECT_NEAR(hit.normal[1], 1.0, 1e-3);
    EXPECT_NEAR(hit.relativePosition[1], 10.0, 0.05);
    EXPECT_NEAR(hit.relativePosition[0], 0.0, 0.05);

    struct Miss {
        const char* what;
        Vector3d origin, direction;
        float maxDistance;
    };
    for (const Miss& miss : {Miss{"beside the body", {100, 100, 0}, {0, -1, 0}, 1e30f},
                             Miss{"short of the body", {20, 100, 0}, {0, -1, 0}, 50.0f},
                             Miss{"zero direction", {20, 100, 0}, {0, 0, 0}, 1e30f},
                             Miss{"away from it", {20, 100, 0}, {0, 1, 0}, 1e30f}}) {
        const QvRaycastHit none = PhysicsSystem::raycast(scene.solver, miss.origin, miss.direction, miss.maxDistance);
        EXPECT_EQ(none.entity, QvNull) << miss.what;
        EXPECT_EQ(none.distance, 0.0) << miss.what;
        EXPECT_EQ(none.position, Vector3d{}) << miss.what;
    }
}

TEST(BulletWorld, MassFollowsDensityOrTheMarkersMass) {
    QvTest::BareSolver scene;
    QvGeometryDescriptionComponent offsetBox = QvTest::boxShape(2, 4, 6);
    offsetBox.offset = {5, 0, 0};
    QvRigidComponent byMass;
    byMass.densityCustom = 0.0f;
    const QvEntity dense = scene.marker(at(0, 0, 0), QvTest::sphereShape(10));
    const QvEntity weighed = scene.marker(at(100, 0, 0), offsetBox, byMass);
    QvRegistry.get<QvMarkerUIComponent>(weighed).mass = 3.0f;
    QvRigidComponent faint;
    faint.densityCustom = 1e-44f;
    const QvEntity wisp = scene.marker(at(-100, 0, 0), QvTest::sphereShape(10), faint);
    scene.rebuild();
    // A density in the smallest floats weighs what the lightest marker may, not a mass whose inverse overflows (found
    // by the host-state fuzzer, whose input is kept as a seed).
    EXPECT_DOUBLE_EQ(BulletSystem::getMass(wisp), 0.01);
    EXPECT_NEAR(BulletSystem::getMass(dense), 4.0 / 3.0 * std::numbers::pi * 1000.0, 1e-6);
    EXPECT_DOUBLE_EQ(BulletSystem::getMass(weighed), 3.0);
    EXPECT_NEAR(BulletSystem::getCenterOfMass(weighed)[0], 5.0, 1e-5);
    // Principal moments of a 2 x 4 x 6 box of mass 3, in some order.
    const Vector3d moments = BulletSystem::getAngularMass(weighed);
    EXPECT_NEAR(moments[0] + moments[1] + moments[2], 3.0 / 12.0 * 2 * (4 + 16 + 36), 1e-9);
    // The actor sits at the marker's pose, not at its centre of mass.
    EXPECT_NEAR(BulletSystem::getMatrix(weighed).translation()[0], 100.0, 1e-4);
    BulletSystem::setGravity(scene.solver, {0, kGravity, 0});
    run(scene.solver, 60);
    const Matrix4d fallen = BulletSystem::getMatrix(wisp);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            ASSERT_TRUE(std::isfinite(fallen[row][column])) << row << " " << column;
}

TEST(BulletWorld, DampingAboveOneIsAppliedByOurOwnLaw) {
    QvTest::BareSolver scene;
    const QvEntity ball = scene.marker(at(0, 0, 0), QvTest::sphereShape(5));
    scene.rebuild();
    BulletSystem::setDamping(ball, 25.0f, 0.0f);
    bodyOf(ball).setLinearVelocity(btVector3(1, 0, 0));
    BulletSystem::stepScene(scene.solver, 0.01);
    EXPECT_NEAR(bodyOf(ball).getLinearVelocity().x(), 1.0 / (1.0 + 0.25), 1e-6);
}

TEST(BulletWorld, TheCookingReportReachesTheHostInstalledAtReportTime) {
    QvTest::BareSolver scene;
    const QvEntity thin = scene.environment({{0, 0, 0}, {1, 0, 0}}, {0, 1, 0});
    QvRegistry.get_or_emplace<QvNameComponent>(thin).value = "thin";
    BulletSystem::cookTriangleMeshComponent(thin);
    MessageHost later;
    Host::setInterface(&later);
    scene.rebuild();
    Host::setInterface(&startHost());
    ASSERT_EQ(later.messages.size(), 2u);
    EXPECT_EQ(later.messages[0], "Quorvel Chef: Uh oh, thin only has 2 points");
    EXPECT_EQ(later.messages[1].rfind("Quorvel Chef: 1 dishes cooked in ", 0), 0u) << later.messages[1];
    EXPECT_NE(later.messages[1].find(" ms, bon appetit"), std::string::npos);
    // The report emptied the statistics: the next rebuild tells nothing.
    later.messages.clear();
    Host::setInterface(&later);
    scene.rebuild();
    Host::setInterface(&startHost());
    EXPECT_TRUE(later.messages.empty());
}

TEST(BulletWorld, ReCookingReleasesTheOldMeshOnceNoWorldUsesIt) {
    QvTest::BareSolver scene;
    const QvEntity ground = scene.environment({{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}}, {0, 2, 1});
    scene.rebuild();
    const std::weak_ptr<const CookedTriangleMesh> first = QvRegistry.get<TriangleMesh>(ground).mesh;
    BulletSystem::cookTriangleMeshComponent(ground);
    EXPECT_FALSE(first.expired()) << "the world still steps with it";
    scene.rebuild();
    EXPECT_TRUE(first.expired());
    const std::weak_ptr<const CookedTriangleMesh> second = QvRegistry.get<TriangleMesh>(ground).mesh;
    QvRegistry.destroy(scene.solver);
    QvRegistry.destroy(ground);
    EXPECT_TRUE(second.expired());
}

TEST(BulletWorld, DestroyingAMemberOrTheSolverReleasesWhatItHeld) {
    QvTest::BareSolver scene;
    const QvEntity a = scene.marker(at(0, 0, 0), QvTest::sphereShape(5));
    const QvEntity b = scene.marker(at(50, 0, 0), QvTest::sphereShape(5));
    scene.rebuild();
    EXPECT_EQ(solverWorld(scene.solver).dynamicCount(), 2);
    QvRegistry.destroy(a);
    EXPECT_EQ(solverWorld(scene.solver).dynamicCount(), 1);
    run(scene.solver, 2);
    QvRegistry.destroy(scene.solver);
    EXPECT_EQ(QvRegistry.get<PhysicsBody>(b).world, nullptr);
    EXPECT_TRUE(BulletSystem::isKinematic(b)) << "no body any more";
}

TEST(BulletWorld, AThousandRebuildsLeaveTheMemoryFlat) {
    QvTest::BareSolver scene(true);
    for (int i = 0; i < 16; ++i)
        scene.marker(at(i * 20.0, 10, 0), i % 2 ? QvTest::boxShape(5, 10, 5) : QvTest::sphereShape(4));
    scene.environment({{-500, 0, -500}, {500, 0, -500}, {0, 0, 500}}, {0, 2, 1});
    BulletSystem::setGravity(scene.solver, {0, kGravity, 0});
    for (int i = 0; i < 20; ++i) {
        scene.rebuild();
        run(scene.solver, 2);
    }
    [[maybe_unused]] const long before = residentPages();
    for (int i = 0; i < 1000; ++i) {
        scene.rebuild();
        run(scene.solver, 2);
    }
#if !defined(__SANITIZE_ADDRESS__)
    const long grown = residentPages() - before;
    // A leak of even one body per rebuild would be thousands of pages; allocator noise is a few. The sanitizer
    // build quarantines freed memory, so there LeakSanitizer reports what a rebuild fails to free instead.
    EXPECT_LT(grown, 256) << grown << " pages";
#endif
    EXPECT_EQ(solverWorld(scene.solver).dynamicCount(), 16);
    const auto& telemetry = QvGlobals->ctx().get<QvTelemetry>();
    EXPECT_EQ(telemetry.rigidCount.maximum, std::max(telemetry.rigidCount.maximum, 18));
    EXPECT_GT(telemetry.sceneSetup.maximum, 0.0);
}
