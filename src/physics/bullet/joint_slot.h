// A world's record of one joint, indexed by the joint's slot: what the break test reads after every substep and
// what keeps the world's constraint list in slot order. The joint handles in the registry (physics_handles.h) name
// a world and this slot.
#pragma once

#include <quorvel/types.h>

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <limits>

namespace Quorvel {

// Which of its owner's joint handles names the slot.
enum class JointKind : std::uint8_t { kD6, kAnimated, kFixed, kDistance };

struct JointSlot {
    btTypedConstraint* constraint{nullptr};
    QvEntity owner{QvNull};
    JointKind kind{JointKind::kD6};
    bool broken{false};
    // Newtons and newton-metres; infinity never breaks.
    float breakForce{std::numeric_limits<float>::infinity()};
    float breakTorque{std::numeric_limits<float>::infinity()};
    // The joint's anchor in the child's centre-of-mass frame (metres): the torque is taken about it.
    btVector3 childAnchor{0, 0, 0};
    btJointFeedback* feedback{nullptr};
    // In the world's constraint list: only enabled joints are, so that the solver never walks the disabled ones.
    bool inWorld{false};
    // The joint's forces are read only for the frame's constraint-force records, so Bullet fills its feedback in the
    // frame's last substep alone (unless break limits need it every substep).
    bool forcesForRecordsOnly{false};
    // Contacts between the two bodies are kept (Bullet keeps them apart through references on both bodies).
    bool collide{false};
    // Made by a script through the live-physics function sets: owned by the world alone, with no owner entity.
    bool script{false};
};

} // namespace Quorvel
