// Thin boxes as the fluid forces see them: a box with one clearly thinnest side becomes a plate across that side,
// and the plate's lift and drag follow its angle of attack: none of either edge-on but the slender drag of its edge,
// attached-flow lift with its induced drag at small angles, the blunt drag of the whole face face-on, a stalled
// plate pushed along its normal, and every force acting a quarter chord ahead of the centre.
#include "physics/fluid/fluid_shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Quorvel;
using Vec = Math::Vector3<double>;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180.0;
constexpr double kSpeed = 100.0;
constexpr double kDensity = 0.001;

ShapeSpec box(const Vec& halfExtents) {
    ShapeSpec spec;
    spec.kind = ShapeKind::kBox;
    spec.halfExtents = halfExtents;
    return spec;
}

// A 40 x 1 x 40 board, thin along y: area A = 1600, thickness 1, square (aspect ratio 1), so that flow along x
// meets a span of 40 across it and a chord of 40 along it.
constexpr double kArea = 1600.0;
constexpr double kSpan = 40.0;
constexpr double kChord = 40.0;
constexpr double kThickness = 1.0;

fluid::Ellipsoid board() {
    const fluid::Ellipsoids records = fluid::createEllipsoids({box({20, 0.5, 20})});
    EXPECT_EQ(records.size(), 1u);
    return records.empty() ? fluid::Ellipsoid{} : records.front();
}

struct Aerodynamics {
    // Coefficients over the dynamic pressure of the whole face, 0.5 rho s^2 A.
    double lift;
    double drag;
    Fluid::Wrench wrench;
    Vec direction;
};

// The board moving at kSpeed along x, tilted by alpha about z: the velocity makes the angle alpha with the plate.
Aerodynamics at(double alpha, const Fluid::Coefficients& coefficients = {}) {
    const Vec direction{std::cos(alpha), std::sin(alpha), 0.0};
    const Fluid::Wrench wrench =
        Fluid::plateForces(board().plate, coefficients, kDensity, 0.0, direction * kSpeed, Vec{});
    const double q = 0.5 * kDensity * kSpeed * kSpeed * kArea;
    const double along = Math::dot(wrench.force, direction);
    const Vec across = wrench.force - direction * along;
    return {across.length() / q, -along / q, wrench, direction};
}

} // namespace

TEST(FluidShapes, ABoxWithOneClearlyThinnestSideIsAPlateAcrossItAndACubeIsNot) {
    const fluid::Ellipsoid plate = board();
    EXPECT_TRUE(plate.flat);
    EXPECT_EQ(plate.plate.axis, 1);
    EXPECT_EQ(plate.plate.extents, (Vec{20, 0.5, 20}));
    EXPECT_EQ(plate.ellipsoid.radii, (Vec{20, 0.5, 20}));
    const fluid::Ellipsoids cube = fluid::createEllipsoids({box({20, 20, 20})});
    ASSERT_EQ(cube.size(), 1u);
    EXPECT_FALSE(cube.front().flat);
    // A plank, thin along one side but not clearly thinner than its width along another, is no plate either.
    EXPECT_FALSE(fluid::createEllipsoids({box({20, 1, 1})}).front().flat);
}

TEST(FluidShapes, APlatesLiftAndDragFollowItsAngleOfAttack) {
    const Fluid::Coefficients c;
    // Square plate: aspect ratio 1, lift slope 2 pi R / (sqrt(R^2 + 4) + 2), induced drag CL^2 / (pi R).
    const double slope = 2.0 * kPi / (std::sqrt(5.0) + 2.0);
    // Edge-on the flow meets only the edge: slender drag over the span times the thickness, both faces' worth.
    const double edge = 2.0 * c.slenderDrag * kSpan * kThickness / kArea;
    const auto attached = [&](double alpha) {
        const double lift = c.kuttaLift * slope * std::sin(alpha) * std::cos(alpha);
        return std::pair{lift, edge * std::cos(alpha) + lift * lift / kPi};
    };
    struct Case {
        double degrees;
        double lift;
        double drag;
    };
    const Case cases[] = {
        {0, 0.0, edge},
        {5, attached(5 * kDegree).first, attached(5 * kDegree).second},
        {10, attached(10 * kDegree).first, attached(10 * kDegree).second},
        // Face-on the whole face is blunt: twice the blunt coefficient, fully stalled.
        {90, 0.0, 2.0 * c.bluntDrag},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.degrees);
        const Aerodynamics a = at(k.degrees * kDegree);
        EXPECT_NEAR(a.lift, k.lift, 1e-6);
        EXPECT_NEAR(a.drag, k.drag, 1e-6);
        // Lift pushes the plate away from the side the flow comes from: down for a plate climbing into it.
        if (k.lift > 0.0) {
            EXPECT_LT(a.wrench.force[1], 0.0);
        }
        // Every cell's force acts a quarter chord ahead of the cell, so the whole force does ahead of the centre.
        const Vec ahead = Vec{1, 0, 0} * (0.25 * kChord * std::cos(k.degrees * kDegree));
        const Vec torque = Math::cross(ahead, a.wrench.force);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(a.wrench.torque[i], torque[i], 1e-9 * (1.0 + a.wrench.force.length() * kChord));
    }
    EXPECT_NEAR(at(0).drag / at(kPi / 2).drag, (c.slenderDrag / c.bluntDrag) * kSpan * kThickness / kArea, 1e-9);
}

TEST(FluidShapes, AStalledPlateIsPushedAlongItsNormal) {
    const Fluid::Coefficients c;
    for (const double degrees : {60.0, 75.0}) {
        SCOPED_TRACE(degrees);
        const double alpha = degrees * kDegree;
        const Aerodynamics a = at(alpha);
        const double q = 0.5 * kDensity * kSpeed * kSpeed * kArea;
        // The stalled normal-force coefficient of a flat plate, plus the slender drag of the edge along the flow.
        const double normal = 2.0 * c.bluntDrag * std::sin(alpha) / (0.44 * std::sin(alpha) + 0.56);
        const double edge = 2.0 * c.slenderDrag * std::cos(alpha) * kSpan * kThickness / kArea;
        EXPECT_NEAR(-a.wrench.force[1] / q, normal + edge * std::sin(alpha), 1e-3 * normal);
        EXPECT_NEAR(-a.wrench.force[0] / q, edge * std::cos(alpha), 5e-4);
        EXPECT_NEAR(a.wrench.force[2], 0.0, 1e-9);
    }
}
