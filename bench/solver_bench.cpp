// One whole solver frame (time, animation fetch, post-processing, physics at 4 substeps, read-back, recording and
// the output blend) for 1, 10 and 100 example characters (examples/example_character.h: sixteen bodies, capsules
// along their bones, box hands and feet, dropped from a little above the floor) with limited, driven joints,
// beside two Bullet worlds of the same bodies, masses, joints, limits, drives, floor, substeps and iterations:
// - BM_RawBullet, the engine's own parts without the engine around them: its six-axis joint rows, its contact
//   callback and materials, its damping law and the drive targets pushed every substep. What the engine's frame
//   costs beyond it is the work around the Bullet step.
// - BM_StockBullet, Bullet as it comes: btGeneric6DofSpring2Constraint with Bullet's springs for the drives and its
//   hard stops for the limits, Bullet's contacts and damping, a plain btDiscreteDynamicsWorld. What a user would
//   get writing the character against Bullet directly.
// The first argument is the number of bodies; the second the iterations each marker asks for, which the world
// multiplies by the solver's 8: 1 leaves the solver's 8, and 8 is a host's default marker (the marker template's
// "positionIterations"), 8 x 8 = 64 iterations of Bullet's solver. Bullet has one iteration count for the velocity
// and position passes alike, and nothing passes "velocityIterations" to it. Each iteration is one frame.
// BM_GravityFrame beside BM_SolverFrame at 16 bodies: one look-ahead frame (QvGravityFn::step(0)) of a job that owns
// gravity for the whole character: its own world at the same substeps and iterations, the bodies driven to their
// keys, and the blended recording.
#include "foundation/registry/globals.h"
#include "physics/bullet/d6_joint.h"
#include "physics/bullet/rigid.h"
#include "physics/gravity/gravity_fn.h"
#include "physics/multibody/com_system_state.h"
#include "records/solver.h"
#include "scene/compute.h"
#include "scene/connections.h"
#include "scene/creation.h"
#include "scene/destruction.h"
#include "scene/host/host.h"

#include "../examples/example_character.h"

#include <quorvel/core.h>
#include <quorvel/host_interface.h>

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <limits>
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
constexpr double kDegrees = 3.14159265358979323846 / 180.0;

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
// template's default is no longer the one the bench names. Each character's root marker goes into roots when given.
QvEntity makeSolver(int characters, int markerIterations, std::vector<QvEntity>* roots = nullptr) {
    Host::Interface& host = *Host::getInterface();
    host.setPlaybackRate(kFrameRate);
    host.setPlaybackRange(0, kFramesPerRun, 0, kFramesPerRun);
    const QvEntity solver = Scene::create(kSolver, "benchSolver");
    host.setBoolean(solver, "floorEnabled", true, false);
    host.setInteger(solver, "substeps", kSubsteps, false);
    host.setInteger(solver, "positionIterations", kIterations, false);
    for (int c = 0; c < characters; ++c) {
        // The example character, driven, as the example host builds it.
        const std::vector<QvEntity> markers = ExampleCharacter::buildCharacter(host, solver, true, characterOrigin(c));
        if (roots != nullptr && !markers.empty())
            roots->push_back(markers.front());
        for (const QvEntity marker : markers) {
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

void BM_SolverFrame(benchmark::State& state) {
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
    for (auto _ : state) {
        if (frame == kFramesPerRun) {
            state.PauseTiming();
            frame = startOver();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(solverFrame(solver, ++frame));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Scene::clear();
}

void BM_GravityFrame(benchmark::State& state) {
    startCore();
    std::vector<QvEntity> roots;
    const QvEntity solver = makeSolver(int(state.range(0)) / kBodiesPerCharacter, int(state.range(1)), &roots);
    if (solver == QvNull || roots.empty()) {
        Scene::clear();
        state.SkipWithError("the marker template's iterations are not the bench's");
        return;
    }
    Host::Interface& host = *Host::getInterface();
    // One track owns gravity over every frame of a run for each character.
    std::vector<QvEntity> tracks;
    for (const QvEntity root : roots) {
        const QvEntity track = Scene::create(kAnimationTrack, "benchTrack");
        Scene::assign(track, solver);
        host.setBoolean(track, "gravity", true, false);
        host.setEntity(track, "object", root, false);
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

// The engine's constants for the settings of the table, in Bullet's units: density in kilograms per cubic metre,
// the drive and limit springs of an angular stiffness of 10000 with critical damping and a limit stiffness of 1
// (the drives acceleration springs), and the damping of the default air density (per second).
constexpr double kDensity = 1.0e6;
constexpr float kDriveStiffness = 1.0e9f;
constexpr float kDriveDamping = 1.0e8f;
constexpr float kLimitStiffness = 1.0e8f;
constexpr float kLimitDamping = 1.0e6f;
constexpr float kLinearDamping = 0.05f;
constexpr float kAngularDamping = 0.1f;

// What both plain worlds build alike: the characters in metres and kilograms as the engine builds them (capsules
// along Y of the engine's density, standing as the markers stand), a static plane for the floor, bodies that meet
// the floor only (the engine's one collision group), never sleep and each have a joint at its joint with its
// parent, and the world's iterations. The joints are each world's own.
struct PlainWorld {
    static constexpr int kFloorGroup = 1;
    static constexpr int kBodyGroup = 2;

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btStaticPlaneShape plane{btVector3(0, 1, 0), 0};
    std::unique_ptr<btRigidBody> floor;
    std::vector<std::unique_ptr<btConvexShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;

    explicit PlainWorld(int iterations) {
        world.setGravity(btVector3(0, -9.82f, 0));
        world.getSolverInfo().m_numIterations = iterations;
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

    // A capsule's length between its ends' centres (cm).
    static double lengthOf(const ExampleCharacter::Body& body) {
        return body.bone != 0 ? std::max(std::abs(body.bone) - 2 * body.radius, 0.0) : body.across;
    }

    static float massOf(const ExampleCharacter::Body& body) {
        const double r = body.radius * 0.01;
        const double volume = body.box[0] > 0
                                  ? body.box[0] * body.box[1] * body.box[2] * 1e-6
                                  : 3.14159265358979323846 * r * r * (lengthOf(body) * 0.01 + 4.0 / 3.0 * r);
        return float(volume * kDensity);
    }

    // Each body of the characters in turn, then its joint with its parent as
    // makeJoint(parent, child, frame in parent, frame in child, capsule, child's principal inertia) makes it.
    template <class MakeJoint> void addCharacters(int characters, MakeJoint makeJoint) {
        for (int character = 0; character < characters; ++character) {
            const std::size_t first = bodies.size();
            const Math::Vector3<double> origin = characterOrigin(character);
            for (int b = 0; b < kBodiesPerCharacter; ++b) {
                const ExampleCharacter::Body& body = ExampleCharacter::characterBodies()[std::size_t(b)];
                btConvexShape* shape = shapes[std::size_t(b)].get();
                const float mass = massOf(body);
                btVector3 inertia;
                shape->calculateLocalInertia(mass, inertia);
                const btVector3 joint(float((origin.x() + body.x) * 0.01),
                                      float((origin.y() + body.y + ExampleCharacter::kDropHeight) * 0.01),
                                      float(origin.z() * 0.01));
                const Math::Vector3<double> offset = shapeCentre(body) * 0.01;
                const btVector3 centre = joint + btVector3(float(offset.x()), float(offset.y()), float(offset.z()));
                bodies.push_back(std::make_unique<btRigidBody>(mass, nullptr, shape, inertia));
                btRigidBody* rigid = bodies.back().get();
                rigid->setWorldTransform(btTransform(btQuaternion::getIdentity(), centre));
                rigid->setActivationState(DISABLE_DEACTIVATION);
                world.addRigidBody(rigid, kBodyGroup, kFloorGroup);
                const int parentIndex = parentOf(body);
                if (parentIndex < 0)
                    continue;
                btRigidBody* parent = bodies[first + std::size_t(parentIndex)].get();
                // The markers stand unturned, so their joints twist about the world's X as the example's do.
                const btTransform inParent(btQuaternion::getIdentity(),
                                           joint - parent->getWorldTransform().getOrigin());
                const btTransform inChild(btQuaternion::getIdentity(), joint - centre);
                joints.push_back(makeJoint(*parent, *rigid, inParent, inChild, body, inertia));
                world.addConstraint(joints.back().get(), true);
            }
        }
    }
};

// The engine's parts: its six-axis joint at each child's joint (linear axes locked, twist and swing cone limited by
// springs, twist, swing and slerp drives towards the standing pose), the engine's contact materials (friction,
// compliant contact springs) through its contact callback, its contact offset, multipoint contacts and bounce
// threshold, and per substep the drive targets pushed and the engine's damping law applied. What it leaves out is
// what the engine adds: host reads, evaluation, post-processing, read-back, packing and the blend.
struct RawWorld : PlainWorld {
    // A marker's contact offset in metres: the tolerance length of 100 times its thickness of 0.02, 2 cm.
    static constexpr float kContactOffset = 0.02f;

    Material markerMaterial;
    // The feet's soles do not give (the example's feet have rigid contacts).
    Material footMaterial;
    Material floorMaterial;
    ShapeInfo floorInfo;
    std::vector<std::unique_ptr<ShapeInfo>> infos;
    std::vector<D6Joint*> d6;
    // The drive target of each joint at the frame: the child's joint frame relative to the parent's.
    std::vector<btTransform> targets;

    RawWorld(int characters, int iterations) : PlainWorld(iterations) {
        // The engine's contact callback gives each new point its materials' friction and spring.
        installWorldCallbacks();
        QvRigidComponent marker;
        // A marker's contact springs combine by their average, as the host makes them.
        marker.contactCombineMode = 0;
        const QvSolverUIComponent ui;
        markerMaterial = rigid::createMaterial(marker);
        rigid::setContactSpring(markerMaterial, marker, ui);
        QvRigidComponent foot;
        foot.contactStiffness = -1.0f;
        footMaterial = rigid::createMaterial(foot);
        floorMaterial = rigid::floorMaterial(QvSolverComponent{}, ui);
        floorInfo.material = &floorMaterial;
        plane.setUserPointer(&floorInfo);
        configuration.setPlaneConvexMultipointIterations();
        configuration.setConvexConvexMultipointIterations();
        // The engine's bounce threshold of 0.2 x 981 cm/s, in metres.
        world.getSolverInfo().m_restitutionVelocityThreshold = 1.962f;
        floor->setCollisionFlags(floor->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
        for (std::size_t b = 0; b < shapes.size(); ++b) {
            const double* box = ExampleCharacter::characterBodies()[b].box;
            infos.push_back(std::make_unique<ShapeInfo>());
            infos.back()->material = box[0] > 0 && box[2] > 20 ? &footMaterial : &markerMaterial;
            shapes[b]->setUserPointer(infos.back().get());
        }
        addCharacters(characters, [this](btRigidBody& parent, btRigidBody& child, const btTransform& inParent,
                                         const btTransform& inChild, const ExampleCharacter::Body& body,
                                         const btVector3&) {
            auto joint = std::make_unique<D6Joint>(parent, child, inParent, inChild);
            for (const D6Axis axis : {D6Axis::kX, D6Axis::kY, D6Axis::kZ})
                joint->setMotion(axis, D6Motion::kLocked);
            for (const D6Axis axis : {D6Axis::kTwist, D6Axis::kSwing1, D6Axis::kSwing2})
                joint->setMotion(axis, D6Motion::kLimited);
            const JointSpring limit{kLimitStiffness, kLimitDamping};
            joint->setTwistLimit(float(-body.twist * kDegrees), float(body.twist * kDegrees), limit);
            joint->setSwingLimit(float(body.swing * kDegrees), float(body.swing * kDegrees), limit);
            const JointDrive drive{kDriveStiffness, kDriveDamping, std::numeric_limits<float>::max(), true};
            for (const D6Drive axis : {D6Drive::kTwist, D6Drive::kSwing, D6Drive::kSlerp})
                joint->setDrive(axis, drive);
            d6.push_back(joint.get());
            targets.push_back(btTransform::getIdentity());
            return joint;
        });
        // Every body meets the floor through the engine's callback, at the engine's contact offset.
        for (auto& body : bodies) {
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
            body->setContactProcessingThreshold(kContactOffset);
        }
    }

    // One frame: per substep the drive targets go to the joints, the world steps once and the damping applies.
    [[gnu::noinline]] void stepFrame(float frame) {
        const float h = frame / kSubsteps;
        for (int substep = 0; substep < kSubsteps; ++substep) {
            for (std::size_t j = 0; j < d6.size(); ++j)
                d6[j]->setDrivePosition(targets[j]);
            world.stepSimulation(h, 0, h);
            for (auto& body : bodies) {
                body->setLinearVelocity(body->getLinearVelocity() * (1.0f / (1.0f + h * kLinearDamping)));
                body->setAngularVelocity(body->getAngularVelocity() * (1.0f / (1.0f + h * kAngularDamping)));
            }
        }
    }
};

// Bullet as it comes. Each joint is Bullet's six-axis spring joint: linear axes locked, twist and the two swings
// limited by Bullet's hard stops to the same ranges (a box of Euler angles where the engine's swing is a cone), and
// a spring on each angular axis towards the standing pose, the pose the bodies are built in. Bullet's springs are
// force springs: the engine's acceleration gains times the child's inertia about the axis, far stiffer than a
// spring can be at this substep, so Bullet limits them to the stiffest it samples stably (setStiffness and
// setDamping as they come). Contacts are Bullet's: the materials' friction and restitution on the bodies, combined
// by Bullet's product, rigid, one new point a step, at its own thresholds. Damping is Bullet's law with the same
// rates, v (1 - d)^h for d = 1 - exp(-c). Nothing is pushed between substeps.
struct StockWorld : PlainWorld {
    StockWorld(int characters, int iterations) : PlainWorld(iterations) {
        const QvRigidComponent marker;
        floor->setFriction(1.0f);
        floor->setRestitution(0.0f);
        addCharacters(characters, [](btRigidBody& parent, btRigidBody& child, const btTransform& inParent,
                                     const btTransform& inChild, const ExampleCharacter::Body& body,
                                     const btVector3& inertia) {
            auto joint = std::make_unique<btGeneric6DofSpring2Constraint>(parent, child, inParent, inChild);
            joint->setLinearLowerLimit(btVector3(0, 0, 0));
            joint->setLinearUpperLimit(btVector3(0, 0, 0));
            const float twist = float(body.twist * kDegrees);
            const float swing = float(body.swing * kDegrees);
            joint->setAngularLowerLimit(btVector3(-twist, -swing, -swing));
            joint->setAngularUpperLimit(btVector3(twist, swing, swing));
            // The frames' axes are the body's own.
            const btScalar axisInertia[3] = {inertia.x(), inertia.y(), inertia.z()};
            for (int axis = 0; axis < 3; ++axis) {
                joint->enableSpring(3 + axis, true);
                joint->setStiffness(3 + axis, kDriveStiffness * axisInertia[axis]);
                joint->setDamping(3 + axis, kDriveDamping * axisInertia[axis]);
                joint->setEquilibriumPoint(3 + axis, 0);
            }
            return joint;
        });
        for (auto& body : bodies) {
            body->setFriction(marker.friction);
            body->setRestitution(marker.restitution);
            body->setDamping(1.0f - std::exp(-kLinearDamping), 1.0f - std::exp(-kAngularDamping));
        }
    }

    [[gnu::noinline]] void stepFrame(float frame) {
        const float h = frame / kSubsteps;
        for (int substep = 0; substep < kSubsteps; ++substep)
            world.stepSimulation(h, 0, h);
    }
};

// Started over as often as the solver is, so that both spend the same share of frames falling and resting.
template <class World> void runPlainWorld(benchmark::State& state) {
    const int characters = int(state.range(0)) / kBodiesPerCharacter;
    const int iterations = std::min(kIterations * int(state.range(1)), 255);
    constexpr float kFrame = 1.0f / kFrameRate;
    std::unique_ptr<World> plain;
    // The world made anew and its first frame, outside the timing as the solver's are.
    auto startOver = [&] {
        plain.reset();
        plain = std::make_unique<World>(characters, iterations);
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
BENCHMARK(BM_RawBullet)->Apply(sizes);
BENCHMARK(BM_StockBullet)->Apply(sizes);
BENCHMARK(BM_GravityFrame)
    ->ArgNames({"bodies", "markerIterations"})
    ->Args({16, 1})
    ->Args({16, kDefaultMarkerIterations})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CentresOfMass)->ArgName("bodies")->Arg(16)->Arg(1600)->Unit(benchmark::kMicrosecond);
