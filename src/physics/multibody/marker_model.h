// How a marker enters a multibody model, shared by the characters' models and the solver's centre-of-mass
// hierarchies: its body from its rigid-body settings, and the spherical joint above it from its joint frames, both
// in physical scale (positions times the scene scale; masses, inertias and rotations as they are).
#pragma once

#include "physics/multibody/multibody.h"

#include <quorvel/types.h>

#include <string>

struct QvJointComponent;

namespace rbdyn::utils {

// The entity's value as an unsigned decimal: the name of its body and of the joint above it.
std::string getBodyId(QvEntity entity);

} // namespace rbdyn::utils

namespace Quorvel::Multibody {

// A marker without rigid-body settings gives a massless body.
Body markerBody(QvEntity marker, double scale);
Joint markerJoint(QvEntity marker);
// Links the parent's body to the marker's with the marker's joint (added to the graph here). std::out_of_range
// when either body is not in the graph.
void linkMarker(MultiBodyGraph& graph, QvEntity parent, QvEntity marker, const QvJointComponent& joint, double scale);
// The unit quaternion [w, x, y, z] of the marker's joint from the world rotations of its parent and of itself:
// the child-side joint frame seen from the parent-side one.
Eigen::Quaterniond jointRotation(const Matrix3& parentWorld, const Matrix3& childWorld, const QvJointComponent& joint);

} // namespace Quorvel::Multibody
