// The common base of the live-physics handles (links, six-axis joints, distance joints) and the values the sets
// share. A handle owns nothing and never holds a pointer into a world: it names the solver whose scene scale
// converts its lengths, the solver whose world holds its object with that world's generation (worlds are counted
// per solver, PhysicsScene::generation), and the object in it (a body by its entity, a joint by its slot). Every
// call resolves these afresh, so a handle kept across a start-state rebuild, a reset or the solver's deletion
// finds no object and gives its neutral result; a rewind within the same world keeps the world and its objects,
// and so the handle. Main thread only, between substeps.
#pragma once

#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>
#include <quorvel/types.h>

#include <cstdint>

// One axis of a six-axis joint, numbered as the joint's axes are.
enum class QvPhysicsAxis : std::int32_t { kX = 0, kY = 1, kZ = 2, kTwist = 3, kSwing1 = 4, kSwing2 = 5 };

// The settings of one drive of a script's six-axis joint. Every drive a script sets is an acceleration drive:
// `acceleration` is kept for the scripts that set it but never consulted, and reads back false.
struct QvPhysicsDrive {
    enum Enum : std::uint32_t { kAll = 0, kX = 1, kY = 2, kZ = 3, kXYZ = 4, kSLERP = 5 };

    double stiffness{0.0};
    double damping{0.0};
    bool acceleration{false};
};

// Where a handle's object lives. A null owner names nothing.
struct QvLiveObjectRef {
    QvEntity owner{QvNull};
    std::uint64_t generation{0};
    // The body's entity (links) or QvNull (joints).
    QvEntity entity{QvNull};
    // The joint's slot in its world (joints).
    std::uint32_t slot{0};
};

class QvPhysicsFnBase {
public:
    enum class Kind : std::uint8_t { kNone, kLink, kJoint, kDistanceJoint };

    QvPhysicsFnBase() = default;
    QvPhysicsFnBase(Kind kind, QvEntity solver, const QvLiveObjectRef& ref) : kind_(kind), solver_(solver), ref_(ref) {}

    // Whether the object the handle names still lives in the world it was found in.
    bool isValid() const;

    // The solver whose scene scale converts this handle's lengths; QvNull for an invalid handle.
    QvEntity solver() const { return solver_; }
    const QvLiveObjectRef& ref() const { return ref_; }
    Kind kind() const { return kind_; }

private:
    Kind kind_{Kind::kNone};
    QvEntity solver_{QvNull};
    QvLiveObjectRef ref_;
};
