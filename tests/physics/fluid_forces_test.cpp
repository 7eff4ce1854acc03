// Fluid forces on bodies of a solver world, stepped substep by substep: a neutrally buoyant submerged sphere holds
// still, a denser one sinks, drag brings a falling sphere to its terminal speed, and a fluid without density or
// viscosity leaves a trajectory bit for bit as it is without fluid. A thin box is a plate: it drags with its whole
// face face-on and with its edge alone edge-on. At the fluid surface a floating body settles at the waterline its
// density gives, and surface damping takes the bobbing out as a damped oscillator of that damping ratio would.
#include "foundation/registry/globals.h"
#include "physics/bullet/bullet_system.h"
#include "physics/bullet/physics_world.h"
#include "physics/bullet/rigid.h"
#include "physics/fluid/fluid_forces.h"
#include "records/physics_handles.h"
#include "records/solver.h"

#include "qvtest/core.h"
#include "qvtest/physics_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace Quorvel;
using Math::Matrix4d;

namespace {

QV_TEST_START_CORE(nullptr);

constexpr double kStep = 1.0 / 96.0;
constexpr int kSubsteps = 4;

// The solver's fluid.
struct Medium {
    float density{0.0f};
    float viscosity{0.0f};
    bool surface{false};
    float surfaceDamping{0.0f};
    double gravity{-982.0};
};

// One body at the height (its centre, along y) in the fluid.
struct Scene {
    QvTest::BareSolver solver;
    QvEntity ball{QvNull};
    QvSampleTable<QvRigidComponent> rigids;

    Scene(const QvGeometryDescriptionComponent& shape, const QvRigidComponent& rigid, double height,
          const Medium& medium) {
        ball = solver.marker(Matrix4d::translation({0, height, 0}), shape, rigid);
        auto& settings = QvRegistry.get<QvSolverComponent>(solver.solver);
        settings.fluidDensity = medium.density;
        settings.fluidViscosity = medium.viscosity;
        settings.fluidSurfaceEnabled = medium.surface;
        settings.fluidSurfaceHeight = 0.0f;
        settings.fluidSurfaceDamping = medium.surfaceDamping;
        settings.gravity = {0, medium.gravity, 0};
        solver.rebuild();
        BulletSystem::setGravity(solver.solver, settings.gravity);
        fluid::storeFluidShapes(ball, geometry::createShapes(ball, 1.0f));
        rigids[ball] = rigid;
    }
    Scene(float density, float fluidDensity, float viscosity, double radius = 10.0)
        : Scene(QvTest::sphereShape(radius), withDensity(density), 100.0, {fluidDensity, viscosity}) {}

    static QvRigidComponent withDensity(float density) {
        QvRigidComponent rigid;
        rigid.densityCustom = density;
        return rigid;
    }

    PhysicsWorld& world() { return *QvRegistry.get<PhysicsScene>(solver.solver).world; }
    btRigidBody& body() { return *world().slot(QvRegistry.get<PhysicsBody>(ball).slot).body; }

    void substep() {
        fluid::applyFluidForces(world(), QvRegistry.get<QvSolverComponent>(solver.solver), rigids, kStep / kSubsteps);
        BulletSystem::stepScene(solver.solver, kStep / kSubsteps);
    }
    void frame() {
        for (int i = 0; i < kSubsteps; ++i)
            substep();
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

// A body's displaced volumes are made when a fluid first acts on it, from the shapes of its latest build: a build
// after that replaces them, and an entity without shapes has none.
TEST(FluidForces, VolumesAreMadeFromTheLatestBuildWhenAFluidFirstNeedsThem) {
    Scene scene(1.0f, 1.0f, 0.0f);
    EXPECT_EQ(QvRegistry.try_get<fluid::Volumes>(scene.ball), nullptr);
    scene.frame();
    const auto* made = QvRegistry.try_get<fluid::Volumes>(scene.ball);
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->size(), 1u);
    EXPECT_NEAR(made->front().volume.volume, 4.0 / 3.0 * std::numbers::pi * 1000.0, 1e-6);

    ShapeSpec larger;
    larger.kind = ShapeKind::kSphere;
    larger.radius = 20.0;
    fluid::storeFluidShapes(scene.ball, {larger});
    EXPECT_EQ(QvRegistry.try_get<fluid::Volumes>(scene.ball), nullptr);
    const fluid::Volumes& rebuilt = fluid::volumesOf(scene.ball);
    ASSERT_EQ(rebuilt.size(), 1u);
    EXPECT_NEAR(rebuilt.front().volume.volume, 4.0 / 3.0 * std::numbers::pi * 8000.0, 1e-6);
    EXPECT_EQ(&fluid::volumesOf(scene.ball), &rebuilt);

    EXPECT_TRUE(fluid::volumesOf(scene.solver.solver).empty());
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

TEST(FluidForces, AThinBoxDragsWithItsWholeFaceFaceOnAndWithItsEdgeAloneEdgeOn) {
    // A 40 x 1 x 40 board at 1 m/s through still air without gravity. For a body this heavy against air the implicit
    // step changes the first substep's force from the plate's drag by far less than the tolerance.
    const double rho = 0.001, speed = 100.0;
    struct Case {
        const char* what;
        btVector3 direction;
        // Drag coefficient times its area: the blunt drag 2 c0 of the face, the slender drag 2 c1 of the edge's
        // span times its thickness.
        double area;
    };
    const Case cases[] = {{"face-on", btVector3(0, 1, 0), 2 * 0.5 * 1600.0},
                          {"edge-on", btVector3(1, 0, 0), 2 * 0.25 * 40.0}};
    double drags[2]{};
    for (std::size_t i = 0; i < 2; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        QvRigidComponent rigid;
        rigid.fluidShape = 3;
        Scene scene(QvTest::boxShape(40, 1, 40), rigid, 0.0, {float(rho), 0.0f, false, 0.0f, 0.0});
        scene.body().setLinearVelocity(c.direction * btScalar(speed * kMetresPerUnit));
        scene.body().activate(true);
        fluid::applyFluidForces(scene.world(), QvRegistry.get<QvSolverComponent>(scene.solver.solver), scene.rigids,
                                kStep / kSubsteps);
        const btVector3 force = scene.body().getTotalForce() * btScalar(kUnitsPerMetre);
        const double expected = 0.5 * rho * speed * speed * c.area;
        drags[i] = -double(force.dot(c.direction));
        EXPECT_NEAR(drags[i], expected, 0.002 * expected);
        // Straight into the flow or along the plate: no lift.
        EXPECT_LT(double((force + c.direction * btScalar(drags[i])).length()), 1e-3 * expected);
    }
    EXPECT_NEAR(drags[1] / drags[0], (0.25 / 0.5) * 40.0 / 1600.0, 0.02 * 40.0 / 1600.0);
}

namespace {

// Fluid of density 1 below y = 0, no drag: what is left is buoyancy and the surface's damping.
QvRigidComponent floating(float density, bool drag) {
    QvRigidComponent rigid;
    rigid.densityCustom = density;
    if (!drag)
        rigid.fluidBluntDrag = rigid.fluidSlenderDrag = rigid.fluidAngularDrag = rigid.fluidKuttaLift =
            rigid.fluidMagnusLift = rigid.fluidStallLift = 0.0f;
    return rigid;
}

} // namespace

TEST(FluidForces, AFloatingBodySettlesAtTheWaterlineItsDensityGives) {
    // A box of height 10 floats with the fraction density / fluid density of its height under water. A sphere of
    // radius 10 floats with that fraction of its volume in the cap below the surface: caps of height 5, 10 and 15
    // hold 5/32, 1/2 and 27/32 of the sphere.
    struct Case {
        const char* what;
        QvGeometryDescriptionComponent shape;
        float density;
        double centre;
    };
    const Case cases[] = {
        {"box, a quarter under", QvTest::boxShape(40, 10, 40), 0.25f, 2.5},
        {"box, half under", QvTest::boxShape(40, 10, 40), 0.5f, 0.0},
        {"box, three quarters under", QvTest::boxShape(40, 10, 40), 0.75f, -2.5},
        {"sphere, a low cap under", QvTest::sphereShape(10), 5.0f / 32.0f, 5.0},
        {"sphere, half under", QvTest::sphereShape(10), 0.5f, 0.0},
        {"sphere, a high cap under", QvTest::sphereShape(10), 27.0f / 32.0f, -5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene(c.shape, floating(c.density, true), c.centre + 2.0, {1.0f, 0.0f, true, 1.0f});
        for (int f = 0; f < 480; ++f)
            scene.frame();
        // Within 0.001 cm (0.01 % of the box's height), level and at rest.
        EXPECT_NEAR(scene.height(), c.centre, 0.001);
        EXPECT_GT(double(scene.body().getWorldTransform().getBasis().getColumn(1).y()), 0.9999);
        EXPECT_LT(scene.speed(), 0.05);
    }
}

TEST(FluidForces, SurfaceDampingTakesOutTheBobbingAsADampedOscillatorOfItsRatioWould) {
    // A box of density 0.5 released at rest 1 cm above its waterline, with no drag. Its constant waterplane makes
    // heave an oscillator of stiffness rho g A about the waterline, whose first swing past it overshoots by
    // exp(-pi z / sqrt(1 - z^2)) of the release height at damping ratio z; critically damped it does not overshoot.
    struct Case {
        float ratio;
        double overshoot;
        double tolerance;
    };
    const Case cases[] = {{0.0f, 1.0, 0.01},
                          {0.25f, std::exp(-std::numbers::pi * 0.25 / std::sqrt(1 - 0.0625)), 0.02},
                          {1.0f, 0.0, 0.01}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratio);
        Scene scene(QvTest::boxShape(40, 10, 40), floating(0.5f, false), 1.0, {1.0f, 0.0f, true, c.ratio});
        double lowest = 1.0;
        // A heave period is sqrt(m / (rho g A)) 2 pi = 0.45 s: one swing past the waterline within 0.5 s.
        for (int f = 0; f < 48; ++f) {
            scene.frame();
            lowest = std::min(lowest, scene.height());
        }
        EXPECT_NEAR(-lowest, c.overshoot, c.tolerance);
        // Three seconds on: undamped it still bobs by nearly the release height, damped it is still.
        double swing = 0.0;
        for (int f = 0; f < 288; ++f) {
            scene.frame();
            if (f >= 240)
                swing = std::max(swing, std::abs(scene.height()));
        }
        if (c.ratio > 0.0f)
            EXPECT_LT(swing, 0.01);
        else
            EXPECT_GT(swing, 0.9);
    }
}
