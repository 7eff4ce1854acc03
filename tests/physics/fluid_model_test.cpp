// The closed-form fluid models on hand-computed cases: added-mass integrals, drag areas, plates, inertia boxes and
// the submerged parts of boxes, spheres and capsules.
#include "physics/fluid/fluid_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Quorvel;
using Vec = Math::Vector3<double>;

namespace {

constexpr double kPi = std::numbers::pi;

// Each axis must differ by no more than the tolerance. A tolerance of 0.0 therefore asks for exact
// equality, and a NaN fails at any tolerance because no comparison with it holds.
void expectNear(const Vec& a, const Vec& b, double tolerance) {
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(a[i], b[i], tolerance) << "axis " << i;
}

} // namespace

TEST(FluidModel, AddedMassIntegralsOfASphereAndAnEllipsoid) {
    EXPECT_NEAR(Fluid::_addedMassKappa(1, 1, 1).first, 2.0 / 3.0, 1e-12);
    // The three calls pass the same radii 1, 2, 3 in cyclic order, so the first argument is the
    // axis the integral belongs to. The shortest axis gets the largest value and the three add up
    // to 2, just as a sphere's three equal shares of 2/3 do.
    const double ax = Fluid::_addedMassKappa(1, 2, 3).first;
    const double ay = Fluid::_addedMassKappa(2, 3, 1).first;
    const double az = Fluid::_addedMassKappa(3, 1, 2).first;
    EXPECT_NEAR(ax, 1.15309, 1e-4);
    EXPECT_NEAR(ay, 0.53431, 1e-4);
    EXPECT_NEAR(az, 0.31260, 1e-4);
    EXPECT_NEAR(ax + ay + az, 2.0, 1e-4);
    const Fluid::Ellipsoid sphere = Fluid::ellipsoid({1, 1, 1});
    // A unit sphere carries half of the fluid it displaces, 4/3 pi / 2 or about 2.0944 at unit
    // density, along every axis. Turning it moves no fluid, hence the zero added inertia.
    expectNear(sphere.addedMass, Vec{1, 1, 1} * (4.0 / 3.0 * kPi / 2.0), 1e-9);
    expectNear(sphere.addedInertia, Vec{}, 1e-12);
    // Radii of zero are raised to a small floor that depends on the other radii: 1e-9 when all are
    // zero, 1e-6 beside radii of 1.
    expectNear(Fluid::ellipsoid({0, 0, 0}).radii, Vec{1e-9, 1e-9, 1e-9}, 1e-20);
    EXPECT_DOUBLE_EQ(Fluid::ellipsoid({1, 1, 0}).radii[2], 1e-6);
}

TEST(FluidModel, EllipsoidDragAreasAndRestCases) {
    const Fluid::Coefficients none{1, 0, 0, 0, 0, 0};
    const Fluid::Coefficients slender{0, 1, 0, 0, 0, 0};
    const Fluid::Ellipsoid prolate = Fluid::ellipsoid({1, 1, 2});
    // Blunt drag only, at unit speed and density: the force is the blunt area.
    struct Case {
        Vec direction;
        // The cross-section of the (1, 1, 2) ellipsoid is pi * 1 * 1 seen along z and pi * 1 * 2
        // seen along x. The slender area is what the blunt one leaves of the largest section, 2
        // pi: pi along z and nothing along x.
        double blunt, slender;
    } cases[] = {{{0, 0, 1}, kPi, kPi}, {{1, 0, 0}, 2 * kPi, 0.0}};
    for (const Case& c : cases) {
        EXPECT_NEAR(-Fluid::forces(prolate, none, 1, 0, c.direction, {}).force.length(), -c.blunt, 1e-6);
        EXPECT_NEAR(Fluid::forces(prolate, slender, 1, 0, c.direction, {}).force.length(), c.slender, 1e-6);
    }
    const Fluid::Coefficients defaults;
    // A body at rest has no direction of motion to normalise. The zero tolerance below makes sure
    // that this case gives exact zeros and no NaN.
    const Fluid::Wrench rest = Fluid::forces(prolate, defaults, 1000, 0, {}, {});
    expectNear(rest.force, Vec{}, 0.0);
    expectNear(rest.torque, Vec{}, 0.0);
    const Fluid::Ellipsoid sphere = Fluid::ellipsoid({1, 1, 1});
    const Fluid::Wrench spinning = Fluid::forces(sphere, defaults, 1000, 0, {}, {0, 0, 1});
    expectNear(spinning.force, Vec{}, 0.0);
    EXPECT_LT(spinning.torque[2], 0.0);
    // A sphere has no Kutta lift: moving along x the force stays along x.
    const Fluid::Wrench moving = Fluid::forces(sphere, defaults, 1, 0, {1, 0, 0}, {});
    EXPECT_NEAR(moving.force[1], 0.0, 1e-12);
    EXPECT_NEAR(moving.force[2], 0.0, 1e-12);
}

TEST(FluidModel, BoxesPlatesAndFlatness) {
    // The box is the solid one with the given mass and principal inertia, in full side lengths:
    // with sides of sqrt(6), 1/12 * (6 + 6) gives back the inertia 1.
    expectNear(Fluid::inertiaBox(1, {1, 1, 1}), Vec{1, 1, 1} * std::sqrt(6.0), 1e-12);
    EXPECT_TRUE(std::isfinite(Fluid::inertiaBox(0, {1, 1, 1})[0]));
    EXPECT_TRUE(Fluid::isFlat({1, 0.05, 1}));
    EXPECT_EQ(Fluid::plate({1, 0.05, 1}).axis, 1);
    EXPECT_FALSE(Fluid::isFlat({1, 1, 1}));
    // Equal sides still need a definite axis: a cube takes z, while two equal thinnest sides x and
    // y take x.
    EXPECT_EQ(Fluid::plate({1, 1, 1}).axis, 2);
    EXPECT_EQ(Fluid::plate({1, 1, 2}).axis, 0);
    const Fluid::Coefficients defaults;
    // With two zero extents the face has no area, so the result must be exactly zero even though
    // the plate both moves and turns.
    const Fluid::Wrench none = Fluid::plateForces(Fluid::plate({0, 0, 1}), defaults, 1, 1, {1, 2, 3}, {1, 0, 0});
    expectNear(none.force, Vec{}, 0.0);
    // Flow straight along the normal: no lift, a pure drag against the motion.
    const Fluid::Wrench face = Fluid::plateForces(Fluid::plate({1, 1, 0.01}), defaults, 1, 0, {0, 0, 1}, {});
    EXPECT_LT(face.force[2], 0.0);
    EXPECT_NEAR(face.force[0], 0.0, 1e-12);
    EXPECT_NEAR(face.force[1], 0.0, 1e-12);
    // The face across x is 2 * 3 = 6 from the extents as passed, so the drag is 0.5 * 2 * 6 = 6
    // against the motion.
    const Fluid::Wrench box = Fluid::boxForces({1, 2, 3}, 2, 0, {1, 0, 0}, {});
    EXPECT_NEAR(box.force[0], -0.5 * 2 * 6, 1e-12);
}

TEST(FluidModel, SubmergedVolumes) {
    // The arguments are half extents, so the box is 2 x 4 x 6 with z running from -3 to 3.
    const Fluid::Volume box = Fluid::boxVolume({1, 2, 3});
    EXPECT_NEAR(box.volume, 48, 1e-12);
    // The volume counted lies below the plane at the given height. At height 1 the wet part is 4
    // deep over a 2 x 4 base: 32, centred halfway between -3 and 1. A dry box reports a zero
    // centroid.
    struct Case {
        double height, volume;
        Vec centroid;
    } cases[] = {{0, 24, {0, 0, -1.5}}, {1, 32, {0, 0, -1}}, {5, 48, {0, 0, 0}}, {-5, 0, {0, 0, 0}}};
    for (const Case& c : cases) {
        const Fluid::SubmergedVolume part = Fluid::submerged(box, {0, 0, 1}, c.height);
        EXPECT_NEAR(part.volume, c.volume, 1e-9) << c.height;
        expectNear(part.centroid, c.centroid, 1e-9);
    }
    Fluid::Volume sphere = Fluid::sphereVolume(2);
    sphere.center = sphere.centroid = {1, 1, 1};
    // The plane passes through the moved centre, leaving a half ball of 2/3 pi * 8 = 16.7552. Its
    // centroid lies 3/8 of the radius, 0.75, below the centre, at z = 0.25.
    const Fluid::SubmergedVolume half = Fluid::submerged(sphere, {0, 0, 1}, 1);
    EXPECT_NEAR(half.volume, 16.7552, 1e-4);
    expectNear(half.centroid, {1, 1, 0.25}, 1e-12);

    // Swapping two corners of every triangle turns the whole surface inside out. meshVolume() has
    // to notice this and restore the outward winding, which gives the box's own vertices back in
    // the same order.
    std::vector<Vec> inward = box.vertices;
    for (std::size_t t = 0; t < inward.size(); t += 3)
        std::swap(inward[t + 1], inward[t + 2]);
    const Fluid::Volume rewound = Fluid::meshVolume(inward);
    EXPECT_NEAR(rewound.volume, 48, 1e-12);
    EXPECT_EQ(rewound.vertices, box.vertices);
    // Two points make no triangle, so the mesh comes back empty with a neutral scale.
    const Fluid::Volume tiny = Fluid::meshVolume({{0, 0, 0}, {1, 0, 0}});
    EXPECT_TRUE(tiny.vertices.empty());
    EXPECT_EQ(tiny.scale, 1.0);

    // The second argument is half the length of the straight part: pi * 0.25 * 2 + 4/3 pi * 0.125
    // = 2.0944.
    const Fluid::Volume capsule = Fluid::capsuleVolume(0.5, 1);
    EXPECT_NEAR(capsule.volume, 2.0944, 1e-4);
    EXPECT_NEAR(capsule.scale, 1.00888, 1e-4);
    EXPECT_EQ(capsule.vertices.size(), 3264u);
    // A fully submerged capsule must return its stored volume exactly, not a sum over triangles
    // that only comes close.
    EXPECT_EQ(Fluid::submerged(capsule, {0, 0, 1}, 10).volume, capsule.volume);
    EXPECT_NEAR(Fluid::submerged(capsule, {0, 0, 1}, 0).volume, capsule.volume / 2, 1e-6);
}
