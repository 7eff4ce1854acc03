// What a new body is made of (PhysicsWorld::addBody): child shapes in the actor frame (metres) with their records,
// its material, mass properties and start state.
#pragma once

#include "physics/bullet/material.h"
#include "physics/bullet/mesh_cooking.h"
#include "physics/bullet/shape_info.h"

#include <quorvel/math/quaternion.h>
#include <quorvel/math/vector.h>
#include <quorvel/types.h>

#include <btBulletDynamicsCommon.h>

#include <limits>
#include <memory>
#include <vector>

namespace Quorvel {

struct BodyPart {
    std::unique_ptr<btCollisionShape> shape;
    btTransform localPose{btTransform::getIdentity()};
    ShapeInfo info;
};

struct BodyDesc {
    QvEntity entity{QvNull};
    // The actor's pose (metres).
    btTransform pose{btTransform::getIdentity()};
    std::vector<BodyPart> parts;
    Material material;
    bool dynamic{true};
    bool kinematic{false};
    bool asleep{false};
    float contactOffset{0.0f};
    // Physical units; the centre-of-mass frame in the actor frame.
    double mass{0.0};
    Math::Vector3<double> centerOfMass;
    Math::Quaternion<double> inertiaRotation;
    Math::Vector3<double> angularMass;
    float sleepThreshold{0.0f};
    float wakeTime{std::numeric_limits<float>::infinity()};
    // Kept alive while the body's shape reads it.
    std::shared_ptr<const CookedTriangleMesh> mesh;
};

} // namespace Quorvel
