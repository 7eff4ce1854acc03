// One whole solver frame (time, animation fetch, post-processing, physics at 4 substeps and 8 iterations,
// read-back, recording and the output blend) for 1, 10 and 100 characters of sixteen capsules with limited,
// driven joints over a floor, beside a hand-written Bullet world of the same bodies, joints, limits, drives and
// floor stepped 4 substeps per frame: the floor of what a solver frame can cost. The argument is the number of
// bodies; each iteration is one frame.
#include "archetypes/components/solver.h"
#include "physics/bullet/d6_joint.h"
#include "physics/bullet/rigid.h"
#include "scene/compute.h"
#include "scene/connections.h"
#include "scene/creation.h"
#include "scene/destruction.h"
#include "scene/host/host.h"

#include <quorvel/core.h>
#include <quorvel/host_interface.h>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace Quorvel;

namespace {

constexpr int kBodiesPerCharacter = 16;
constexpr int kSubsteps = 4;
constexpr int kIterations = 8;
constexpr int kFrameRate = 60;
// Frames played before the solver starts over at frame 0, outside the timing.
constexpr int kFramesPerRun = 240;
constexpr double kDegrees = 3.14159265358979323846 / 180.0;

// One capsule of the character in centimetres: its joint with the parent (the body before it in the table, by
// index), its capsule hanging down from the joint or standing up from it, and the twist and swing limits in
// degrees.
struct Capsule {
    int parent;
    double x, y, length, radius;
    bool up;
    double twist, swing;
};

constexpr Capsule kCharacter[kBodiesPerCharacter] = {
    {-1, 0, 100, 8, 12, false, 0, 0},  {0, 0, 108, 14, 10, true, 20, 25},   {1, 0, 124, 16, 12, true, 20, 25},
    {2, 0, 145, 10, 10, true, 45, 40}, {2, -20, 140, 26, 5, false, 60, 80}, {4, -20, 112, 24, 4, false, 10, 70},
    {5, -20, 86, 8, 4, false, 20, 40}, {2, 20, 140, 26, 5, false, 60, 80},  {7, 20, 112, 24, 4, false, 10, 70},
    {8, 20, 86, 8, 4, false, 20, 40},  {0, -9, 96, 40, 7, false, 20, 60},   {10, -9, 52, 40, 5.5, false, 5, 60},
    {11, -9, 8, 4, 4, false, 10, 30},  {0, 9, 96, 40, 7, false, 20, 60},    {13, 9, 52, 40, 5.5, false, 5, 60},
    {14, 9, 8, 4, 4, false, 10, 30},
};

// Characters stand in rows of ten, a metre apart.
Math::Vector3<double> characterOrigin(int character) {
    return {character % 10 * 100.0, 0.0, character / 10 * 100.0};
}

double capsuleCentre(const Capsule& body) {
    return body.parent < 0 ? 0.0 : (body.length * 0.5 + body.radius) * (body.up ? 1.0 : -1.0);
}

void startCore() {
    static const bool started = [] {
        QvInit(nullptr, kIdle);
        QvSetLoggingLevel(QvLoggingLevel::kWarning);
        return true;
    }();
    (void)started;
}

// A solver with the characters, built through the host interface as a host builds it.
QvEntity makeSolver(int characters) {
    Host::Interface& host = *Host::getInterface();
    host.setPlaybackRate(kFrameRate);
    host.setPlaybackRange(0, kFramesPerRun, 0, kFramesPerRun);
    const QvEntity solver = Scene::create(kSolver, "benchSolver");
    host.setBoolean(solver, "floorEnabled", true, false);
    host.setInteger(solver, "substeps", kSubsteps, false);
    host.setInteger(solver, "positionIterations", kIterations, false);
    for (int c = 0; c < characters; ++c) {
        std::vector<QvEntity> markers;
        for (const Capsule& body : kCharacter) {
            const QvEntity marker = Scene::create(kMarker, "body");
            Scene::assign(marker, solver);
            if (body.parent >= 0)
                Scene::setParent(marker, markers[body.parent]);
            const Math::Matrix4<double> pose =
                Math::Matrix4<double>::translation(characterOrigin(c) + Math::Vector3<double>(body.x, body.y, 0));
            host.setMatrix(marker, "inputMatrix", pose, false);
            host.setMatrix(marker, "restMatrix", pose, false);
            host.setField(marker, "shapeType", "Capsule", false);
            host.setLinear(marker, "shapeLength", body.length, false);
            host.setLinear(marker, "shapeRadius", body.radius, false);
            host.setLinear3(marker, "shapeOffset", {0, capsuleCentre(body), 0}, false);
            // A capsule lies along its X axis: turned onto the bone's Y axis.
            host.setAngular3(marker, "shapeRotation", QvEulerRotation(0.0, 0.0, 90.0 * kDegrees), false);
            host.setField(marker, "inputType", "Simulated", false);
            // One collision group, as a user builds a character: neighbours that overlap without a joint between
            // them (the thighs and the pelvis, the arms and the chest) do not push each other apart.
            host.setInteger(marker, "collisionGroup", 1, false);
            // The world iterates the solver's count times the most any body asks for: one leaves the solver's.
            host.setInteger(marker, "positionIterations", 1, false);
            if (body.parent >= 0) {
                host.setAngular3(marker, "limitRange",
                                 QvEulerRotation(body.twist * kDegrees, body.swing * kDegrees, body.swing * kDegrees),
                                 false);
                host.setScalar(marker, "angularStiffness", 10000.0, false);
                host.setScalar(marker, "angularDampingRatio", 1.0, false);
            }
            markers.push_back(marker);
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
    const QvEntity solver = makeSolver(int(state.range(0)) / kBodiesPerCharacter);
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

// The same characters in a plain Bullet world, in metres and kilograms as the engine builds them: capsules along Y
// of the engine's density, the engine's six-axis joint at each child's joint (linear axes locked, twist and swing
// cone limited by springs, twist, swing and slerp drives towards the standing pose), a static plane for the floor,
// the engine's contact materials (friction, compliant contact springs) through its contact callback, its contact
// offset and bounce threshold, bodies that never sleep, the solver's iterations, and per substep the drive targets
// pushed and the engine's damping law applied. What it leaves out is what the engine adds: host reads, evaluation,
// post-processing, read-back, packing and the blend.
struct RawWorld {
    // The engine's constants for the settings of the table: density in kilograms per cubic metre, the drive and
    // limit springs of an angular stiffness of 10000 with critical damping and a limit stiffness of 1, and the
    // damping of the default air density.
    static constexpr double kDensity = 1.0e6;
    static constexpr float kDriveStiffness = 1.0e9f;
    static constexpr float kDriveDamping = 1.0e8f;
    static constexpr float kLimitStiffness = 1.0e8f;
    static constexpr float kLimitDamping = 1.0e6f;
    static constexpr float kLinearDamping = 0.05f;
    static constexpr float kAngularDamping = 0.1f;
    // A marker's contact offset in metres: the tolerance length of 100 times its thickness of 0.02, 2 cm.
    static constexpr float kContactOffset = 0.02f;
    static constexpr int kFloorGroup = 1;
    static constexpr int kBodyGroup = 2;

    Material markerMaterial;
    Material floorMaterial;
    ShapeInfo floorInfo;
    std::vector<std::unique_ptr<ShapeInfo>> infos;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btStaticPlaneShape plane{btVector3(0, 1, 0), 0};
    std::vector<std::unique_ptr<btCapsuleShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<D6Joint>> joints;
    // The drive target of each joint at the frame: the child's joint frame relative to the parent's.
    std::vector<btTransform> targets;
    std::unique_ptr<btRigidBody> floor;

    explicit RawWorld(int characters) {
        // The engine's contact callback gives each new point its materials' friction and spring.
        installWorldCallbacks();
        QvRigidComponent marker;
        // A marker's contact springs combine by their average, as the host makes them.
        marker.contactCombineMode = 0;
        const QvSolverUIComponent ui;
        markerMaterial = rigid::createMaterial(marker);
        rigid::setContactSpring(markerMaterial, marker, ui);
        floorMaterial = rigid::floorMaterial(QvSolverComponent{}, ui);
        floorInfo.material = &floorMaterial;
        plane.setUserPointer(&floorInfo);
        configuration.setPlaneConvexMultipointIterations();
        configuration.setConvexConvexMultipointIterations();
        world.setGravity(btVector3(0, -9.82f, 0));
        world.getSolverInfo().m_numIterations = kIterations;
        // The engine's bounce threshold of 0.2 x 981 cm/s, in metres.
        world.getSolverInfo().m_restitutionVelocityThreshold = 1.962f;
        floor = std::make_unique<btRigidBody>(0.0f, nullptr, &plane);
        floor->setCollisionFlags(floor->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
        world.addRigidBody(floor.get(), kFloorGroup, kBodyGroup);
        for (const Capsule& body : kCharacter) {
            shapes.push_back(std::make_unique<btCapsuleShape>(float(body.radius * 0.01), float(body.length * 0.01)));
            infos.push_back(std::make_unique<ShapeInfo>());
            infos.back()->material = &markerMaterial;
            shapes.back()->setUserPointer(infos.back().get());
        }
        for (int c = 0; c < characters; ++c)
            addCharacter(c);
    }
    ~RawWorld() {
        for (auto& joint : joints)
            world.removeConstraint(joint.get());
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
        world.removeRigidBody(floor.get());
    }

    static float massOf(const Capsule& body) {
        const double r = body.radius * 0.01;
        const double volume = 3.14159265358979323846 * r * r * (body.length * 0.01 + 4.0 / 3.0 * r);
        return float(volume * kDensity);
    }

    void addCharacter(int character) {
        const std::size_t first = bodies.size();
        const Math::Vector3<double> origin = characterOrigin(character);
        for (int b = 0; b < kBodiesPerCharacter; ++b) {
            const Capsule& body = kCharacter[b];
            btCapsuleShape* shape = shapes[std::size_t(b)].get();
            const float mass = massOf(body);
            btVector3 inertia;
            shape->calculateLocalInertia(mass, inertia);
            const btVector3 joint(float((origin.x() + body.x) * 0.01), float((origin.y() + body.y) * 0.01),
                                  float(origin.z() * 0.01));
            const btVector3 centre = joint + btVector3(0, float(capsuleCentre(body) * 0.01), 0);
            bodies.push_back(std::make_unique<btRigidBody>(mass, nullptr, shape, inertia));
            btRigidBody* rigid = bodies.back().get();
            rigid->setWorldTransform(btTransform(btQuaternion::getIdentity(), centre));
            rigid->setCollisionFlags(rigid->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
            rigid->setContactProcessingThreshold(kContactOffset);
            rigid->setActivationState(DISABLE_DEACTIVATION);
            // The characters' bodies meet the floor only, as the engine's one collision group has them.
            world.addRigidBody(rigid, kBodyGroup, kFloorGroup);
            if (body.parent < 0)
                continue;
            btRigidBody* parent = bodies[first + std::size_t(body.parent)].get();
            // The joint twists about its frames' X axis: turned onto the bone's Y axis.
            const btQuaternion alongY(btVector3(0, 0, 1), float(90.0 * kDegrees));
            const btTransform inParent(alongY, joint - parent->getWorldTransform().getOrigin());
            const btTransform inChild(alongY, joint - centre);
            joints.push_back(std::make_unique<D6Joint>(*parent, *rigid, inParent, inChild));
            D6Joint* d6 = joints.back().get();
            for (const D6Axis axis : {D6Axis::kX, D6Axis::kY, D6Axis::kZ})
                d6->setMotion(axis, D6Motion::kLocked);
            for (const D6Axis axis : {D6Axis::kTwist, D6Axis::kSwing1, D6Axis::kSwing2})
                d6->setMotion(axis, D6Motion::kLimited);
            const JointSpring limit{kLimitStiffness, kLimitDamping};
            d6->setTwistLimit(float(-body.twist * kDegrees), float(body.twist * kDegrees), limit);
            d6->setSwingLimit(float(body.swing * kDegrees), float(body.swing * kDegrees), limit);
            const JointDrive drive{kDriveStiffness, kDriveDamping, std::numeric_limits<float>::max(), true};
            for (const D6Drive axis : {D6Drive::kTwist, D6Drive::kSwing, D6Drive::kSlerp})
                d6->setDrive(axis, drive);
            world.addConstraint(d6, true);
            targets.push_back(btTransform::getIdentity());
        }
    }

    // One frame: per substep the drive targets go to the joints, the world steps once and the damping applies.
    [[gnu::noinline]] void stepFrame(float frame) {
        const float h = frame / kSubsteps;
        for (int substep = 0; substep < kSubsteps; ++substep) {
            for (std::size_t j = 0; j < joints.size(); ++j)
                joints[j]->setDrivePosition(targets[j]);
            world.stepSimulation(h, 0, h);
            for (auto& body : bodies) {
                body->setLinearVelocity(body->getLinearVelocity() * (1.0f / (1.0f + h * kLinearDamping)));
                body->setAngularVelocity(body->getAngularVelocity() * (1.0f / (1.0f + h * kAngularDamping)));
            }
        }
    }
};

// Started over as often as the solver is, so that both spend the same share of frames falling and resting.
void BM_RawBullet(benchmark::State& state) {
    const int characters = int(state.range(0)) / kBodiesPerCharacter;
    constexpr float kFrame = 1.0f / kFrameRate;
    std::unique_ptr<RawWorld> raw;
    // The world made anew and its first frame, outside the timing as the solver's are.
    auto startOver = [&] {
        raw = std::make_unique<RawWorld>(characters);
        raw->stepFrame(kFrame);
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
        raw->stepFrame(kFrame);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_SolverFrame)->Arg(16)->Arg(160)->Arg(1600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawBullet)->Arg(16)->Arg(160)->Arg(1600)->Unit(benchmark::kMicrosecond);
