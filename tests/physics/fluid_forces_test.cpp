// Fluid forces on bodies of a solver world, stepped substep by substep: a neutrally buoyant submerged sphere holds
// still, a denser one sinks, drag brings a falling sphere to its terminal speed, and a fluid without density or
// viscosity leaves a trajectory bit for bit as it is without fluid.
#include "archetypes/components/solver.h"
#include "foundation/registry/globals.h"
#include "physics/bullet/bullet_system.h"
#include "physics/bullet/physics_world.h"
#include "physics/bullet/rigid.h"
#include "physics/components/physics_handles.h"
#include "physics/fluid/fluid_forces.h"

#include "qvtest/core.h"
#include "qvtest/physics_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Quorvel;
using Math::Matrix4d;

namespace {

QV_TEST_START_CORE(nullptr);

constexpr double kStep = 1.0 / 96.0;
constexpr int kSubsteps = 4;

struct Scene {
    QvTest::BareSolver solver;
    QvEntity ball{QvNull};
    QvSampleTable<QvRigidComponent> rigids;

    Scene(float density, float fluidDensity, float viscosity, double radius = 10.0) {
        QvRigidComponent rigid;
        rigid.densityCustom = density;
        ball = solver.marker(Matrix4d::translation({0, 100, 0}), QvTest::sphereShape(radius), rigid);
        auto& settings = QvRegistry.get<QvSolverComponent>(solver.solver);
        settings.fluidDensity = fluidDensity;
        settings.fluidViscosity = viscosity;
        settings.gravity = {0, -982, 0};
        solver.rebuild();
        BulletSystem::setGravity(solver.solver, settings.gravity);
        fluid::storeFluidShapes(ball, geometry::createShapes(ball, 1.0f));
        rigids[ball] = rigid;
    }

    PhysicsWorld& world() { return *QvRegistry.get<PhysicsScene>(solver.solver).world; }
    btRigidBody& body() { return *world().slot(QvRegistry.get<PhysicsBody>(ball).slot).body; }

    void frame() {
        for (int i = 0; i < kSubsteps; ++i) {
            fluid::applyFluidForces(world(), QvRegistry.get<QvSolverComponent>(solver.solver), rigids, kStep / kSubsteps);
            BulletSystem::stepScene(solver.solver, kStep / kSubsteps);
        }
    }
    double height() { return double(body().getWorldTransform().getOrigin().y()) * kUnitsPerMetre; }
    double speed() { return double(body().getLinearVelocity().length()) * kUnitsPerMetre; }
};

} // namespace

TEST(FluidForces, BuoyancyHoldsANeutralSphereAndSinksADenserOne) {
    struct Case {
        float density;
        bool sinks;
    } cases[] = {{1.0f, false}, {2.0f, true}};
    for (const Case& c : cases) {
        Scene scene(c.density, 1.0f, 0.0f);
        for (int f = 0; f < 100; ++f) {
            scene.frame();
            if (!c.sinks) {
                ASSERT_NEAR(scene.height(), 100.0, 1e-3) << "frame " << f;
            }
        }
        if (c.sinks) {
            EXPECT_LT(scene.height(), 90.0);
        }
    }
}

TEST(FluidForces, DragBringsAFallingSphereToItsTerminalSpeed) {
    // Quadratic blunt drag on the sphere's section against its weight less buoyancy: (m - rho V) g = c0 rho pi r^2 v^2.
    const double r = 10.0, rho = 0.01, density = 1.0;
    Scene scene(float(density), float(rho), 0.0f, r);
    const double volume = 4.0 / 3.0 * std::numbers::pi * r * r * r;
    const double terminal = std::sqrt((density - rho) * volume * 982.0 / (0.5 * rho * std::numbers::pi * r * r));
    double previous = 0.0;
    for (int f = 0; f < 800; ++f) {
        scene.frame();
        EXPECT_GE(scene.speed(), previous - 1e-3);
        previous = scene.speed();
    }
    EXPECT_NEAR(scene.speed(), terminal, 0.01 * terminal);
}

TEST(FluidForces, NoDensityAndNoViscosityLeaveTheTrajectoryBitIdentical) {
    Scene fluidless(1.0f, 0.0f, 0.0f);
    QvTest::BareSolver plain;
    QvRigidComponent rigid;
    const QvEntity ball = plain.marker(Matrix4d::translation({0, 100, 0}), QvTest::sphereShape(10.0), rigid);
    QvRegistry.get<QvSolverComponent>(plain.solver).gravity = {0, -982, 0};
    plain.rebuild();
    BulletSystem::setGravity(plain.solver, {0, -982, 0});
    PhysicsWorld& world = *QvRegistry.get<PhysicsScene>(plain.solver).world;
    btRigidBody& body = *world.slot(QvRegistry.get<PhysicsBody>(ball).slot).body;
    for (int f = 0; f < 50; ++f) {
        fluidless.frame();
        for (int i = 0; i < kSubsteps; ++i)
            BulletSystem::stepScene(plain.solver, kStep / kSubsteps);
        ASSERT_EQ(fluidless.body().getWorldTransform().getOrigin(), body.getWorldTransform().getOrigin());
        ASSERT_EQ(fluidless.body().getLinearVelocity(), body.getLinearVelocity());
    }
}
