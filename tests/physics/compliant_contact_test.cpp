// Compliant contacts on a started core: a body resting on the floor sinks as far as its contact spring says, g / k
// for an acceleration spring and m g / k for a force spring, whether its stiffness was positive when its body was
// made or turned positive later; a compliant floor shares the spring by the combine mode, and a box resting on its
// four corners sinks as deep as a sphere.
#include "foundation/registry/globals.h"
#include "physics/bullet/bullet_system.h"
#include "physics/bullet/physics_world.h"
#include "records/joint.h"
#include "records/marker_enumerations.h"
#include "records/physics_handles.h"
#include "records/physics_records.h"
#include "records/solver.h"

#include "qvtest/body_energy.h"
#include "qvtest/core.h"
#include "qvtest/physics_scene.h"

#include <gtest/gtest.h>

#include <quorvel/joint_records.h>

#include <algorithm>
#include <numbers>
#include <vector>

using namespace Quorvel;

namespace {

QV_TEST_START_CORE();

constexpr double kGravity = 982.0;
constexpr double kRadius = 5.0;
// Centimetres: Bullet's split impulse holds a rigid sphere at its radius (measured 5e-7 deep).
constexpr double kRigidRestingDepth = 0.01;

struct Case {
    const char* name;
    float stiffness;
    bool acceleration;
    // Of the sphere's shape; the mass follows it.
    float density;
    // The stiffness the body is made with; the animation then asks for the case's.
    float stiffnessAtStart;
    // Above 0: a compliant floor with this stiffness; the sphere's combine mode is Average.
    float floorStiffness;
    // The pair's spring, per unit of the solver's contact stiffness; 0 for rigid contacts.
    float combined;
    // A 10 cm box instead of the sphere.
    bool box{false};
    // Of the expected depth.
    double tolerance{0.02};
};

} // namespace

TEST(CompliantContact, ARestingBodySinksAsFarAsItsSpringSays) {
    const Case cases[] = {
        {"acceleration 0.1", 0.1f, true, 1.0f, 0.1f, -1.0f, 0.1f},
        {"acceleration 1", 1.0f, true, 1.0f, 1.0f, -1.0f, 1.0f},
        {"acceleration 5", 5.0f, true, 1.0f, 5.0f, -1.0f, 5.0f},
        {"acceleration 20", 20.0f, true, 1.0f, 20.0f, -1.0f, 20.0f},
        {"force 1, light sphere", 1.0f, false, 0.01f, 1.0f, -1.0f, 1.0f},
        {"force 5, light sphere", 5.0f, false, 0.01f, 5.0f, -1.0f, 5.0f},
        {"acceleration 5, turned on after the body was made", 5.0f, true, 1.0f, 0.0f, -1.0f, 5.0f},
        {"acceleration 5, made rigid, then compliant", 5.0f, true, 1.0f, -1.0f, -1.0f, 5.0f},
        // Made compliant (0.982 deep), the stiffness of -1 restores rigid contacts.
        {"acceleration 0.1, then rigid again", -1.0f, true, 1.0f, 0.1f, -1.0f, 0.0f},
        {"acceleration 5 on a floor of 1, averaged", 5.0f, true, 1.0f, 5.0f, 1.0f, 3.0f},
        // Each corner's spring is scaled by the mass the corner carries (a quarter, its turning included); the four
        // points Bullet keeps lie a little inside the corners and leave the box 7% to 13% deeper.
        {"acceleration 1, a box on its corners", 1.0f, true, 1.0f, 1.0f, -1.0f, 1.0f, true, 0.2},
        {"acceleration 5, a box on its corners", 5.0f, true, 1.0f, 5.0f, -1.0f, 5.0f, true, 0.2},
    };
    for (const Case& c : cases) {
        QvTest::BareSolver scene(true);
        auto& settings = QvRegistry.get<QvSolverComponent>(scene.solver);
        settings.gravity = {0.0, -kGravity, 0.0};
        settings.floorStiffness = c.floorStiffness;
        QvRigidComponent rigid;
        rigid.contactStiffness = c.stiffnessAtStart;
        rigid.contactDampingRatio = 1.0f;
        rigid.contactAccelerationSpring = c.acceleration;
        rigid.densityCustom = c.density;
        rigid.contactCombineMode = 0;
        const QvEntity ball = scene.marker(
            Math::Matrix4d::translation({0, kRadius, 0}),
            c.box ? QvTest::boxShape(2 * kRadius, 2 * kRadius, 2 * kRadius) : QvTest::sphereShape(kRadius), rigid);
        rigid.contactStiffness = c.stiffness;
        scene.animation.rigids[ball] = rigid;
        scene.rebuild();
        BulletSystem::updateInitialState(scene.solver);
        // Four seconds: every case has settled long before.
        for (int frame = 1; frame <= 96; ++frame)
            scene.step(frame);

        const double depth = kRadius - scene.simulated(ball, 96).matrix.translation()[1];
        if (c.combined == 0.0f) {
            // Bullet's rigid contacts rest within its resting depth.
            EXPECT_NEAR(depth, 0.0, kRigidRestingDepth) << c.name;
        } else {
            const double k = double(c.combined) * QvRegistry.get<QvSolverUIComponent>(scene.solver).contactStiffness;
            const double expected = c.acceleration ? kGravity / k : BulletSystem::getMass(ball) * kGravity / k;
            ASSERT_LT(expected, 1.0) << c.name << ": a depth the sphere can rest at";
            // Bullet's contact spring is implicit and holds a resting sphere at the spring's own depth; 2% (at least
            // a micrometre) is rounding in single precision.
            EXPECT_NEAR(depth, expected, std::max(c.tolerance * expected, 1e-4)) << c.name;
        }
        // A box's corners are struck one after another each substep, which leaves it trembling at a few millimetres
        // a second.
        EXPECT_NEAR(scene.simulated(ball, 96).linearVelocity[1], 0.0, c.box ? 0.5 : 0.01) << c.name << ": at rest";
    }
}

namespace {

// Kinetic and potential energy of the bodies, and what the compliant contacts of their world hold at the bodies'
// poses (Bullet's units: metres, kilograms, joules).
struct Energy {
    double motion{0.0};
    double springs{0.0};
};

Energy energyOf(const std::vector<QvEntity>& entities, double gravity) {
    Energy e;
    for (const QvEntity entity : entities) {
        e.motion += QvTest::energyOf(QvTest::bodyOf(entity), btVector3(0, btScalar(-gravity), 0));
    }
    btDispatcher& dispatcher = *QvRegistry.get<PhysicsBody>(entities.front()).world->dynamics().getDispatcher();
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        // Each point's spring over its depth where the point lies on the two bodies now, as the contact law measures
        // it (a copy: the world's own points stay as they are).
        btPersistentManifold manifold = *dispatcher.getManifoldByIndexInternal(i);
        manifold.refreshContactPoints(manifold.getBody0()->getWorldTransform(),
                                      manifold.getBody1()->getWorldTransform());
        for (int p = 0; p < manifold.getNumContacts(); ++p) {
            const btManifoldPoint& point = manifold.getContactPoint(p);
            const double depth = -double(point.getDistance());
            if (depth > 0.0 && (point.m_contactPointFlags & BT_CONTACT_FLAG_CONTACT_STIFFNESS_DAMPING))
                e.springs += 0.5 * double(point.m_combinedContactStiffness1) * depth * depth;
        }
    }
    return e;
}

} // namespace

// A forearm folded back onto its upper arm, which lies on the floor, as a hand rests on a thigh: dropped from a
// little above, it lands and comes to rest on compliant contacts between two moving bodies of one chain, at every
// substep rate, and no frame holds more energy than the frame before held with its contact springs. (A contact
// left out of the solve once held the approach speed it started with, and kept pushing with its warm start: the
// forearm flew off at up to 400 m/s at 16 substeps.)
TEST(CompliantContact, TwoBodiesOfOneChainComeToRestOnEachOther) {
    constexpr double kGravity = 982.0, kFps = 60.0;
    constexpr int kFrames = 180;
    for (const std::uint32_t substeps : {2u, 4u, 8u, 16u}) {
        QvTest::BareSolver scene(true);
        auto& settings = QvRegistry.get<QvSolverComponent>(scene.solver);
        settings.gravity = {0.0, -kGravity, 0.0};
        settings.substeps = substeps;
        QvRegistry.get<QvTimeComponent>(scene.solver).deltaTime = float(1.0 / kFps);
        // The upper arm: a bar on the floor from x = -20 to 20. The forearm: a capsule folded back along its top from
        // its joint at the bar's end, lifted 30 degrees about it.
        const QvEntity upper = scene.marker(Math::Matrix4d::translation({0, 3, 0}), QvTest::boxShape(40, 6, 10));
        QvGeometryDescriptionComponent capsule;
        capsule.type = std::int16_t(QvGeometryType::kCapsule);
        capsule.radius = 3.0f;
        capsule.length = 24.0f;
        const Math::Matrix4d anchor = Math::Matrix4d::translation({20, 9, 0});
        const Math::Matrix4d lift =
            Math::Matrix4d::rotation(Math::Rad<double>(-30.0 * std::numbers::pi / 180.0), {0, 0, 1});
        const QvEntity fore = scene.marker(anchor * lift * Math::Matrix4d::translation({-15, 0, 0}), capsule);
        // A ball joint: its place held, its turning free.
        QvLimitComponent limit;
        limit.enabled = true;
        limit.twist = limit.swing1 = limit.swing2 = 0.0f;
        scene.join(fore, upper, Math::Matrix4d::translation({20, 6, 0}), Math::Matrix4d::translation({15, 0, 0}),
                   limit);
        QvRegistry.get<QvJointComponent>(fore).disableCollision = false;
        // As a host's markers have them: compliant at stiffness 1, their springs averaged.
        QvRigidComponent rigid;
        rigid.contactCombineMode = 0;
        for (const QvEntity body : {upper, fore}) {
            QvRegistry.get<QvRigidComponent>(body) = rigid;
            scene.animation.rigids[body] = rigid;
        }
        scene.rebuild();
        BulletSystem::updateInitialState(scene.solver);

        const std::vector<QvEntity> bodies{upper, fore};
        const double g = kGravity / 100.0;
        Energy before = energyOf(bodies, g);
        double gained = -1e30, landing = 0.0, resting = 0.0;
        int gainedAt = 0;
        for (int frame = 1; frame <= kFrames; ++frame) {
            scene.step(frame);
            const Energy now = energyOf(bodies, g);
            if (now.motion - (before.motion + before.springs) > gained)
                gained = now.motion - (before.motion + before.springs), gainedAt = frame;
            before = now;
            // The forearm's speed against the upper arm's motion where the forearm is.
            const btRigidBody& a = QvTest::bodyOf(upper);
            const btRigidBody& b = QvTest::bodyOf(fore);
            const btVector3 carried = a.getLinearVelocity() + a.getAngularVelocity().cross(b.getCenterOfMassPosition() -
                                                                                           a.getCenterOfMassPosition());
            const double relative = double((b.getLinearVelocity() - carried).length()) * 100.0;
            (frame <= kFrames - int(kFps) ? landing : resting) =
                std::max(frame <= kFrames - int(kFps) ? landing : resting, relative);
        }
        // Single precision keeps a body's height to a micrometre: a microjoule for these bodies.
        EXPECT_LT(gained, 1e-6) << substeps << " substeps: joules gained at frame " << gainedAt;
        EXPECT_GT(landing, 20.0) << substeps << " substeps: cm/s as it lands";
        EXPECT_LT(resting, 0.1) << substeps << " substeps: cm/s in the last second";
    }
}

// A contact spring in the smallest floats, stiffness and damping alike: its row's mixing overflows, so the contact
// holds nothing and the sphere falls freely through the rigid floor, x = g t^2 / 2. The overflow used to make the
// row NaN, and the sphere's pose with it. Found by the host-state fuzzer, whose input is kept as a seed.
TEST(CompliantContact, AContactSpringTooWeakToActLetsItsBodyFallThroughTheFloor) {
    constexpr double kFps = 60.0;
    constexpr std::uint32_t kSubsteps = 4;
    constexpr int kFrames = 30;
    QvTest::BareSolver scene(true);
    auto& settings = QvRegistry.get<QvSolverComponent>(scene.solver);
    settings.gravity = {0.0, -kGravity, 0.0};
    settings.substeps = kSubsteps;
    settings.floorStiffness = -1.0f;
    QvRegistry.get<QvTimeComponent>(scene.solver).deltaTime = float(1.0 / kFps);
    QvRigidComponent rigid;
    rigid.contactStiffness = 1e-42f;
    rigid.contactDampingRatio = 1.0f;
    rigid.contactAccelerationSpring = false;
    rigid.contactCombineMode = 0;
    rigid.linearDamping = 0.0f;
    const QvEntity ball =
        scene.marker(Math::Matrix4d::translation({0, kRadius, 0}), QvTest::sphereShape(kRadius), rigid);
    scene.animation.rigids[ball] = rigid;
    scene.rebuild();
    BulletSystem::updateInitialState(scene.solver);
    for (int frame = 1; frame <= kFrames; ++frame)
        scene.step(frame);
    const double y = scene.simulated(ball, kFrames).matrix.translation()[1];
    ASSERT_TRUE(std::isfinite(y));
    const double t = kFrames / kFps, h = 1.0 / (kFps * kSubsteps);
    // Semi-implicit Euler falls h g t / 2 further than the closed form.
    const double fall = kGravity * t * t / 2 + kGravity * h * t / 2;
    EXPECT_NEAR(kRadius - y, fall, 1e-3 * fall);
}
