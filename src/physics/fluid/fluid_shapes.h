// The two descriptions the fluid forces work on, made from a body's collision shapes once when its body is built:
// fluid ellipsoids (what drag and lift act on, each with a plate for flat shapes) and displaced volumes (what
// buoyancy acts on). Spheres, capsules and boxes give one of each; convex hulls give a volume each but share one
// ellipsoid in their principal mass frame, and only when the body has no primitive shape. Everything is in
// physical units, in the actor frame. The lists are stored on the body's entity and replaced by the next build.
#pragma once

#include "physics/bullet/rigid.h"
#include "physics/fluid/fluid_model.h"

#include <quorvel/math/quaternion.h>
#include <quorvel/types.h>

#include <vector>

namespace Quorvel::fluid {

struct Pose {
    Math::Vector3<double> position;
    Math::Quaternion<double> rotation;
};

struct Ellipsoid {
    Pose localPose;
    Fluid::Ellipsoid ellipsoid;
    // Read only when flat; spheres and capsules keep extents (1, 1, 0) and axis 2.
    Fluid::Plate plate{{1.0, 1.0, 0.0}, 2};
    bool flat{false};
};

struct Volume {
    Pose localPose;
    Fluid::Volume volume;
};

using Ellipsoids = std::vector<Ellipsoid>;
using Volumes = std::vector<Volume>;

Ellipsoids createEllipsoids(const std::vector<ShapeSpec>& shapes);
Volumes createVolumes(const std::vector<ShapeSpec>& shapes);

// Both lists of the shapes, stored on the entity in place of earlier ones.
void storeFluidShapes(QvEntity entity, const std::vector<ShapeSpec>& shapes);

} // namespace Quorvel::fluid
