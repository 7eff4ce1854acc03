// A gravity job's state: what add reads of the tracks and their modules, the bodies it copies when it begins, and
// its own world. Private to the gravity simulation's sources.
//
// The job's world is a PhysicsWorld of its own, made with the live world's settings, filter rule, contact law,
// damping and sleep rules. Its bodies are copies of the live bodies with shapes of their own (primitives and hulls
// copied, environments' triangle meshes shared by reference count), so a job outlives rebuilds and the deletion of
// the live world. Poses inside the world are Bullet's: metres, bodies at their centres of mass; the keys and the
// frames kept here are actor poses (the marker's frame) in metres.
#pragma once

#include "physics/gravity/gravity_fn.h"
#include "records/physics_handles.h"

#include <quorvel/body_records.h>
#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>
#include <quorvel/types.h>

#include <LinearMath/btTransform.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace Quorvel::Gravity {

inline constexpr std::uint32_t kNoObject = 0xffffffffu;

// One added track: its character and the per-frame curves the simulation reads, one value per frame of
// [start, end], index frame - start.
struct Range {
    std::vector<QvEntity> members;
    std::int32_t start{0};
    std::int32_t end{0};
    std::vector<float> relativeStiffness;
    std::vector<float> restore;
    // Empty when no frame has an absolute stiffness; emptied together with the damping ratio.
    std::vector<float> absoluteStiffness;
    std::vector<float> blend;
    std::vector<float> relativeDamping;
    std::vector<float> absoluteDampingRatio;
    std::vector<float> gravity;
};

// The module kinds, in the order their kind bits are tested.
enum class ModuleKind : std::int32_t {
    kStiffness = 1,
    kRestore = 2,
    kBlend = 3,
    kPin = 4,
    kMask = 5,
    kForce = 6,
    kAttach = 7,
    kOverride = 8
};

// What add reads of one module.
struct ModuleSetting {
    ModuleKind kind{ModuleKind::kStiffness};
    bool ranged{false};
    std::int32_t start{0};
    std::int32_t end{0};
    std::int32_t fadeIn{0};
    std::int32_t fadeOut{0};
    // "stiffness", "restore", "strength" or "gravity".
    double value{0.0};
    double dampingRatio{1.0};
    // The stiffness "mode" or the pin's "pinTo".
    std::int16_t mode{0};
    QvEntity marker{QvNull};
    // "pivot", or a force's "position".
    Math::Vector3<double> pivot;
    QvEntity target{QvNull};
    // "worldTarget", or an attachment's "targetPivot".
    Math::Vector3<double> worldTarget;
    bool disableCollision{false};
    Math::Vector3<double> direction;
};

// The weight of a module at a frame: 1 unranged; 0 outside its range; inside, the smaller of its fades measured
// from the half frame.
double moduleWeight(const ModuleSetting& module, std::int32_t frame);
// The range's curves from its modules, in the order they were read.
void fillCurves(Range& range, const std::vector<ModuleSetting>& modules);

struct Mask {
    QvEntity marker{QvNull};
    std::int32_t first{0};
    std::int32_t last{0};
};

struct Pin {
    QvEntity marker{QvNull};
    std::int32_t first{0};
    std::int32_t last{0};
    // Application units, in the marker's frame.
    Math::Vector3<double> pivot;
    float stiffness{0.0f};
    float dampingRatio{1.0f};
    bool followsAnimation{false};
    bool worldTargetMode{false};
    // Application units.
    Math::Vector3<double> worldTarget;
    // One value per frame from first; may be empty.
    std::vector<float> weights;
    std::int32_t body{-1};
    // The joint's slot in the job's world.
    std::uint32_t joint{kNoObject};
    bool active{false};
};

struct Attachment {
    QvEntity marker{QvNull};
    QvEntity target{QvNull};
    std::int32_t first{0};
    std::int32_t last{0};
    Math::Vector3<double> pivot;
    Math::Vector3<double> targetPivot;
    float stiffness{0.0f};
    float dampingRatio{1.0f};
    bool disableCollision{false};
    std::vector<float> weights;
    std::int32_t markerBody{-1};
    std::int32_t targetBody{-1};
    std::uint32_t joint{kNoObject};
};

struct Force {
    QvEntity marker{QvNull};
    std::int32_t frame{0};
    // Application units, in the marker's frame.
    Math::Vector3<double> position;
    // Unit direction times strength.
    Math::Vector3<double> impulse;
    std::int32_t body{-1};
};

// One copied marker. The world objects it names are released by QvGravityFn::Impl::release, never by the record.
struct Body {
    QvEntity marker{QvNull};
    // Index of the range whose members include the marker, -1 for none.
    std::int32_t range{-1};
    // Recorded world matrices in application scale, from the first frame; index frame - first frame.
    std::vector<Math::Matrix4<double>> poses;

    // The body's slot, its joint to the parent's body and its spring to the keys, in the job's world.
    std::uint32_t slot{kNoObject};
    std::uint32_t parentJoint{kNoObject};
    std::uint32_t restoreJoint{kNoObject};
    // Index of the parent marker's body, -1 for none.
    std::int32_t parent{-1};
    QvDriveComponent drive;
    bool kinematic{false};
    bool ignoreGravity{false};
    // Per second.
    float linearDamping{0.0f};
    float angularDamping{0.0f};
    // Seconds before the body may sleep once released.
    float wakeCounter{std::numeric_limits<float>::max()};
    // The joint's drive position is frameA x target x frameB: the inverse of the joint frame in the parent and the
    // joint frame in the child (metres, scene scale applied).
    btTransform frameA{btTransform::getIdentity()};
    btTransform frameB{btTransform::getIdentity()};
    bool dynamic{false};
    // The keyed actor pose of each frame from first frame - 1 to last frame; index frame - first frame + 1.
    std::vector<btTransform> keys;
    // Per range frame: linear stiffness, linear damping, angular stiffness, angular damping.
    std::vector<std::array<float, 4>> absoluteDrives;
    std::vector<Mask> masks;
};

// Appends root, then depth first in child order every child of the marker kind, each followed by its own.
void collectQuorvel(QvEntity root, std::vector<QvEntity>& out);

// The shortest-path blend of two poses, positions linearly; the rotation is not renormalised.
btTransform interpolate(const btTransform& a, const btTransform& b, float t);

// A refused add or begin says why on the physics channel, at warning level, and returns the status: a script that
// only looks at isDone or step would otherwise see a job that silently has nothing to do.
QvStatus refuse(QvStatus status, const std::string& reason);
// The entity's name in quotes, as the scene gives it ("<invalid N>" for a dead handle).
std::string describe(QvEntity entity);

} // namespace Quorvel::Gravity

struct QvGravityFn::Impl {
    explicit Impl(QvEntity solverEntity) : solver(solverEntity) {}
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // Frees everything of the world; ranges, module records, the begun flag and the frames stay.
    void release();
    // Whether the job still has a world to step.
    bool hasWorld() const;
    // Whether the solver the job was made for is still alive; the job reads nothing of it once it is not.
    bool solverAlive() const;
    QvStatus add(QvEntity track);
    QvStatus snapshot();
    // Simulates and records the frame after the simulated one, then makes it the simulated frame.
    void simulate(int frame);
    void record(int frame);

    QvEntity solver;
    std::vector<Quorvel::Gravity::Range> ranges;
    std::vector<Quorvel::Gravity::Mask> masks;
    std::vector<Quorvel::Gravity::Pin> pins;
    std::vector<Quorvel::Gravity::Attachment> attachments;
    std::vector<Quorvel::Gravity::Force> forces;
    bool begun{false};
    std::int32_t firstFrame{0};
    std::int32_t lastFrame{-1};
    std::int32_t simulatedFrame{-1};
    float sceneScale{1.0f};
    float frameTime{1.0f / 24.0f};
    std::int32_t substeps{4};
    float linearConstraintStiffness{10000.0f};
    float linearConstraintDamping{1000.0f};
    float angularConstraintStiffness{100000.0f};
    float angularConstraintDamping{10000.0f};
    std::vector<Quorvel::Gravity::Body> bodies;
    // The statics' slots in the world.
    std::vector<std::uint32_t> statics;
    // The solver's gravity, physical units per second squared.
    Quorvel::Math::Vector3<double> gravity;
    std::unique_ptr<Quorvel::PhysicsWorld, Quorvel::PhysicsWorldDeleter> world;

private:
    void createBody(QvEntity marker, Quorvel::PhysicsWorld& live);
    void createStatics(Quorvel::PhysicsWorld& live);
    void createJoints(Quorvel::PhysicsWorld& live);
    void createModules();
    void sampleKeys();
    // The key of a frame (clamped to the keys), and the curve value of a range at a frame (clamped to the curve).
    const btTransform& key(const Quorvel::Gravity::Body& body, int frame) const;
    void updatePins(int previous, int frame);
    void targetPins(int previous, int frame, float alpha);
    void updateAttachments(int previous, int frame);
    void applyForces(int previous);
    void driveBody(Quorvel::Gravity::Body& body, int previous, int frame, float alpha, bool firstSubstep);
};
