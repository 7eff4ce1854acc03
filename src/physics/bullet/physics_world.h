// One solver's Bullet world and everything in it. The world owns its collision configuration, dispatcher,
// broadphase, constraint solver and dynamics world, and every body, shape and material made for the solver's
// members; destroying it frees all of them together and empties the handles of the members it served. Cooked
// triangle meshes are shared with their environment and kept alive while a static body uses them.
//
// Per-body data that the step touches lives in one contiguous array of slots, indexed by the members' handles.
// Lengths inside are metres (kMetresPerUnit); mass, centre of mass and inertia are also kept in physical units
// for the queries. Single-threaded, main thread only.
#pragma once

#include "physics/bullet/bullet_conversion.h"
#include "physics/bullet/contact_law.h"
#include "physics/bullet/filter_shader.h"
#include "physics/bullet/mesh_cooking.h"

#include <quorvel/raycast_hit.h>
#include <quorvel/sample_records.h>
#include <quorvel/types.h>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace Quorvel {

// Friction and restitution with their combine modes; a compliant material replaces restitution by a contact
// spring (acceleration springs are scaled by the pair's effective mass, since Bullet's springs act on force).
struct Material {
    float friction{0.6f};
    float restitution{0.01f};
    CombineMode frictionCombine{CombineMode::kAverage};
    CombineMode restitutionCombine{CombineMode::kAverage};
    bool compliant{false};
    bool accelerationSpring{false};
    float stiffness{0.0f};
    float damping{0.0f};
};

// Hangs off every shape the backend makes (its user pointer): the shape's filter words and material.
struct ShapeInfo {
    FilterData filter;
    // Query word 0: bit 12 marks a ray-pickable shape.
    std::uint32_t queryWord0{0};
    // Not owned: the body's own material for its soft shapes (the one PhysicsWorld::material gives), its hard
    // pieces' for those, both set with the body and gone with it.
    Material* material{nullptr};
    bool hard{false};
};

// The hot per-body record.
struct BodySlot {
    // What every per-body walk of a frame reads comes first, within the slot's first 32 bytes.
    btRigidBody* body{nullptr};
    QvEntity entity{QvNull};
    // Our own damping law, 1 / (1 + h c) per substep: Bullet's own is a fraction limited to [0, 1].
    float linearDamping{0.0f};
    float angularDamping{0.0f};
    // Simulated seconds at rest before the body sleeps by itself; infinity keeps it awake.
    float wakeTime{std::numeric_limits<float>::infinity()};
    bool dynamic{false};
    bool kinematic{false};
    // The record of the body's first shape that is not a hard piece (its filter words and the body's material);
    // null when all are hard. A body keeps its shapes for life, so it is found once, when the body is made.
    const ShapeInfo* soft{nullptr};
    // The centre-of-mass frame in the actor frame and its inverse (metres).
    btTransform comInActor{btTransform::getIdentity()};
    btTransform actorInCom{btTransform::getIdentity()};
    // Physical units.
    double mass{0.0};
    Math::Vector3<double> centerOfMass;
    Math::Vector3<double> angularMass;
    Math::Quaternion<double> inertiaRotation;
    // The moments along the axes of comInActor, which are the shape's own for a body of one turned primitive.
    Math::Vector3<double> bodyMoments;
};

struct WorldSettings {
    QvEntity solver{QvNull};
    // PGS for every solver type: Bullet has no TGS.
    bool separatingAxis{false};
    bool enhancedFriction{false};
    bool recordContacts{false};
    // Metres per second.
    float bounceThreshold{1.962f};
};

// What a new body is made of: child shapes in the actor frame (metres) with their records.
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

enum class JointKind : std::uint8_t { kD6, kAnimated, kFixed, kDistance };

// A contact point carried from the end of one frame into the next: its pair, where it lies on each body (metres, in
// each body's own frame), its normal on the second body, and the impulses it last took (along the normal, then along
// its two friction directions).
struct CarriedPoint {
    const btCollisionObject* a{nullptr};
    const btCollisionObject* b{nullptr};
    btVector3 localA{0, 0, 0};
    btVector3 localB{0, 0, 0};
    btVector3 normal{0, 0, 0};
    float impulse{0.0f};
    float lateral1{0.0f};
    float lateral2{0.0f};
};

// The per-joint record the break test reads after every substep.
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
};

// Bullet's dispatcher, which skips the pairs of bodies that a joint keeps from touching. Bullet lists each body's
// partners in an array of its own and searches both arrays for every pair at every substep; the arrays lie wherever
// the heap put them, so in a large world most of these searches wait on memory. Each body keeps a 64-bit summary of
// its array (a bit for each partner, taken from its address) in its user indices 2 and 3, on the line the search
// starts from: where neither summary holds the other body, neither array can list it and the search is left out.
class PartnerDispatcher final : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* body0, const btCollisionObject* body1) override;
    // Brings the body's summary up to date with its array, after Bullet may have changed it.
    static void summarize(btCollisionObject& body);
};

// Bullet's world whose constraint list is rebuilt from the joint slots. The solver sorts constraints by island with
// an unstable sort, so their order decides the solve: the list follows from which joints are on, in slot order, and
// never from the order they were switched, so that a rewound frame steps on as the first run did.
//
// Its islands' joints are found by bisection. Bullet's own pass looks them up for each island with a walk from the
// start of the sorted list to its end, which reads every joint and a body of it once per island: with a hundred
// characters, each an island of its own, that walk took a tenth of every substep. The islands, their batches and
// the order of every solve stay Bullet's.
class JointListWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void setConstraintList(const std::vector<JointSlot>& joints);
    // The world's gravity alone, which bodies added later take: Bullet's setGravity also gives it to every awake
    // body, which PhysicsWorld::setGravity does for all of them anyway.
    void setWorldGravity(const btVector3& gravity) { m_gravity = gravity; }
    void solveConstraints(btContactSolverInfo& info) override;

    // Given back, at the next solve, to the pairs Bullet found touching again in that substep, with the impulses they
    // took; then dropped.
    std::vector<CarriedPoint> carried;

private:
    // Gathers islands into batches of more than the solver's minimum batch size of joints and manifolds, as
    // Bullet's does, and solves each batch as one group.
    struct IslandSolve final : btSimulationIslandManager::IslandCallback {
        void processIsland(btCollisionObject** bodies, int bodyCount, btPersistentManifold** manifolds,
                           int manifoldCount, int island) override;
        void solveBatch();

        btConstraintSolver* solver{nullptr};
        const btContactSolverInfo* info{nullptr};
        btIDebugDraw* drawer{nullptr};
        btDispatcher* dispatcher{nullptr};
        // The world's joints sorted by island.
        btTypedConstraint** sorted{nullptr};
        int sortedCount{0};
        btAlignedObjectArray<btCollisionObject*> bodies;
        btAlignedObjectArray<btPersistentManifold*> manifolds;
        btAlignedObjectArray<btTypedConstraint*> constraints;
    };
    IslandSolve islands_;
};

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
    // The contact callback reads, for nearly every point, the record of the shape touched and then the material it
    // names. Apart, two such small blocks lie wherever the heap had room and cost a large world two waits on memory
    // per point; here the body's material and its first shape's record share one cache line.
    struct alignas(64) BodyRecords {
        Material material;
        ShapeInfo first;
    };
    static_assert(sizeof(BodyRecords) == 64);

    struct Owned {
        std::unique_ptr<btRigidBody> body;
        std::unique_ptr<btCompoundShape> compound;
        std::vector<std::unique_ptr<btCollisionShape>> shapes;
        std::unique_ptr<BodyRecords> records;
        // Every shape's record in the parts' order, then the compound's own: the first shape's is in records, the
        // others in moreInfos.
        std::vector<ShapeInfo*> infos;
        std::vector<std::unique_ptr<ShapeInfo>> moreInfos;
        // The compound's own record, the last of infos; null for a body of one plain shape.
        ShapeInfo* summary{nullptr};
        std::unique_ptr<Material> hardMaterial;
        std::shared_ptr<const CookedTriangleMesh> mesh;

        Material* material() const { return records ? &records->material : nullptr; }
    };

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
    std::vector<BodySlot> slots_;
    std::vector<Owned> owned_;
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

// The process-wide Bullet callbacks every world relies on: child-shape filtering and material combination.
// Installed by the backend's init, restored by its destroy.
void installWorldCallbacks();
void removeWorldCallbacks();

// The combine rule of two materials: the higher of the two modes decides.
float combine(float a, float b, CombineMode modeA, CombineMode modeB);

} // namespace Quorvel
