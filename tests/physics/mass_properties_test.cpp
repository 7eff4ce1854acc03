// Mass, centre of mass and inertia integrated from shapes, against closed forms.
#include "physics/bullet/mass_properties.h"

#include "records/geometry_description.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Quorvel;
using Math::Vector3d;

namespace {

constexpr double pi = std::numbers::pi;

void expectDiagonal(const MassProperties& p, double x, double y, double z, double tolerance) {
    EXPECT_NEAR(p.inertia[0][0], x, tolerance);
    EXPECT_NEAR(p.inertia[1][1], y, tolerance);
    EXPECT_NEAR(p.inertia[2][2], z, tolerance);
    EXPECT_NEAR(p.inertia[1][0], 0.0, tolerance);
    EXPECT_NEAR(p.inertia[2][0], 0.0, tolerance);
    EXPECT_NEAR(p.inertia[2][1], 0.0, tolerance);
}

std::shared_ptr<const CookedHull> cube(double half) {
    QvMeshComponent mesh;
    for (int i = 0; i < 8; ++i)
        mesh.vertices.push_back({i & 1 ? half : -half, i & 2 ? half : -half, i & 4 ? half : -half});
    return geometry::createConvexMesh({}, mesh, true);
}

} // namespace

TEST(MassProperties, PrimitivesMatchTheirClosedForms) {
    // A 2 x 4 x 6 box of density 3: mass 144, inertia m/12 (b^2 + c^2) and so on.
    const MassProperties box = boxMass({1, 2, 3}, 3.0);
    EXPECT_DOUBLE_EQ(box.mass, 144.0);
    expectDiagonal(box, 144.0 / 12 * (16 + 36), 144.0 / 12 * (4 + 36), 144.0 / 12 * (4 + 16), 1e-9);

    const MassProperties sphere = sphereMass(2.0, 1.0);
    EXPECT_NEAR(sphere.mass, 4.0 / 3.0 * pi * 8, 1e-12);
    expectDiagonal(sphere, 0.4 * sphere.mass * 4, 0.4 * sphere.mass * 4, 0.4 * sphere.mass * 4, 1e-9);

    // A capsule of zero length is a sphere; otherwise a cylinder and two hemispheres.
    const MassProperties round = capsuleMass(2.0, 0.0, 1.0);
    EXPECT_NEAR(round.mass, sphere.mass, 1e-12);
    expectDiagonal(round, sphere.inertia[0][0], sphere.inertia[0][0], sphere.inertia[0][0], 1e-9);
    const double r = 1.0, h = 2.0;
    const MassProperties capsule = capsuleMass(r, h, 1.0);
    const double mc = pi * r * r * 2 * h, ms = 4.0 / 3.0 * pi * r * r * r;
    EXPECT_NEAR(capsule.mass, mc + ms, 1e-12);
    const double across = mc * (r * r / 4 + (2 * h) * (2 * h) / 12) +
                          ms * (83.0 / 320.0 * r * r + (h + 3.0 * r / 8.0) * (h + 3.0 * r / 8.0));
    expectDiagonal(capsule, mc * r * r / 2 + ms * 0.4 * r * r, across, across, 1e-9);
}

TEST(MassProperties, AHullIntegratesLikeTheSolidItBounds) {
    const auto hull = cube(1.0);
    ASSERT_TRUE(hull);
    // Scaled by 2: a cube of edge 4.
    const MassProperties props = hullMass(*hull, 2.0, 0.5);
    const MassProperties box = boxMass({2, 2, 2}, 0.5);
    EXPECT_NEAR(props.mass, box.mass, 1e-4);
    EXPECT_NEAR(Math::dot(props.centerOfMass, props.centerOfMass), 0.0, 1e-10);
    expectDiagonal(props, box.inertia[0][0], box.inertia[1][1], box.inertia[2][2], 1e-3);
}

TEST(MassProperties, PartsCombineAboutTheirCommonCentre) {
    // Two unit spheres 4 apart along X: the centre between them, parallel-axis terms on Y and Z only.
    const MassProperties s = sphereMass(1.0, 1.0);
    const MassProperties both = combined({transformed(s, {}, {-2, 0, 0}), transformed(s, {}, {2, 0, 0})});
    EXPECT_NEAR(both.mass, 2 * s.mass, 1e-12);
    EXPECT_NEAR(both.centerOfMass[0], 0.0, 1e-12);
    const double i = s.inertia[0][0];
    expectDiagonal(both, 2 * i, 2 * (i + s.mass * 4), 2 * (i + s.mass * 4), 1e-9);
    EXPECT_NEAR(scaledToMass(both, 3.0).inertia[1][1], both.inertia[1][1] * 3.0 / both.mass, 1e-9);
}

TEST(MassProperties, PrincipalAxesOfARotatedBox) {
    const MassProperties box = boxMass({1, 2, 3}, 1.0);
    const Math::Quaterniond q = Math::Quaterniond::rotation(Math::Rad<double>(0.6), Vector3d{1, 1, 0}.normalized());
    const MassProperties turned = transformed(box, q, {0, 0, 0});
    const PrincipalAxes axes = principalAxes(turned.inertia);
    // The moments come back (in some order), and the rotation diagonalises the tensor.
    const double sum = axes.moments[0] + axes.moments[1] + axes.moments[2];
    EXPECT_NEAR(sum, box.inertia[0][0] + box.inertia[1][1] + box.inertia[2][2], 1e-9);
    const MassProperties back = transformed(turned, Math::Quaterniond{-axes.rotation.vector(), axes.rotation.w()}, {});
    expectDiagonal(back, axes.moments[0], axes.moments[1], axes.moments[2], 1e-7);
}
