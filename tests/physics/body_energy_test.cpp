// Energy of single bodies and small chains, read after every substep: a body spinning freely under angular damping
// slows as w0 exp(-c t) says and never speeds up, a damped jointed pair in free flight never gains energy, and a box
// on rigid contacts (resting, dropped, or started inside the floor) never holds more energy than it started with or
// than it has resting on the surface.
#include "foundation/registry/globals.h"
#include "physics/bullet/bullet_system.h"
#include "physics/bullet/physics_world.h"
#include "records/physics_handles.h"

#include "records/solver.h"

#include "qvtest/body_energy.h"
#include "qvtest/core.h"
#include "qvtest/physics_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

using namespace Quorvel;
using Math::Matrix4d;

namespace {

QV_TEST_START_CORE();

PhysicsWorld& solverWorld(QvEntity entity) {
    return *QvRegistry.get<PhysicsBody>(entity).world;
}

// Kinetic plus potential energy of the bodies (world units: metres, kilograms).
double energyOf(const std::vector<const btRigidBody*>& bodies, const btVector3& g) {
    double e = 0.0;
    for (const btRigidBody* body : bodies)
        e += QvTest::energyOf(*body, g);
    return e;
}

class EnergyWatch {
public:
    EnergyWatch(QvEntity any, std::vector<QvEntity> entities) {
        for (const QvEntity entity : entities)
            bodies_.push_back(&QvTest::bodyOf(entity));
        solverWorld(any).dynamics().setInternalTickCallback(&EnergyWatch::tick, this);
    }
    std::vector<double> energies;

private:
    static void tick(btDynamicsWorld* world, btScalar) {
        auto* self = static_cast<EnergyWatch*>(world->getWorldUserInfo());
        self->energies.push_back(energyOf(self->bodies_, world->getGravity()));
    }
    std::vector<const btRigidBody*> bodies_;
};

QvRigidComponent undamped() {
    QvRigidComponent rigid;
    rigid.linearDamping = 0.0f;
    rigid.angularDamping = 0.0f;
    return rigid;
}

} // namespace

TEST(BodyEnergy, AFreelySpinningBodySlowsAsItsAngularDampingSays) {
    constexpr double h = 1.0 / 240.0, c = 5.0, w0 = 20.0;
    QvTest::BareSolver scene;
    const QvEntity box = scene.marker(Matrix4d::translation({0, 0, 0}), QvTest::boxShape(10, 20, 40), undamped());
    scene.rebuild();
    BulletSystem::setDamping(box, 0.0f, float(c));
    btRigidBody& body = QvTest::bodyOf(box);
    body.setAngularVelocity(btVector3(0, 0, btScalar(w0)));
    body.activate(true);
    for (int i = 1; i <= 240; ++i) {
        const double before = double(body.getAngularVelocity().length());
        BulletSystem::stepScene(scene.solver, h);
        const double w = double(body.getAngularVelocity().length());
        ASSERT_LE(w, before) << "substep " << i;
        if (i % 24 == 0) {
            EXPECT_NEAR(w, w0 * std::exp(-c * h * i), 0.06 * w0 * std::exp(-c * h * i)) << "substep " << i;
        }
    }
}

namespace {

void setRate(QvTest::BareSolver& scene, double fps, std::uint32_t substeps) {
    auto& settings = QvRegistry.get<QvSolverComponent>(scene.solver);
    settings.gravity = {0.0, -982.0, 0.0};
    settings.substeps = substeps;
    QvRegistry.get<QvTimeComponent>(scene.solver).deltaTime = float(1.0 / fps);
}

struct Resting {
    const char* name;
    double height;
    bool frames;
};

} // namespace

// A rigid contact holds no energy: after every substep the box has no more energy than it started with or than it
// has resting on the surface, and it never rises above where it started or above the surface.
TEST(BodyEnergy, ABoxOnRigidContactsNeverGainsEnergy) {
    constexpr double kHalf = 5.0;
    const Resting cases[] = {
        {"resting, by substeps", kHalf, false}, {"resting, by frames", kHalf, true},
        {"dropped, by substeps", 7.0, false},   {"dropped, by frames", 7.0, true},
        {"started 2 cm deep", 3.0, true},       {"started 3.5 cm deep", 1.5, false},
    };
    for (const Resting& c : cases) {
        QvTest::BareSolver scene(true);
        setRate(scene, 24.0, 4);
        QvRigidComponent rigid = undamped();
        rigid.contactStiffness = -1.0f;
        rigid.restitution = 0.0f;
        const QvEntity box = scene.marker(Matrix4d::translation({0, c.height, 0}), QvTest::boxShape(10, 10, 10), rigid);
        scene.animation.rigids[box] = rigid;
        scene.rebuild();
        BulletSystem::updateInitialState(scene.solver);
        if (!c.frames)
            BulletSystem::setGravity(scene.solver, {0, -982.0, 0});
        const btRigidBody& body = QvTest::bodyOf(box);
        const double mg = 9.82 / double(body.getInvMass());
        const double bound = mg * std::max(c.height, kHalf) / 100.0;
        EnergyWatch watch(box, {box});
        double highest = 0.0;
        for (int frame = 1; frame <= 48; ++frame) {
            if (c.frames)
                scene.step(frame);
            else
                for (int i = 0; i < 4; ++i)
                    BulletSystem::stepScene(scene.solver, 1.0 / 96.0);
            highest = std::max(highest, double(body.getCenterOfMassPosition().y()) * 100.0);
        }
        const double most = *std::max_element(watch.energies.begin(), watch.energies.end());
        // Within a micrometre of height, about what single precision keeps of a position in metres.
        EXPECT_LT(most - bound, mg * 1e-6) << c.name << ": " << (most - bound) / mg * 1e5 << " cm of height gained";
        EXPECT_LT(highest, std::max(c.height, kHalf) + 1e-4) << c.name;
        EXPECT_NEAR(double(body.getCenterOfMassPosition().y()) * 100.0, kHalf, 0.01) << c.name << ": rests on it";
    }
}

TEST(BodyEnergy, ADampedJointedPairInFreeFlightNeverGainsEnergy) {
    for (const float c : {0.0f, 1.0f, 5.0f, 25.0f}) {
        QvTest::BareSolver scene;
        const QvEntity a = scene.marker(Matrix4d::translation({0, 0, 0}), QvTest::boxShape(20, 4, 4), undamped());
        const QvEntity b = scene.marker(Matrix4d::translation({20, 0, 0}), QvTest::boxShape(20, 4, 4), undamped());
        QvLimitComponent limit;
        limit.enabled = true;
        limit.twist = 0.3f;
        limit.swing1 = limit.swing2 = 0.5f;
        scene.join(b, a, Matrix4d::translation({10, 0, 0}), Matrix4d::translation({-10, 0, 0}), limit);
        scene.rebuild();
        BulletSystem::setDamping(a, 0.0f, c);
        BulletSystem::setDamping(b, 0.0f, c);
        QvTest::bodyOf(a).setAngularVelocity(btVector3(3, 0, 10));
        QvTest::bodyOf(b).setAngularVelocity(btVector3(-3, 8, -10));
        QvTest::bodyOf(a).activate(true);
        QvTest::bodyOf(b).activate(true);
        EnergyWatch watch(a, {a, b});
        for (int i = 0; i < 480; ++i)
            BulletSystem::stepScene(scene.solver, 1.0 / 240.0);
        double worst = 0.0;
        std::size_t at = 0;
        for (std::size_t i = 1; i < watch.energies.size(); ++i)
            if (watch.energies[i] - watch.energies[i - 1] > worst)
                worst = watch.energies[i] - watch.energies[i - 1], at = i;
        EXPECT_LT(worst, 1e-4 * watch.energies[0]) << "damping " << c << " at substep " << at << ", start "
                                                   << watch.energies[0] << ", end " << watch.energies.back();
    }
}
