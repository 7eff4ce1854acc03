// Mass, centre of mass and inertia of collision shapes, integrated by the backend itself: closed forms for boxes,
// spheres and capsules, signed tetrahedra for convex hulls. Bullet's own local inertia treats hulls and capsules
// as boxes, which would make mass follow the wrong volume. Values are per unit density unless scaled, in the
// units of the dimensions given (the backend passes physical units).
#pragma once

#include "physics/bullet/mesh_cooking.h"

#include <quorvel/math/matrix.h>
#include <quorvel/math/quaternion.h>
#include <quorvel/math/vector.h>

#include <vector>

namespace Quorvel {

struct MassProperties {
    double mass{0.0};
    Math::Vector3<double> centerOfMass;
    // About the centre of mass, in the frame of the dimensions.
    Math::Matrix3<double> inertia{Math::Matrix3<double>::zero()};
};

MassProperties boxMass(const Math::Vector3<double>& halfExtents, double density);
MassProperties sphereMass(double radius, double density);
// Axis along X; halfHeight is half the length of the cylindrical part.
MassProperties capsuleMass(double radius, double halfHeight, double density);
// The hull's polygons must be closed and consistently wound; scale multiplies every vertex.
MassProperties hullMass(const CookedHull& hull, double scale, double density);

// The same body seen from a frame in which this one is rotated by q and moved by t.
MassProperties transformed(const MassProperties& props, const Math::Quaternion<double>& q,
                           const Math::Vector3<double>& t);
MassProperties combined(const std::vector<MassProperties>& parts);
MassProperties scaledToMass(const MassProperties& props, double mass);

// The inertia's principal moments and the rotation taking the principal axes into the body frame.
struct PrincipalAxes {
    Math::Vector3<double> moments;
    Math::Quaternion<double> rotation;
};
PrincipalAxes principalAxes(const Math::Matrix3<double>& inertia);

} // namespace Quorvel
