// The two descriptions the fluid forces work on, made from a body's collision shapes when its body is built:
// fluid ellipsoids (what drag and lift act on, each with a plate for flat shapes) and displaced volumes (what
// buoyancy acts on). Spheres, capsules and boxes give one of each; convex hulls give a volume each but share one
// ellipsoid in their principal mass frame, and only when the body has no primitive shape. Everything is in
// physical units, in the actor frame. The lists are stored on the body's entity and replaced by the next build; the
// volumes are made when a fluid first needs them, from the shapes of the build.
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

// The shapes a body's displaced volumes are made from, kept until a fluid first acts on the body. A capsule's
// volume is a soup of over three thousand vertices (78 KB): made for every body as its body is built, they would
// cost a scene without fluid that much memory per body and spread the world's bodies across the heap, which slows
// every substep of a large world.
struct VolumeSources {
    std::vector<ShapeSpec> shapes;
};

// The ellipsoids of the shapes and the sources of their volumes, stored on the entity in place of earlier ones.
void storeFluidShapes(QvEntity entity, const std::vector<ShapeSpec>& shapes);

// The entity's displaced volumes, made from its sources the first time they are asked for; empty without either.
const Volumes& volumesOf(QvEntity entity);

} // namespace Quorvel::fluid
