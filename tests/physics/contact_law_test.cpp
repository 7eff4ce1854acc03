// Contacts on a started core, watched after every substep: a sphere dropped on compliant contacts goes as deep as
// the spring law x'' = g - K x - D x' says from its first touch and rests at g / K, at every frame and substep
// rate; on rigid contacts it bounces to e^2 of its drop height and never higher than it fell from; a box resting on
// the floor stays where it is; and a rewound frame steps on bit for bit with bodies resting on the floor.
#include "foundation/registry/globals.h"
#include "physics/bullet/bullet_system.h"
#include "physics/bullet/physics_world.h"
#include "records/physics_handles.h"
#include "records/physics_records.h"
#include "records/solver.h"

#include "qvtest/core.h"
#include "qvtest/physics_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace Quorvel;
using Math::Matrix4d;

namespace {

QV_TEST_START_CORE();

constexpr double kGravity = 982.0;
constexpr double kPi = 3.14159265358979323846;

struct Rate {
    double fps;
    std::uint32_t substeps;
};

// Every substep's centre-of-mass height of one body (scene units), read by the world's tick callback.
class Watch {
public:
    Watch(QvTest::BareSolver& scene, QvEntity body) {
        const PhysicsBody& handle = QvRegistry.get<PhysicsBody>(body);
        body_ = handle.world->slot(handle.slot).body;
        handle.world->dynamics().setInternalTickCallback(&Watch::tick, this);
        (void)scene;
    }
    std::vector<double> heights;
    std::vector<double> speeds;

private:
    static void tick(btDynamicsWorld* world, btScalar) {
        auto* self = static_cast<Watch*>(world->getWorldUserInfo());
        self->heights.push_back(double(self->body_->getCenterOfMassPosition().y()) * 100.0);
        self->speeds.push_back(double(self->body_->getLinearVelocity().y()) * 100.0);
    }
    const btRigidBody* body_{nullptr};
};

void setRate(QvTest::BareSolver& scene, const Rate& rate) {
    auto& settings = QvRegistry.get<QvSolverComponent>(scene.solver);
    settings.gravity = {0.0, -kGravity, 0.0};
    settings.substeps = rate.substeps;
    QvRegistry.get<QvTimeComponent>(scene.solver).deltaTime = float(1.0 / rate.fps);
}

QvRigidComponent undamped() {
    QvRigidComponent rigid;
    rigid.linearDamping = 0.0f;
    rigid.angularDamping = 0.0f;
    return rigid;
}

// The deepest point of x'' = g - K x - D x' from x = 0 at speed v0 (underdamped), in closed form.
double springLawDeepest(double K, double D, double v0) {
    const double w = std::sqrt(K);
    const double zeta = D / (2.0 * w);
    const double wd = w * std::sqrt(1.0 - zeta * zeta);
    const double a = -kGravity / K;
    const double b = (v0 + zeta * w * a) / wd;
    double deepest = 0.0;
    for (double t = 0.0; t < kPi / wd; t += 1e-6)
        deepest =
            std::max(deepest, kGravity / K + std::exp(-zeta * w * t) * (a * std::cos(wd * t) + b * std::sin(wd * t)));
    return deepest;
}

} // namespace

TEST(ContactLaw, ADropOnCompliantContactsFollowsTheSpringLawFromItsFirstTouch) {
    constexpr double kRadius = 1.0;
    // The solver's contact multipliers as a new solver has them; the marker's stiffness and damping ratio are 1.
    constexpr double K = 10000.0, D = 100.0;
    const Rate rates[] = {{24.0, 8}, {60.0, 4}};
    for (const double height : {10.0, 50.0, 200.0})
        for (const Rate& rate : rates) {
            QvTest::BareSolver scene(true);
            setRate(scene, rate);
            auto& ui = QvRegistry.get<QvSolverUIComponent>(scene.solver);
            ui.contactStiffness = float(K);
            ui.contactDamping = float(D);
            const QvEntity ball =
                scene.marker(Matrix4d::translation({0, height + kRadius, 0}), QvTest::sphereShape(kRadius), undamped());
            scene.animation.rigids[ball] = undamped();
            scene.rebuild();
            BulletSystem::updateInitialState(scene.solver);
            Watch watch(scene, ball);
            const int frames = int(4.0 * rate.fps);
            for (int frame = 1; frame <= frames; ++frame)
                scene.step(frame);

            const double lowest = *std::min_element(watch.heights.begin(), watch.heights.end());
            const double deepest = kRadius - lowest;
            const double law = springLawDeepest(K, D, std::sqrt(2.0 * kGravity * height));
            EXPECT_LT(deepest, 1.25 * law) << height << " at " << rate.fps << " fps";
            EXPECT_GT(deepest, law / 1.25) << height << " at " << rate.fps << " fps";
            const double resting = kRadius - scene.simulated(ball, frames).matrix.translation()[1];
            EXPECT_NEAR(resting, kGravity / K, 0.02 * kGravity / K) << height << " at " << rate.fps << " fps";
        }
}

TEST(ContactLaw, ABounceOnRigidContactsReachesTheRestitutionSquaredOfItsDrop) {
    constexpr double kRadius = 1.0, kHeight = 100.0;
    for (const float e : {0.5f, 0.8f, 1.0f})
        for (const std::uint32_t substeps : {4u, 8u, 16u}) {
            QvTest::BareSolver scene(true);
            setRate(scene, {24.0, substeps});
            QvRigidComponent rigid = undamped();
            rigid.contactStiffness = -1.0f;
            rigid.restitution = e;
            rigid.contactCombineMode = 0;
            const QvEntity ball =
                scene.marker(Matrix4d::translation({0, kHeight + kRadius, 0}), QvTest::sphereShape(kRadius), rigid);
            scene.animation.rigids[ball] = rigid;
            scene.rebuild();
            BulletSystem::updateInitialState(scene.solver);
            Watch watch(scene, ball);
            for (int frame = 1; frame <= 40; ++frame)
                scene.step(frame);

            // The highest point between the first bounce and the next fall.
            std::size_t up = 0;
            while (up < watch.speeds.size() && !(watch.speeds[up] > 0.0))
                ++up;
            ASSERT_LT(up, watch.speeds.size()) << e << " at " << substeps << ": it bounces";
            std::size_t down = up;
            while (down + 1 < watch.speeds.size() && watch.speeds[down] > 0.0)
                ++down;
            const double apex =
                *std::max_element(watch.heights.begin() + long(up), watch.heights.begin() + long(down) + 1) - kRadius;
            const double ratio = apex / kHeight;
            EXPECT_NEAR(ratio, double(e) * e, 0.05 * double(e) * e) << e << " at " << substeps << " substeps";
            // Single precision of a metre-sized world keeps positions to about a micrometre.
            if (e == 1.0f) {
                EXPECT_LE(*std::max_element(watch.heights.begin(), watch.heights.end()) - kRadius, kHeight + 1e-3)
                    << substeps << " substeps: never above its drop";
            }
        }
}

TEST(ContactLaw, ABoxRestingOnTheFloorStaysWhereItIs) {
    constexpr double kHalf = 5.0;
    QvTest::BareSolver scene(true);
    setRate(scene, {24.0, 4});
    QvRegistry.get<QvSolverUIComponent>(scene.solver).contactDamping = 100.0f;
    // The marker's own defaults: compliant contacts of stiffness 1, friction 0.8, damped by the air.
    const QvEntity box = scene.marker(Matrix4d::translation({0, kHalf, 0}), QvTest::boxShape(10, 10, 10));
    scene.animation.rigids[box] = QvRigidComponent{};
    scene.rebuild();
    BulletSystem::updateInitialState(scene.solver);
    for (int frame = 1; frame <= 24; ++frame)
        scene.step(frame);
    const Math::Vector3d settled = scene.simulated(box, 24).matrix.translation();
    double farthest = 0.0;
    for (int frame = 25; frame <= 24 + 240; ++frame) {
        scene.step(frame);
        const Math::Vector3d at = scene.simulated(box, frame).matrix.translation();
        farthest = std::max(farthest, std::hypot(at[0] - settled[0], at[2] - settled[2]));
    }
    EXPECT_LT(farthest, 0.05) << "ten seconds on the floor";
    const QvTransformComponent last = scene.simulated(box, 264);
    EXPECT_LT(std::sqrt(Math::dot(last.linearVelocity, last.linearVelocity)), 0.05);
    EXPECT_NEAR(kHalf - last.matrix.translation()[1], kGravity / 10000.0, 0.2 * kGravity / 10000.0);
}

TEST(ContactLaw, ARewoundFrameStepsOnBitForBitWithBodiesRestingOnTheFloor) {
    QvTest::BareSolver scene(true);
    setRate(scene, {24.0, 4});
    // Resting by frame 20 on compliant contacts, on rigid ones, and one still landing: each carries its contacts
    // into the next frame.
    QvRigidComponent rigid;
    rigid.contactStiffness = -1.0f;
    const std::vector<QvEntity> bodies{
        scene.marker(Matrix4d::translation({0, 5, 0}), QvTest::boxShape(10, 10, 10)),
        scene.marker(Matrix4d::translation({40, 5, 0}), QvTest::boxShape(10, 10, 10), rigid),
        scene.marker(Matrix4d::translation({-40, 3, 0}), QvTest::sphereShape(3)),
        scene.marker(Matrix4d::translation({80, 300, 0}), QvTest::sphereShape(5)),
    };
    for (const QvEntity body : bodies)
        scene.animation.rigids[body] = QvRegistry.get<QvRigidComponent>(body);
    scene.rebuild();
    BulletSystem::updateInitialState(scene.solver);
    for (int frame = 1; frame <= 30; ++frame)
        scene.step(frame);
    std::vector<QvTransformComponent> first;
    for (int frame = 21; frame <= 30; ++frame)
        for (const QvEntity body : bodies)
            first.push_back(scene.simulated(body, frame));
    ASSERT_LT(std::abs(first[0].linearVelocity[1]), 1.0) << "the box rests at frame 21";

    BulletSystem::restore(scene.solver, 20);
    for (int frame = 21; frame <= 30; ++frame)
        scene.step(frame);
    std::size_t k = 0;
    for (int frame = 21; frame <= 30; ++frame)
        for (const QvEntity body : bodies) {
            const QvTransformComponent again = scene.simulated(body, frame);
            EXPECT_EQ(std::memcmp(&again.matrix, &first[k].matrix, sizeof again.matrix), 0) << "frame " << frame;
            EXPECT_EQ(std::memcmp(&again.linearVelocity, &first[k].linearVelocity, sizeof again.linearVelocity), 0);
            EXPECT_EQ(std::memcmp(&again.angularVelocity, &first[k].angularVelocity, sizeof again.angularVelocity), 0);
            ++k;
        }
}
