// Compliant contacts on a started core: a body resting on the floor sinks as far as its contact spring says, g / k
// for an acceleration spring and m g / k for a force spring, whether its stiffness was positive when its body was
// made or turned positive later; a compliant floor shares the spring by the combine mode, and a box resting on its
// four corners sinks as deep as a sphere.
#include "foundation/registry/globals.h"
#include "physics/bullet/bullet_system.h"
#include "records/physics_records.h"
#include "records/solver.h"

#include "qvtest/core.h"
#include "qvtest/physics_scene.h"

#include <gtest/gtest.h>

#include <algorithm>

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
