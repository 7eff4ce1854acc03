// What the tween pose solver sees of a solver's physics scene, without any physics backend type: per body its
// entity, kind, pose and collision shapes, and per marker the joint frames and limit the backend set its physics
// joint up with. The backend registers a QvCollisionViewProvider in the registry context and fills the view on
// demand; without a provider the tween solver finds no bodies (its push phase does nothing) and no joint limits.
//
// Lengths are physics lengths: scene lengths times the solver's scene scale. Rotations are unit quaternions.
#pragma once

#include <quorvel/body_records.h>
#include <quorvel/math/matrix.h>
#include <quorvel/math/quaternion.h>
#include <quorvel/math/vector.h>
#include <quorvel/types.h>

#include <cstdint>
#include <vector>

struct QvCollisionPose {
    Quorvel::Math::Quaternion<double> rotation;
    Quorvel::Math::Vector3<double> position;
};

enum class QvCollisionShapeKind : std::uint8_t {
    kSphere = 0,
    // Along the shape's local X axis.
    kCapsule = 1,
    kBox = 2,
    kConvex = 3,
    // The half space behind the plane through the shape's origin whose normal is the shape's local +X.
    kPlane = 4,
    // Anything the solver does not test (triangle meshes, height fields).
    kOther = 5,
};

// One simulation shape; the view lists no other shapes.
struct QvCollisionShape {
    QvCollisionShapeKind kind{QvCollisionShapeKind::kOther};
    double radius{0.0};
    double halfHeight{0.0};
    Quorvel::Math::Vector3<double> halfExtents;
    // kConvex: hullVertices[firstVertex, firstVertex + vertexCount) of the view, in the shape's frame with the
    // mesh scale already applied.
    std::uint32_t firstVertex{0};
    std::uint32_t vertexCount{0};
    // Relative to the body.
    QvCollisionPose localPose;
};

enum class QvCollisionBodyKind : std::uint8_t {
    kDynamic = 0,
    kStatic = 1,
};

// One body of the scene. The floor's own body is not listed: the solver takes the floor plane from the solver's
// settings, as the backend builds it.
struct QvCollisionBody {
    // The marker of a dynamic body, whose registry components name this very body; null for a static body
    // without an entity.
    QvEntity entity{QvNull};
    QvCollisionBodyKind kind{QvCollisionBodyKind::kStatic};
    // The body's global pose.
    QvCollisionPose pose;
    // shapes[firstShape, firstShape + shapeCount) of the view.
    std::uint32_t firstShape{0};
    std::uint32_t shapeCount{0};
};

// A marker's joint as the backend oriented it: the parent and child frames and the copy of the marker's limit
// record taken when the joint was built.
struct QvCollisionJoint {
    QvEntity entity{QvNull};
    Quorvel::Math::Matrix4<double> parentFrame;
    Quorvel::Math::Matrix4<double> childFrame;
    QvLimitComponent limit;
};

struct QvCollisionView {
    std::vector<QvCollisionBody> bodies;
    std::vector<QvCollisionShape> shapes;
    std::vector<Quorvel::Math::Vector3<double>> hullVertices;
    std::vector<QvCollisionJoint> joints;

    // Keeps the storage.
    void clear() {
        bodies.clear();
        shapes.clear();
        hullVertices.clear();
        joints.clear();
    }
};

// Registered by the physics backend in the registry context. fill answers false when the solver has no physics
// scene; it receives the view cleared and appends to it. The view is read only during the one solve that asked.
struct QvCollisionViewProvider {
    bool (*fill)(QvEntity solver, QvCollisionView& view){nullptr};
};
