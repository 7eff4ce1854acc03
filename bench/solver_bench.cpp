// One whole solver frame (time, animation fetch, post-processing, physics at 4 substeps and 8 iterations,
// read-back, recording and the output blend) for 1, 10 and 100 characters of sixteen capsules with limited,
// driven joints over a floor, beside a hand-written Bullet world of the same bodies, joints, limits, drives and
// floor stepped 4 substeps per frame: the floor of what a solver frame can cost. The argument is the number of
// bodies; each iteration is one frame.
#include "scene/compute.h"
#include "scene/connections.h"
#include "scene/creation.h"
#include "scene/destruction.h"
#include "scene/host/host.h"

#include <quorvel/core.h>
#include <quorvel/host_interface.h>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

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
            host.setField(marker, "inputType", "Simulated", false);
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

void BM_SolverFrame(benchmark::State& state) {
    startCore();
    Host::Interface& host = *Host::getInterface();
    const QvEntity solver = makeSolver(int(state.range(0)) / kBodiesPerCharacter);
    // The first start state builds the members' records and the world: not a frame.
    host.setAbsoluteFrame(0);
    Scene::compute(solver, "startState");
    int frame = 0;
    for (auto _ : state) {
        if (frame == kFramesPerRun) {
            state.PauseTiming();
            frame = 0;
            host.setAbsoluteFrame(0);
            Scene::compute(solver, "startState");
            state.ResumeTiming();
        }
        host.setAbsoluteFrame(++frame);
        benchmark::DoNotOptimize(Scene::compute(solver, "startState"));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Scene::clear();
}

// The same characters in a plain Bullet world, in metres: capsules along Y, a cone-twist joint at each child's
// joint with the limits of the table and a motor holding the standing pose, a static plane for the floor.
struct RawWorld {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btStaticPlaneShape plane{btVector3(0, 1, 0), 0};
    std::vector<std::unique_ptr<btCapsuleShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btConeTwistConstraint>> joints;
    std::unique_ptr<btRigidBody> floor;

    explicit RawWorld(int characters) {
        world.setGravity(btVector3(0, -9.82f, 0));
        world.getSolverInfo().m_numIterations = kIterations;
        floor = std::make_unique<btRigidBody>(0.0f, nullptr, &plane);
        world.addRigidBody(floor.get());
        for (const Capsule& body : kCharacter)
            shapes.push_back(std::make_unique<btCapsuleShape>(float(body.radius * 0.01), float(body.length * 0.01)));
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

    void addCharacter(int character) {
        const std::size_t first = bodies.size();
        const Math::Vector3<double> origin = characterOrigin(character);
        for (int b = 0; b < kBodiesPerCharacter; ++b) {
            const Capsule& body = kCharacter[b];
            btCapsuleShape* shape = shapes[b].get();
            const float mass = 1.0f;
            btVector3 inertia;
            shape->calculateLocalInertia(mass, inertia);
            const btVector3 joint(float((origin.x() + body.x) * 0.01), float((origin.y() + body.y) * 0.01),
                                  float(origin.z() * 0.01));
            const btVector3 centre = joint + btVector3(0, float(capsuleCentre(body) * 0.01), 0);
            bodies.push_back(std::make_unique<btRigidBody>(mass, nullptr, shape, inertia));
            btRigidBody* rigid = bodies.back().get();
            rigid->setWorldTransform(btTransform(btQuaternion::getIdentity(), centre));
            world.addRigidBody(rigid);
            if (body.parent < 0)
                continue;
            btRigidBody* parent = bodies[first + std::size_t(body.parent)].get();
            // The cone-twist constraint twists about its frames' X axis: turned onto the bone's Y axis.
            const btQuaternion alongY(btVector3(0, 0, 1), float(90.0 * kDegrees));
            const btTransform inParent(alongY, joint - parent->getWorldTransform().getOrigin());
            const btTransform inChild(alongY, joint - centre);
            joints.push_back(std::make_unique<btConeTwistConstraint>(*parent, *rigid, inParent, inChild));
            btConeTwistConstraint* cone = joints.back().get();
            cone->setLimit(float(body.swing * kDegrees), float(body.swing * kDegrees), float(body.twist * kDegrees));
            cone->setMotorTarget(btQuaternion::getIdentity());
            cone->setMaxMotorImpulse(10.0f);
            cone->enableMotor(true);
            world.addConstraint(cone, true);
        }
    }
};

// Started over as often as the solver is, so that both spend the same share of frames falling and resting.
void BM_RawBullet(benchmark::State& state) {
    const int characters = int(state.range(0)) / kBodiesPerCharacter;
    auto raw = std::make_unique<RawWorld>(characters);
    constexpr float kFrame = 1.0f / kFrameRate;
    int frame = 0;
    for (auto _ : state) {
        if (frame == kFramesPerRun) {
            state.PauseTiming();
            frame = 0;
            raw = std::make_unique<RawWorld>(characters);
            state.ResumeTiming();
        }
        ++frame;
        raw->world.stepSimulation(kFrame, kSubsteps, kFrame / kSubsteps);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_SolverFrame)->Arg(16)->Arg(160)->Arg(1600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawBullet)->Arg(16)->Arg(160)->Arg(1600)->Unit(benchmark::kMicrosecond);
