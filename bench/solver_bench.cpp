// One whole solver frame (time, animation fetch, post-processing, physics at 4 substeps, read-back, recording and
// the output blend) for 1, 10 and 100 example characters (examples/example_character.h: sixteen bodies, capsules
// along their bones, box hands and feet, dropped from a little above the floor) with limited, driven joints,
// beside two Bullet worlds of the same character, with the masses, inertia, limits, drives, contact settings,
// floor, substeps and iterations the engine gives it (read from the engine's own world, EngineCharacter):
// - BM_RawBullet, the engine's own parts without the engine around them: its six-axis joint rows, its contact law
//   and callback with its materials, its damping law and the drive targets pushed every substep. What the engine's
//   frame costs beyond it is the work around the Bullet step.
// - BM_StockBullet, Bullet as it comes: btGeneric6DofSpring2Constraint with Bullet's servo motors for the drives
//   and its hard stops for the limits, Bullet's contact rows and damping, a plain btDiscreteDynamicsWorld. What a
//   user would get writing the character against Bullet directly.
// All three stand for the whole run. Before the first of them is timed at a size, one run of each is played (of at
// most ten characters) and every character's hip compared frame by frame: more than 5 cm apart ends the program with
// the frame and worlds that parted; otherwise each reports the furthest apart they came as "hipsApart" (cm).
// The first argument is the number of bodies; the second the iterations each marker asks for, which the world
// multiplies by the solver's 8: 1 leaves the solver's 8, and 8 is a host's default marker (the marker template's
// "positionIterations"), 8 x 8 = 64 iterations of Bullet's solver. Bullet has one iteration count for the velocity
// and position passes alike, and nothing passes "velocityIterations" to it. Each iteration is one frame.
// BM_SolverStages: the frames of BM_SolverFrame with the time of each stage of the frame step as counters
// (microseconds a frame) and "staged", their sum over the frame's own time.
// BM_GravityFrame beside BM_SolverFrame at 16 bodies: one look-ahead frame (QvGravityFn::step(0)) of a job that owns
// gravity for the whole character: its own world at the same substeps and iterations, the bodies driven to their
// keys, and the blended recording.
#include "foundation/registry/globals.h"
#include "physics/bullet/contact_law.h"
#include "physics/bullet/d6_joint.h"
#include "physics/bullet/joint_setup.h"
#include "physics/bullet/physics_world.h"
#include "physics/gravity/gravity_fn.h"
#include "physics/multibody/com_system_state.h"
#include "records/oriented_joint.h"
#include "records/physics_handles.h"
#include "records/solver.h"
#include "records/solver_stage_times.h"
#include "scene/compute.h"
#include "scene/connections.h"
#include "scene/creation.h"
#include "scene/destruction.h"
#include "scene/host/host.h"

#include "../examples/example_character.h"

#include <quorvel/core.h>
#include <quorvel/host_interface.h>
#include <quorvel/samples.h>

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <fmt/format.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Quorvel;

namespace {

constexpr int kBodiesPerCharacter = 16;
constexpr int kSubsteps = 4;
// The solver's "positionIterations", its template's default.
constexpr int kIterations = 8;
// A marker's "positionIterations" by the marker template, which a host's marker keeps unless it is set.
constexpr int kDefaultMarkerIterations = 8;
constexpr int kFrameRate = 60;
// Frames played before the solver starts over at frame 0, outside the timing.
constexpr int kFramesPerRun = 240;

// Characters stand in rows of ten, a metre apart.
Math::Vector3<double> characterOrigin(int character) {
    return {character % 10 * 100.0, 0.0, character / 10 * 100.0};
}

// Where a body's shape lies from its joint (cm): a capsule halfway along its bone, a box hung below the joint and a
// foot reaching forward of its ankle, as the example builds them.
Math::Vector3<double> shapeCentre(const ExampleCharacter::Body& body) {
    if (body.box[0] > 0)
        return {0.0, -body.box[1] * 0.5, body.box[2] > 20 ? body.box[2] * 0.1 : 0.0};
    return {0.0, body.bone * 0.5, 0.0};
}

// The index of the body's parent in the table, -1 for the root.
int parentOf(const ExampleCharacter::Body& body) {
    const auto& table = ExampleCharacter::characterBodies();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (body.parent != nullptr && std::string(table[i].name) == body.parent)
            return int(i);
    return -1;
}

void startCore() {
    static const bool started = [] {
        QvInit(nullptr, kIdle);
        QvSetLoggingLevel(QvLoggingLevel::kWarning);
        return true;
    }();
    (void)started;
}

// A solver with the characters, built through the host interface as a host builds it. Each marker asks for
// markerIterations: 1 is set, leaving the solver's count; the default is left as the template gives it. Null when the
// template's default is no longer the one the bench names. Every marker goes into markers when given, each
// character's in the order of the example's table.
QvEntity makeSolver(int characters, int markerIterations, std::vector<QvEntity>* markers = nullptr) {
    Host::Interface& host = *Host::getInterface();
    host.setPlaybackRate(kFrameRate);
    host.setPlaybackRange(0, kFramesPerRun, 0, kFramesPerRun);
    const QvEntity solver = Scene::create(kSolver, "benchSolver");
    host.setBoolean(solver, "floorEnabled", true, false);
    host.setInteger(solver, "substeps", kSubsteps, false);
    host.setInteger(solver, "positionIterations", kIterations, false);
    for (int c = 0; c < characters; ++c) {
        // The example character, driven, as the example host builds it.
        const std::vector<QvEntity> built = ExampleCharacter::buildCharacter(host, solver, true, characterOrigin(c));
        if (markers != nullptr)
            markers->insert(markers->end(), built.begin(), built.end());
        for (const QvEntity marker : built) {
            // The world iterates the solver's count times the most any body asks for.
            if (markerIterations != kDefaultMarkerIterations)
                host.setInteger(marker, "positionIterations", markerIterations, false);
            else if (host.getInteger(marker, "positionIterations") != kDefaultMarkerIterations)
                return QvNull;
        }
    }
    return solver;
}

// One frame, out of line so that a profiler can count it alone (callgrind --toggle-collect).
[[gnu::noinline]] QvStatus solverFrame(QvEntity solver, int frame) {
    Host::getInterface()->setAbsoluteFrame(frame);
    return Scene::compute(solver, "startState");
}

// What the plain worlds take from the engine's character, read once from a solver of one character after its world
// is built: each body's mass and inertia (the engine's closed forms: Bullet's own take a capsule for a box), contact
// material, contact offset and damping, each joint's limit and drives as the engine set them, the floor's material
// and the world's gravity, bounce threshold and solver mode. A host's markers take their settings from the
// templates, and records made in C++ have other defaults (a compliant floor, ten times the contact damping), with
// which the plain worlds' character toppled while the engine's stood.
struct EngineCharacter {
    struct Body {
        float mass{0.0f};
        // About the centre of mass, along the axes of the standing character (the plain worlds' body axes).
        btVector3 inertia{0, 0, 0};
        Material material;
        float contactOffset{0.0f};
        float linearDamping{0.0f};
        float angularDamping{0.0f};
        // The joint with the parent: its limit as applied and its drives (none for the root).
        QvLimitComponent limit;
        JointDrive drives[6];
    };
    std::vector<Body> bodies;
    Material floor;
    btVector3 gravity{0, 0, 0};
    float bounceThreshold{0.0f};
    int solverMode{0};
};

// Null, with the reason in why, when the engine's solver does not build the character as the bench expects.
std::unique_ptr<EngineCharacter> readEngineCharacter(std::string& why) {
    startCore();
    std::vector<QvEntity> markers;
    const QvEntity solver = makeSolver(1, 1, &markers);
    auto character = std::make_unique<EngineCharacter>();
    Host::Interface& host = *Host::getInterface();
    for (const int frame : {0, 1}) {
        host.setAbsoluteFrame(frame);
        Scene::compute(solver, "startState");
    }
    PhysicsWorld* world = worldOf(solver);
    if (world == nullptr || markers.size() != std::size_t(kBodiesPerCharacter))
        why = "the engine's solver has no world of the example character";
    for (std::size_t b = 0; why.empty() && b < markers.size(); ++b) {
        const auto* handle = QvRegistry.try_get<PhysicsBody>(markers[b]);
        const std::uint32_t index = slotIn(*world, handle);
        if (index == PhysicsWorld::kNoSlot) {
            why = "a marker of the engine's character has no body";
            break;
        }
        const BodySlot& slot = world->slot(index);
        EngineCharacter::Body& body = character->bodies.emplace_back();
        body.mass = 1.0f / slot.body->getInvMass();
        // The moments along the body's integration axes, turned into the marker's (unturned, standing) axes.
        const btMatrix3x3& axes = slot.comInActor.getBasis();
        const btVector3 moments = toBtVector3(slot.bodyMoments * (kMetresPerUnit * kMetresPerUnit));
        const btMatrix3x3 tensor = axes.scaled(moments) * axes.transpose();
        body.inertia = btVector3(tensor[0][0], tensor[1][1], tensor[2][2]);
        // The plain worlds' bodies stand unturned, so the engine's principal axes must be the marker's.
        const btScalar largest = body.inertia[body.inertia.maxAxis()];
        if (std::abs(tensor[0][1]) > 1e-5f * largest || std::abs(tensor[0][2]) > 1e-5f * largest ||
            std::abs(tensor[1][2]) > 1e-5f * largest) {
            why = "a body of the engine's character is not principal in its marker's axes";
            break;
        }
        body.material = *slot.material();
        body.contactOffset = slot.body->getContactProcessingThreshold();
        body.linearDamping = slot.linearDamping;
        body.angularDamping = slot.angularDamping;
        if (b == 0)
            continue;
        const auto* joint = QvRegistry.try_get<PhysicsD6Joint>(markers[b]);
        const auto* oriented = QvRegistry.try_get<_OrientedJointComponent>(markers[b]);
        const D6Joint* d6 = joint != nullptr ? joint::d6Of(*joint) : nullptr;
        if (d6 == nullptr || oriented == nullptr) {
            why = "a marker of the engine's character has no joint";
            break;
        }
        body.limit = oriented->limit;
        for (int drive = 0; drive < 6; ++drive)
            body.drives[drive] = d6->drive(D6Drive(drive));
    }
    if (why.empty()) {
        character->floor = *world->floorMaterial();
        character->gravity = world->dynamics().getGravity();
        character->bounceThreshold = world->dynamics().getSolverInfo().m_restitutionVelocityThreshold;
        character->solverMode = world->dynamics().getSolverInfo().m_solverMode;
    }
    Scene::clear();
    return why.empty() ? std::move(character) : nullptr;
}

// Read once for the process; null when it could not be read, with the reason in why.
const EngineCharacter* engineCharacter(std::string& why) {
    static std::string reason;
    static const std::unique_ptr<EngineCharacter> character = readEngineCharacter(reason);
    why = reason;
    return character.get();
}

// What both plain worlds build alike: the characters in metres and kilograms as the engine builds them (capsules
// along Y, standing as the markers stand, with the engine's masses and inertia), a static plane for the floor,
// bodies that meet the floor only (the engine's one collision group), never sleep and each have a joint at its joint
// with its parent, the engine's gravity and the world's iterations, and the engine's contact settings that Bullet
// has: multipoint contacts (a box lands flat), points found at the fixed threshold rather than one relative to the
// shape, the bounce threshold and the friction directions kept. The joints and contact rows are each world's own.
struct PlainWorld {
    static constexpr int kFloorGroup = 1;
    static constexpr int kBodyGroup = 2;

    const EngineCharacter& engine;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, solver.get(), &configuration};
    btStaticPlaneShape plane{btVector3(0, 1, 0), 0};
    std::unique_ptr<btRigidBody> floor;
    std::vector<std::unique_ptr<btConvexShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;

    PlainWorld(const EngineCharacter& character, int iterations,
               std::unique_ptr<btSequentialImpulseConstraintSolver> contactSolver)
        : engine(character), solver(std::move(contactSolver)) {
        world.setGravity(engine.gravity);
        world.getSolverInfo().m_numIterations = iterations;
        configuration.setPlaneConvexMultipointIterations();
        configuration.setConvexConvexMultipointIterations();
        dispatcher.setDispatcherFlags(dispatcher.getDispatcherFlags() &
                                      ~btCollisionDispatcher::CD_USE_RELATIVE_CONTACT_BREAKING_THRESHOLD);
        world.getSolverInfo().m_restitutionVelocityThreshold = engine.bounceThreshold;
        world.getSolverInfo().m_solverMode = engine.solverMode;
        floor = std::make_unique<btRigidBody>(0.0f, nullptr, &plane);
        world.addRigidBody(floor.get(), kFloorGroup, kBodyGroup);
        // Capsules along their bones (Y) or across the body (X), boxes for the hands and feet.
        for (const ExampleCharacter::Body& body : ExampleCharacter::characterBodies()) {
            if (body.box[0] > 0)
                shapes.push_back(std::make_unique<btBoxShape>(
                    btVector3(float(body.box[0] * 0.005), float(body.box[1] * 0.005), float(body.box[2] * 0.005))));
            else if (body.bone != 0)
                shapes.push_back(
                    std::make_unique<btCapsuleShape>(float(body.radius * 0.01), float(lengthOf(body) * 0.01)));
            else
                shapes.push_back(
                    std::make_unique<btCapsuleShapeX>(float(body.radius * 0.01), float(lengthOf(body) * 0.01)));
        }
    }
    PlainWorld(const PlainWorld&) = delete;
    PlainWorld& operator=(const PlainWorld&) = delete;
    ~PlainWorld() {
        for (auto& joint : joints)
            world.removeConstraint(joint.get());
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
        world.removeRigidBody(floor.get());
    }

    // The hip of a character (cm): its root body, whose centre is its joint.
    Math::Vector3<double> hip(int character) const {
        const btVector3 at = bodies[std::size_t(character * kBodiesPerCharacter)]->getCenterOfMassPosition();
        return Math::Vector3<double>(at.x(), at.y(), at.z()) * 100.0;
    }

    // A capsule's length between its ends' centres (cm).
    static double lengthOf(const ExampleCharacter::Body& body) {
        return body.bone != 0 ? std::max(std::abs(body.bone) - 2 * body.radius, 0.0) : body.across;
    }

    // Each body of the characters in turn, then its joint with its parent as
    // makeJoint(parent, child, frame in parent, frame in child, body b of the table) makes it.
    template <class MakeJoint> void addCharacters(int characters, MakeJoint makeJoint) {
        for (int character = 0; character < characters; ++character) {
            const std::size_t first = bodies.size();
            const Math::Vector3<double> origin = characterOrigin(character);
            for (int b = 0; b < kBodiesPerCharacter; ++b) {
                const ExampleCharacter::Body& body = ExampleCharacter::characterBodies()[std::size_t(b)];
                const EngineCharacter::Body& settings = engine.bodies[std::size_t(b)];
                btConvexShape* shape = shapes[std::size_t(b)].get();
                const btVector3 joint(float((origin.x() + body.x) * 0.01),
                                      float((origin.y() + body.y + ExampleCharacter::kDropHeight) * 0.01),
                                      float(origin.z() * 0.01));
                const Math::Vector3<double> offset = shapeCentre(body) * 0.01;
                const btVector3 centre = joint + btVector3(float(offset.x()), float(offset.y()), float(offset.z()));
                bodies.push_back(std::make_unique<btRigidBody>(settings.mass, nullptr, shape, settings.inertia));
                btRigidBody* rigid = bodies.back().get();
                rigid->setWorldTransform(btTransform(btQuaternion::getIdentity(), centre));
                rigid->setActivationState(DISABLE_DEACTIVATION);
                rigid->setContactProcessingThreshold(settings.contactOffset);
                world.addRigidBody(rigid, kBodyGroup, kFloorGroup);
                const int parentIndex = parentOf(body);
                if (parentIndex < 0)
                    continue;
                btRigidBody* parent = bodies[first + std::size_t(parentIndex)].get();
                // The markers stand unturned, so their joints twist about the world's X as the example's do.
                const btTransform inParent(btQuaternion::getIdentity(),
                                           joint - parent->getWorldTransform().getOrigin());
                const btTransform inChild(btQuaternion::getIdentity(), joint - centre);
                joints.push_back(makeJoint(*parent, *rigid, inParent, inChild, std::size_t(b)));
                world.addConstraint(joints.back().get(), true);
            }
        }
    }
};

// The engine's parts: its six-axis joint at each child's joint with the engine's limits and drives (linear axes locked,
// twist and swing cone limited by springs, twist, swing and slerp drives towards the standing pose), its contact law
// (the world's solver making the compliant and bouncing rows, points found a substep ahead), its contact callback and
// materials, and per substep the drive targets pushed and the engine's damping law applied. What it leaves out is what
// the engine adds: host reads, evaluation, post-processing, read-back, packing and the blend.
struct RawWorld : PlainWorld {
    std::vector<std::unique_ptr<ShapeInfo>> infos;
    std::vector<Material> materials;
    Material floorMaterial;
    ShapeInfo floorInfo;
    std::vector<D6Joint*> d6;
    // The drive target of each joint at the frame: the child's joint frame relative to the parent's.
    std::vector<btTransform> targets;

    RawWorld(const EngineCharacter& character, int characters, int iterations)
        : PlainWorld(character, iterations, std::make_unique<ContactLawSolver>()) {
        // The engine's contact callback gives each new point its materials' friction and spring.
        installWorldCallbacks();
        floorMaterial = engine.floor;
        floorInfo.material = &floorMaterial;
        plane.setUserPointer(&floorInfo);
        floor->setCollisionFlags(floor->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
        materials.reserve(shapes.size());
        for (std::size_t b = 0; b < shapes.size(); ++b) {
            materials.push_back(engine.bodies[b].material);
            infos.push_back(std::make_unique<ShapeInfo>());
            infos.back()->material = &materials.back();
            shapes[b]->setUserPointer(infos.back().get());
        }
        addCharacters(characters, [this](btRigidBody& parent, btRigidBody& child, const btTransform& inParent,
                                         const btTransform& inChild, std::size_t b) {
            const EngineCharacter::Body& settings = engine.bodies[b];
            auto joint = std::make_unique<D6Joint>(parent, child, inParent, inChild);
            setupLimits(*joint, settings.limit);
            for (int drive = 0; drive < 6; ++drive)
                joint->setDrive(D6Drive(drive), settings.drives[drive]);
            d6.push_back(joint.get());
            targets.push_back(btTransform::getIdentity());
            return joint;
        });
        for (auto& body : bodies)
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    }

    // One frame: per substep the drive targets go to the joints, the contacts are reached for a substep ahead, the
    // world steps once and the damping applies.
    [[gnu::noinline]] void stepFrame(float frame) {
        const float h = frame / kSubsteps;
        const float gravity = engine.gravity.length();
        for (int substep = 0; substep < kSubsteps; ++substep) {
            for (std::size_t j = 0; j < d6.size(); ++j)
                d6[j]->setDrivePosition(targets[j]);
            reachContactsAhead(dispatcher, h, gravity);
            world.stepSimulation(h, 0, h);
            for (std::size_t b = 0; b < bodies.size(); ++b) {
                const EngineCharacter::Body& settings = engine.bodies[b % kBodiesPerCharacter];
                btRigidBody& body = *bodies[b];
                body.setLinearVelocity(body.getLinearVelocity() * (1.0f / (1.0f + h * settings.linearDamping)));
                body.setAngularVelocity(body.getAngularVelocity() * (1.0f / (1.0f + h * settings.angularDamping)));
            }
        }
    }
};

// Bullet as it comes, with the engine's settings where Bullet has them. Each joint is Bullet's six-axis spring joint:
// linear axes locked, twist and the two swings limited by Bullet's hard stops to the engine's ranges (a box of Euler
// angles where the engine's swing is a cone), and on each angular axis Bullet's servo motor holding the standing pose,
// the pose the bodies are built in, with the engine's drives' force limit (none) at Bullet's own servo gain. The
// engine's drives are implicit springs stiff enough to hold the pose as a servo does. Bullet's springs would not do:
// they are explicit, so Bullet limits them to the stiffest it samples stably, and the ankles' springs so limited are
// far too weak to carry the character (it toppled between frames 100 and 130). Nor would the servo at the engine's
// drives' own rate (k / (c + h k), about 10 a second): at 8 iterations it left the ankles slack enough for the hip to
// sway 5.3 cm from the engine's. Contacts are Bullet's rows with the engine's friction and restitution on the bodies
// (combined by Bullet's product) and, for compliant materials, Bullet's own contact spring, the engine's acceleration
// spring times the body's mass. Damping is Bullet's law with the same rates, v (1 - d)^h for d = 1 - exp(-c). Nothing
// is pushed between substeps.
struct StockWorld : PlainWorld {
    StockWorld(const EngineCharacter& character, int characters, int iterations)
        : PlainWorld(character, iterations, std::make_unique<btSequentialImpulseConstraintSolver>()) {
        floor->setFriction(engine.floor.friction);
        floor->setRestitution(engine.floor.restitution);
        addCharacters(characters, [this](btRigidBody& parent, btRigidBody& child, const btTransform& inParent,
                                         const btTransform& inChild, std::size_t b) {
            const EngineCharacter::Body& settings = engine.bodies[b];
            auto joint = std::make_unique<btGeneric6DofSpring2Constraint>(parent, child, inParent, inChild);
            joint->setLinearLowerLimit(btVector3(0, 0, 0));
            joint->setLinearUpperLimit(btVector3(0, 0, 0));
            const QvLimitComponent& limit = settings.limit;
            joint->setAngularLowerLimit(btVector3(-limit.twist, -limit.swing1, -limit.swing2));
            joint->setAngularUpperLimit(btVector3(limit.twist, limit.swing1, limit.swing2));
            // The twist drive on X, the swing drive on Y and Z.
            const float limits[3] = {settings.drives[int(D6Drive::kTwist)].forceLimit,
                                     settings.drives[int(D6Drive::kSwing)].forceLimit,
                                     settings.drives[int(D6Drive::kSwing)].forceLimit};
            for (int axis = 0; axis < 3; ++axis) {
                joint->enableMotor(3 + axis, true);
                joint->setServo(3 + axis, true);
                joint->setServoTarget(3 + axis, 0);
                // The servo's top speed, far above what standing needs: its gain, not its speed, holds the pose.
                joint->setTargetVelocity(3 + axis, kServoSpeed);
                joint->setMaxMotorForce(3 + axis, limits[axis]);
            }
            return joint;
        });
        for (std::size_t b = 0; b < bodies.size(); ++b) {
            const EngineCharacter::Body& settings = engine.bodies[b % kBodiesPerCharacter];
            const Material& material = settings.material;
            btRigidBody& body = *bodies[b];
            body.setFriction(material.friction);
            body.setRestitution(material.restitution);
            if (material.compliant) {
                const float mass = material.accelerationSpring ? settings.mass : 1.0f;
                body.setContactStiffnessAndDamping(material.stiffness * mass, material.damping * mass);
            }
            body.setDamping(1.0f - std::exp(-settings.linearDamping), 1.0f - std::exp(-settings.angularDamping));
        }
    }

    [[gnu::noinline]] void stepFrame(float frame) {
        const float h = frame / kSubsteps;
        for (int substep = 0; substep < kSubsteps; ++substep)
            world.stepSimulation(h, 0, h);
    }

    // Radians per second.
    static constexpr float kServoSpeed = 10.0f;
};

// How far apart the three worlds may let a character's hip be at any frame of a run (cm).
constexpr double kHipTolerance = 5.0;

// How far the worlds' hips parted over a run: the furthest two were apart (cm) and where, or why none were compared.
struct HipsApart {
    double furthest{std::numeric_limits<double>::infinity()};
    std::string where;
};

// Plays one run of the engine's solver and of both plain worlds as the benchmarks play them (the solver's start
// state, then a frame of each world at a time) and compares every character's hip in each pair of worlds at every
// frame.
HipsApart hipsApart(const EngineCharacter& engine, int bodies, int markerIterations) {
    const int characters = bodies / kBodiesPerCharacter;
    const int iterations = std::min(kIterations * markerIterations, 255);
    std::vector<QvEntity> markers;
    const QvEntity solver = makeSolver(characters, markerIterations, &markers);
    if (solver == QvNull || markers.size() != std::size_t(bodies)) {
        Scene::clear();
        return {.where = "the engine's solver was not built"};
    }
    RawWorld raw(engine, characters, iterations);
    StockWorld stock(engine, characters, iterations);
    constexpr float kFrame = 1.0f / kFrameRate;
    HipsApart apart{0.0, {}};
    for (int frame = 0; frame <= kFramesPerRun; ++frame) {
        solverFrame(solver, frame);
        if (frame == 0)
            continue;
        raw.stepFrame(kFrame);
        stock.stepFrame(kFrame);
        const auto sample = QvCurrentSimulationSample(solver);
        if (!sample) {
            Scene::clear();
            return {.where = fmt::format("the engine has no sample at frame {}", frame)};
        }
        for (int c = 0; c < characters; ++c) {
            const auto found = sample->transforms.find(markers[std::size_t(c * kBodiesPerCharacter)]);
            if (found == sample->transforms.end()) {
                Scene::clear();
                return {.where = fmt::format("the engine's sample has no hip for character {} at frame {}", c, frame)};
            }
            const Math::Vector3<double> hips[3] = {found->second.matrix.translation(), raw.hip(c), stock.hip(c)};
            static constexpr const char* kNames[3] = {"the engine's", "the own-rows world's", "the stock world's"};
            for (const auto& [a, b] : {std::pair{0, 1}, std::pair{0, 2}, std::pair{1, 2}}) {
                const Math::Vector3<double> between = hips[a] - hips[b];
                const double distance = std::sqrt(Math::dot(between, between));
                // Not a number compares false: a world that blew up parts from the others too.
                if (distance <= apart.furthest)
                    continue;
                apart.furthest = std::isfinite(distance) ? distance : std::numeric_limits<double>::infinity();
                apart.where = fmt::format("at frame {}, character {}: {} hip at ({:.1f}, {:.1f}, {:.1f}) cm and {} "
                                          "at ({:.1f}, {:.1f}, {:.1f})",
                                          frame, c, kNames[a], hips[a].x(), hips[a].y(), hips[a].z(), kNames[b],
                                          hips[b].x(), hips[b].y(), hips[b].z());
            }
        }
    }
    Scene::clear();
    return apart;
}

// The most bodies the check plays: ten characters, a row of them. A larger world adds rows of the same characters a
// metre apart, each its own island in all three worlds, and playing its run three times costs more than a minute
// (at 1,600 bodies the hips came apart by 2.53 cm at the solver's iterations and 1.46 cm at 64, against 2.53 and
// 1.45 at 160).
constexpr int kMostBodiesChecked = 10 * kBodiesPerCharacter;

// The worlds are compared once a size, before the first of them is timed at it: the ratios mean nothing unless all
// three simulate the same standing character. A size whose worlds part ends the program with the reason; otherwise
// the furthest the hips came apart (cm), which each world's benchmark reports as its counter "hipsApart".
double requireHipsAlike(int bodies, int markerIterations) {
    static std::map<std::pair<int, int>, double> checked;
    const int played = std::min(bodies, kMostBodiesChecked);
    if (const auto found = checked.find({played, markerIterations}); found != checked.end())
        return found->second;
    std::string why;
    const EngineCharacter* engine = engineCharacter(why);
    const HipsApart apart = engine != nullptr ? hipsApart(*engine, played, markerIterations)
                                              : HipsApart{.where = "the engine's character could not be read: " + why};
    if (!(apart.furthest <= kHipTolerance)) {
        std::fprintf(stderr,
                     "solver_bench: at %d bodies and %d marker iterations the three worlds do not simulate the same "
                     "standing character (hips more than %.0f cm apart): %.1f cm %s\n",
                     played, markerIterations, kHipTolerance, apart.furthest, apart.where.c_str());
        std::exit(EXIT_FAILURE);
    }
    checked[{played, markerIterations}] = apart.furthest;
    return apart.furthest;
}

// The solver frame for as long as the benchmark runs, starting over at frame 0 once a run ends. With stages, each
// stage of the frame step (records/solver_stage_times.h) becomes a counter, in microseconds a frame, and "staged"
// their sum over the frame's own time, both over the same frames: the start-overs, outside the timing, are left out
// of both.
void runSolverFrames(benchmark::State& state, bool stages) {
    startCore();
    Host::Interface& host = *Host::getInterface();
    const QvEntity solver = makeSolver(int(state.range(0)) / kBodiesPerCharacter, int(state.range(1)));
    if (solver == QvNull) {
        Scene::clear();
        state.SkipWithError("the marker template's positionIterations is no longer the default this bench names");
        return;
    }
    // Starting over is not a frame: the start state, and the first frame after it, in which the solver builds its
    // world anew (the raw world is built outside the timing too).
    auto startOver = [&] {
        for (const int frame : {0, 1}) {
            host.setAbsoluteFrame(frame);
            Scene::compute(solver, "startState");
        }
        return 1;
    };
    int frame = startOver();
    QvRegistry.get<QvSolverStageTimes>(solver) = {};
    std::int64_t paused = 0;
    const std::int64_t begun = QvSolverStageTimes::now();
    for (auto _ : state) {
        if (frame == kFramesPerRun) {
            state.PauseTiming();
            const std::int64_t pause = QvSolverStageTimes::now();
            const QvSolverStageTimes timed = QvRegistry.get<QvSolverStageTimes>(solver);
            frame = startOver();
            QvRegistry.get<QvSolverStageTimes>(solver) = timed;
            paused += QvSolverStageTimes::now() - pause;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(solverFrame(solver, ++frame));
    }
    const double elapsed = double(QvSolverStageTimes::now() - begun - paused) * 1e-9;
    state.SetItemsProcessed(state.iterations() * state.range(0));
    if (stages && state.iterations() > 0) {
        const QvSolverStageTimes& times = QvRegistry.get<QvSolverStageTimes>(solver);
        const double frames = double(state.iterations());
        for (std::size_t stage = 0; stage < kQvSolverStageCount; ++stage)
            if (times.runs[stage] > 0)
                state.counters[kQvSolverStageNames[stage]] = times.seconds(stage) / frames * 1e6;
        state.counters["staged"] = elapsed > 0.0 ? times.totalSeconds() / elapsed : 0.0;
    }
    Scene::clear();
}

void BM_SolverFrame(benchmark::State& state) {
    const double hipsApart = requireHipsAlike(int(state.range(0)), int(state.range(1)));
    runSolverFrames(state, false);
    state.counters["hipsApart"] = hipsApart;
}

void BM_SolverStages(benchmark::State& state) {
    runSolverFrames(state, true);
}

void BM_GravityFrame(benchmark::State& state) {
    startCore();
    std::vector<QvEntity> markers;
    const QvEntity solver = makeSolver(int(state.range(0)) / kBodiesPerCharacter, int(state.range(1)), &markers);
    if (solver == QvNull || markers.empty()) {
        Scene::clear();
        state.SkipWithError("the marker template's iterations are not the bench's");
        return;
    }
    Host::Interface& host = *Host::getInterface();
    // One track owns gravity over every frame of a run for each character.
    std::vector<QvEntity> tracks;
    for (std::size_t root = 0; root < markers.size(); root += kBodiesPerCharacter) {
        const QvEntity track = Scene::create(kAnimationTrack, "benchTrack");
        Scene::assign(track, solver);
        host.setBoolean(track, "gravity", true, false);
        host.setEntity(track, "object", markers[root], false);
        host.setInteger(track, "gravityStart", 0, false);
        host.setInteger(track, "gravityEnd", kFramesPerRun, false);
        tracks.push_back(track);
    }
    solverFrame(solver, 0);
    // A job runs once through its range; a new one is begun outside the timing.
    auto fresh = [&] {
        QvGravityFn job(solver);
        for (const QvEntity track : tracks)
            job.add(track);
        job.begin();
        return job;
    };
    QvGravityFn job = fresh();
    if (job.simulatedFrame() != 0) {
        Scene::clear();
        state.SkipWithError("the job did not begin");
        return;
    }
    for (auto _ : state) {
        if (job.isDone()) {
            state.PauseTiming();
            job = fresh();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(job.step(0.0));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Scene::clear();
}

// The centre-of-mass work of a solver frame alone: the update of every hierarchy from the frame's recorded bodies and
// the fetch into the frame, over frames the solver simulated before the timing. Beside BM_SolverFrame at the same
// size, its share of a frame per character.
void BM_CentresOfMass(benchmark::State& state) {
    startCore();
    Host::Interface& host = *Host::getInterface();
    const QvEntity solver = makeSolver(int(state.range(0)) / kBodiesPerCharacter, 1);
    constexpr int kFrames = 60;
    for (int frame = 0; frame <= kFrames; ++frame) {
        host.setAbsoluteFrame(frame);
        Scene::compute(solver, "startState");
    }
    auto& com = QvRegistry.get<QvComSystem>(solver);
    if (com.hierarchies.size() != std::size_t(state.range(0)) / kBodiesPerCharacter) {
        Scene::clear();
        state.SkipWithError("the solver does not model one hierarchy per character");
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        frame = frame % kFrames + 1;
        benchmark::DoNotOptimize(com.update(frame));
        benchmark::DoNotOptimize(com.fetch(frame));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Scene::clear();
}

// Started over as often as the solver is, so that both spend the same share of frames falling and resting.
template <class World> void runPlainWorld(benchmark::State& state) {
    const double hipsApart = requireHipsAlike(int(state.range(0)), int(state.range(1)));
    // Read, or the check above ended the program.
    std::string why;
    const EngineCharacter& engine = *engineCharacter(why);
    const int characters = int(state.range(0)) / kBodiesPerCharacter;
    const int iterations = std::min(kIterations * int(state.range(1)), 255);
    constexpr float kFrame = 1.0f / kFrameRate;
    std::unique_ptr<World> plain;
    // The world made anew and its first frame, outside the timing as the solver's are.
    auto startOver = [&] {
        plain.reset();
        plain = std::make_unique<World>(engine, characters, iterations);
        plain->stepFrame(kFrame);
        return 1;
    };
    int frame = startOver();
    for (auto _ : state) {
        if (frame == kFramesPerRun) {
            state.PauseTiming();
            frame = startOver();
            state.ResumeTiming();
        }
        ++frame;
        plain->stepFrame(kFrame);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["hipsApart"] = hipsApart;
}

void BM_RawBullet(benchmark::State& state) {
    runPlainWorld<RawWorld>(state);
}

void BM_StockBullet(benchmark::State& state) {
    runPlainWorld<StockWorld>(state);
}

// Every size with the solver's iterations alone and with a host's default marker.
void sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"bodies", "markerIterations"});
    for (const int markerIterations : {1, kDefaultMarkerIterations})
        for (const int bodies : {16, 160, 1600})
            benchmark->Args({bodies, markerIterations});
    benchmark->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(BM_SolverFrame)->Apply(sizes);
BENCHMARK(BM_SolverStages)
    ->ArgNames({"bodies", "markerIterations"})
    ->Args({16, 1})
    ->Args({160, 1})
    ->Args({16, kDefaultMarkerIterations})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawBullet)->Apply(sizes);
BENCHMARK(BM_StockBullet)->Apply(sizes);
BENCHMARK(BM_GravityFrame)
    ->ArgNames({"bodies", "markerIterations"})
    ->Args({16, 1})
    ->Args({16, kDefaultMarkerIterations})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CentresOfMass)->ArgName("bodies")->Arg(16)->Arg(1600)->Unit(benchmark::kMicrosecond);
