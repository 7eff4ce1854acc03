// One solver's Bullet world and everything in it. The world owns its collision configuration, dispatcher,
// broadphase, constraint solver and dynamics world, and every body, shape and material made for the solver's
// members; destroying it frees all of them together and empties the handles of the members it served. Cooked
// triangle meshes are shared with their environment and kept alive while a static body uses them.
//
// Each body is one record (body_slot.h) in one contiguous array indexed by slot, which the members' handles name;
// each joint likewise (joint_slot.h). Lengths inside are metres (kMetresPerUnit). Single-threaded, main thread only.
//
// What each substep does (step, the break test, the contact records) is in substep_loop.cpp, the contact callback
// and the callbacks' installation in physics_world_callbacks.cpp; the rest here.
#pragma once

#include "physics/bullet/body_desc.h"
#include "physics/bullet/body_slot.h"
#include "physics/bullet/bullet_conversion.h"
#include "physics/bullet/carried_point.h"
#include "physics/bullet/contact_law.h"
#include "physics/bullet/filter_shader.h"
#include "physics/bullet/joint_list_world.h"
#include "physics/bullet/joint_slot.h"
#include "physics/bullet/material.h"
#include "physics/bullet/partner_dispatcher.h"
#include "physics/bullet/shape_info.h"
#include "physics/bullet/world_settings.h"

#include <quorvel/raycast_hit.h>
#include <quorvel/types.h>

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace Quorvel {

struct PhysicsBody;

class PhysicsWorld {
public:
    explicit PhysicsWorld(const WorldSettings& settings);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Builds the body and adds it to the world; its slot index.
    std::uint32_t addBody(BodyDesc&& desc);
    // Removes and frees one body, leaving an empty slot (a member destroyed while its world lives on).
    void releaseBody(std::uint32_t slot);
    // New words 2 and 3 on the body's shapes (hard pieces keep theirs unless includeHard), then refilter.
    void setFilter(std::uint32_t slot, std::uint32_t word2, std::uint32_t word3, bool includeHard);
    // The body's pairs are made and filtered again at the next step (after its shapes' words changed).
    void refilter(std::uint32_t slot);
    // Physical units per second squared.
    void setGravity(const btVector3& gravity);
    void setSolverIterations(int iterations);

    // One substep of h seconds: the world steps once, our damping and wake times apply, and, when the world
    // records contacts, every touching pair's points are appended to the contact lists of its entities.
    void step(float h);

    // Adds the joint to the world; collide keeps contacts between its two bodies. Its slot index.
    // A joint made disabled stays out of the world's constraint list until it is enabled.
    std::uint32_t addJoint(std::unique_ptr<btTypedConstraint> joint, QvEntity owner, JointKind kind, bool collide);
    // Switches a joint on or off: an enabled joint is in the world, a disabled one keeps its object and settings
    // outside it (and still keeps its bodies from touching when it was added so).
    void setJointEnabled(std::uint32_t slot, bool enabled);
    // Whether the joint's two bodies touch: Bullet keeps them apart through references on both bodies.
    void setJointContacts(std::uint32_t slot, bool collide);
    // The joint's forces are only read for constraint-force records (see recordJointForces).
    void setForcesForRecordsOnly(std::uint32_t slot);
    // Whether the next substep fills the feedback of the joints whose forces only go into records; switched on for a
    // frame's last substep when the records are wanted.
    void recordJointForces(bool record);
    // Limits of the forces the joint may carry before it breaks (newtons, newton-metres; infinity: never).
    void setBreakLimits(std::uint32_t slot, float force, float torque, const btVector3& childAnchor);
    // Removes and frees one joint and empties its owner's handle.
    void releaseJoint(std::uint32_t slot);
    JointSlot& joint(std::uint32_t index) { return joints_[index]; }
    const std::vector<JointSlot>& joints() const { return joints_; }

    // The actor pose of a slot's body (metres).
    btTransform actorPose(const BodySlot& slot) const;
    // The dynamic body closest along the ray (metres), or a fresh record; static bodies and the floor are never hit.
    QvRaycastHit raycast(const btVector3& from, const btVector3& direction, float maxDistance) const;

    const std::vector<BodySlot>& slots() const { return slots_; }
    BodySlot& slot(std::uint32_t index) { return slots_[index]; }
    QvEntity solver() const { return settings_.solver; }
    // What the world was made with (a look-ahead world copies a solver's).
    const WorldSettings& settings() const { return settings_; }
    std::uint32_t floorSlot() const { return floorSlot_; }
    void setFloorSlot(std::uint32_t slot) { floorSlot_ = slot; }
    Material* floorMaterial();
    int dynamicCount() const;
    int staticCount() const;
    // Every joint made, enabled or not.
    int constraintCount() const { return jointCount_; }
    btDiscreteDynamicsWorld& dynamics() { return world_; }

    static constexpr std::uint32_t kNoSlot = 0xffffffffu;

    // What the frame step, restore and live mode need of a world.
    // The material of a slot's body (its non-hard shapes); null for an empty slot.
    Material* material(std::uint32_t slot);
    // While set, every body's contacts are found and recorded but get no response (bodies pass through each other).
    void setIgnoreContacts(bool ignore);
    bool ignoresContacts() const { return ignoreContacts_; }
    // Every contact point of the world forgotten with its warm start; the manifolds themselves stay.
    void dropContacts();
    // The points touching now between bodies of one shape each, in the order of Bullet's manifolds.
    void gatherContacts(std::vector<CarriedPoint>& points) const;
    // The next substep picks these points up where a frame left them: a point Bullet finds again takes the impulses
    // it had (its warm start), one it does not find is put back while its bodies still touch there, so friction and
    // resting go on across the frame as within it. Empty: nothing is carried.
    void carryContacts(std::vector<CarriedPoint> points) { world_.carried = std::move(points); }
    // Moves a body to a centre-of-mass pose (metres) at once: no swept motion, no velocity from the jump, broadphase
    // bounds updated for queries made before the next step.
    void teleport(std::uint32_t slot, const btTransform& com);
    // Switches a dynamic body between kinematic and simulated, with its mass restored from the slot.
    void setKinematic(std::uint32_t slot, bool kinematic);
    int shapeCount() const;
    int materialCount() const;

private:
    struct OwnedJoint {
        std::unique_ptr<btTypedConstraint> constraint;
        std::unique_ptr<btJointFeedback> feedback;
    };

    void recordContacts();
    // Joints whose force or torque in the last substep passed their limits are switched off and their owners' joint
    // records marked broken.
    void processBreaks();
    void forgetJoint(std::uint32_t slot);
    // Puts the joint in the list of breakable joints or takes it out.
    void listBreakable(std::uint32_t slot, bool breakable);

    WorldSettings settings_;
    btDefaultCollisionConfiguration configuration_;
    PartnerDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    ContactLawSolver solver_;
    JointListWorld world_;
    PairFilter pairFilter_;
    // Indexed by body slot.
    std::vector<BodySlot> slots_;
    std::vector<JointSlot> joints_;
    std::vector<OwnedJoint> ownedJoints_;
    // The slots of the joints with a break limit, in slot order: the only ones each substep has to look at.
    std::vector<std::uint32_t> breakable_;
    std::uint32_t floorSlot_{kNoSlot};
    int jointCount_{0};
    // False once a joint entered or left the world: the list is rebuilt before the next step.
    bool jointListInOrder_{true};
    bool recordJointForces_{true};
    bool ignoreContacts_{false};
};

// The solver's world, null without one (or for an entity that is no longer valid).
PhysicsWorld* worldOf(QvEntity solver);
// The slot of the body a handle names in this world, or PhysicsWorld::kNoSlot (no handle, another world's body or
// a released one).
std::uint32_t slotIn(PhysicsWorld& world, const PhysicsBody* handle);
std::uint32_t slotIn(PhysicsWorld& world, QvEntity entity);

// The process-wide Bullet callbacks every world relies on: child-shape filtering and material combination.
// Installed by the backend's init, restored by its destroy.
void installWorldCallbacks();
void removeWorldCallbacks();

} // namespace Quorvel
