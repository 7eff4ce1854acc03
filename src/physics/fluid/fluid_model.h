// Closed-form models of a rigid shape moving through a fluid (water, air, wind): force and torque on an ellipsoid,
// a flat plate and a box, the added mass of an ellipsoid, and the displaced volumes buoyancy needs (spheres, boxes,
// capsules, closed triangle soups) with the part of each below a plane. Pure arithmetic in double precision on
// values: velocities and results are in the shape's own frame, torques about its origin. The per-body shapes are
// built once (fluid_shapes.h) and evaluated every substep (fluid_forces.h). Any thread.
#pragma once

#include <quorvel/math/vector.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace Quorvel::Fluid {

using Vector3 = Math::Vector3<double>;

struct Ellipsoid {
    Vector3 radii;
    // Per unit fluid density: multiply by the density to get masses and moments.
    Vector3 addedMass;
    Vector3 addedInertia;
};

// Dimensionless, in the order c0..c5 the force laws use.
struct Coefficients {
    double bluntDrag{0.5};
    double slenderDrag{0.25};
    double angularDrag{1.5};
    double kuttaLift{1.0};
    double magnusLift{1.0};
    double stallLift{1.6};
};

// The rectangle through the origin spanned by the two axes other than `axis`, standing for a box of these half
// extents.
struct Plate {
    Vector3 extents;
    std::int32_t axis{2};
};

// A displaced volume: a sphere (no vertices) or a triangle soup wound outwards, three vertices a triangle.
struct Volume {
    std::vector<Vector3> vertices;
    Vector3 center;
    double radius{0.0};
    double volume{0.0};
    Vector3 centroid;
    // On the volume of a clipped mesh: the exact volume over the tessellated one (capsules), else 1.
    double scale{1.0};
};

struct Wrench {
    Vector3 force;
    Vector3 torque;
};

struct SubmergedVolume {
    double volume{0.0};
    Vector3 centroid;
};

// The added-mass integral of the axis with semi-axis a, (2/3) a b c R_D(b^2, c^2, a^2), in the first member.
std::pair<double, double> _addedMassKappa(double a, double b, double c);

Ellipsoid ellipsoid(const Vector3& radii);
Wrench forces(const Ellipsoid& ellipsoid, const Coefficients& coefficients, double density, double viscosity,
              const Vector3& velocity, const Vector3& angularVelocity);

// The side lengths of the uniform box with this mass and these principal moments.
Vector3 inertiaBox(double mass, const Vector3& moments);
Wrench boxForces(const Vector3& sides, double density, double viscosity, const Vector3& velocity,
                 const Vector3& angularVelocity);

bool isFlat(const Vector3& extents);
Plate plate(const Vector3& extents);
Wrench plateForces(const Plate& plate, const Coefficients& coefficients, double density, double viscosity,
                   const Vector3& velocity, const Vector3& angularVelocity);

Volume sphereVolume(double radius);
Volume boxVolume(const Vector3& halfExtents);
// Along X.
Volume capsuleVolume(double radius, double halfHeight);
// A soup wound inwards is re-wound; fewer than three vertices give an empty volume.
Volume meshVolume(std::vector<Vector3> vertices);

// The part of the volume in the half space dot(normal, x) < height, in the volume's frame.
SubmergedVolume submerged(const Volume& volume, const Vector3& normal, double height);

} // namespace Quorvel::Fluid
