// The forces of the fluid around a solver's bodies, once per substep: buoyancy of each body's displaced volume,
// drag and lift of its fluid shapes moving against the flow (the solver's wind), and damping of bobbing at the
// fluid surface. Each body's fluid response is integrated implicitly over the substep (a 6x6 solve with a
// forward-difference Jacobian), limited so that the fluid never adds kinetic energy relative to the flow, and handed
// to Bullet as a central force and torque that the next step applies.
//
// The maths is in physical units (centimetres) and double precision; Bullet's metres are converted on the way in
// and out. Bullet's body sits at the centre of mass with principal axes, so the actor pose and the centre-of-mass
// pose are both taken from the slot. Main thread, between steps of the world.
#pragma once

#include "physics/fluid/fluid_shapes.h"

#include <quorvel/math/matrix.h>
#include <quorvel/sample_records.h>

#include <vector>

struct QvSolverComponent;

namespace Quorvel {

class PhysicsWorld;

namespace fluid {

// One fluid shape placed in the world for the current substep; the pointers live as long as the body's lists.
struct Placed {
    const Fluid::Plate* plate{nullptr};
    const Fluid::Ellipsoid* ellipsoid{nullptr};
    Math::Vector3<double> boxSize;
    // Columns: the shape's axes in world coordinates.
    Math::Matrix3<double> rotation;
    // The shape's origin minus the body's centre of mass, world coordinates.
    Math::Vector3<double> offset;
};

struct Medium {
    Fluid::Coefficients coefficients;
    double density{0.0};
    double viscosity{0.0};
    Math::Vector3<double> flow;
    // The submerged fraction.
    double scale{1.0};
};

struct DisplacedVolume {
    double volume{0.0};
    // Volume times world centroid.
    Math::Vector3<double> moment;
};

// World force and torque about the centre of mass.
Fluid::Wrench _wrench(const std::vector<Placed>& shapes, const Medium& medium, const Math::Vector3<double>& velocity,
                      const Math::Vector3<double>& angularVelocity);
// The volumes of a body at actor pose `actor`, moved rigidly by `rotation` about `pivot` and then by `translation`,
// below the surface dot(up, x) < height.
DisplacedVolume _displaced(const Volumes& volumes, const Pose& actor, const Math::Vector3<double>& up, double height,
                           const Math::Matrix3<double>& rotation, const Math::Vector3<double>& pivot,
                           const Math::Vector3<double>& translation);

// One substep of h seconds for every body of the world named in the table of sampled rigid settings. Nothing when
// the solver's fluid has neither density nor viscosity, or in animate mode unless the live manipulator includes
// fields. Bodies that cannot take a fluid force this substep (no fluid shape, kinematic, disabled, asleep in still
// air, out of the fluid, a singular solve, a non-finite result) are left alone.
void applyFluidForces(PhysicsWorld& world, const QvSolverComponent& settings,
                      const QvSampleTable<QvRigidComponent>& rigids, double h);

} // namespace fluid

} // namespace Quorvel
