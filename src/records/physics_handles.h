// The registry components that tie entities to the physics backend's objects. A solver owns its world outright;
// the world owns every body, shape and material made for the solver's members, and a member's handle only names
// its body inside that world. Cooked meshes belong to the entity they were cooked for and survive scene rebuilds;
// a world keeps a shared reference to every triangle mesh its static bodies use, so re-cooking never pulls a mesh
// from under a world that still steps with it. Handles are emplaced empty by the backend's post constructors.
#pragma once

#include <quorvel/types.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace Quorvel {

class PhysicsWorld;
struct CookedHull;
struct CookedTriangleMesh;

// Defined beside the world, so that the component can be stored by code that never sees a Bullet header.
struct PhysicsWorldDeleter {
    void operator()(PhysicsWorld* world) const noexcept;
};

// On a solver: its world, null until the first rebuild. Destroying it (rebuild, solver destroyed, registry
// cleared) frees the whole world at once and empties the handles of the members that had bodies in it.
struct PhysicsScene {
    std::unique_ptr<PhysicsWorld, PhysicsWorldDeleter> world;
    // Counts the worlds built for the solver: a script's handle keeps the count of the world it was found in and
    // goes stale once another replaces it.
    std::uint64_t generation{0};
};

// On a marker or an environment: where its body lives. Null world means no body.
struct PhysicsBody {
    PhysicsWorld* world{nullptr};
    std::uint32_t slot{0};
};

// One cooked convex piece of a marker, in cooking order; hard pieces keep their own filter and material.
struct ConvexMesh {
    std::shared_ptr<const CookedHull> mesh;
    bool hard{false};
};
using ConvexMeshes = std::vector<ConvexMesh>;

// An environment's cooked triangle mesh; replaced whole when re-cooked.
struct TriangleMesh {
    std::shared_ptr<const CookedTriangleMesh> mesh;
};

// Where one joint of an entity lives: its slot in the world that owns it. Null world means no joint. The world
// empties the handle when it frees the joint (rebuild, either body released, world destroyed); destroying the
// handle frees the joint.
struct JointHandle {
    PhysicsWorld* world{nullptr};
    std::uint32_t slot{0};
};

// The six-axis joint of a marker, a pin constraint, a note or an end effector.
struct PhysicsD6Joint : JointHandle {};
// A marker's second joint, every axis locked, on only while the marker follows its parent's animation.
struct PhysicsAnimatedJoint : JointHandle {};
struct PhysicsFixedJoint : JointHandle {};
struct PhysicsDistanceJoint : JointHandle {};

} // namespace Quorvel
