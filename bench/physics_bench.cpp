// The physics backend's world build, one substep, and one whole frame (simulate with its pushes and four substeps,
// then fetch into the simulation buffer) for 1, 10 and 100 characters of sixteen bodies resting on the floor,
// beside raw Bullet stepping the same bodies in a plain world as the floor of what the backend can cost.
#include "foundation/registry/globals.h"
#include "physics/bullet/bullet_system.h"
#include "physics/bullet/mesh_cooking.h"
#include "records/geometry_description.h"
#include "records/marker_enumerations.h"
#include "records/marker_settings.h"
#include "records/membership_components.h"
#include "records/mesh_input.h"
#include "records/packed_buffer.h"
#include "records/physics_handles.h"
#include "records/physics_records.h"
#include "records/solver.h"
#include "records/solver_drawable.h"
#include "records/transform_records.h"
#include "samples/buffer_access.h"
#include "samples/packing.h"
#include "scene/archetype_kinds.h"
#include "scene/components/base.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace Quorvel;

namespace {

// Measures the backend and raw Bullet on the same layout of bodies, which both take from
// placement(). The backend runs make a scene directly in the registry, add the frame records where
// whole frames are timed, build the world, let it settle, and only then enter the timed loop. The
// raw runs do the same with a self-contained world in metres instead of centimetres. Items are
// counted as bodies, so rates can be compared across scene sizes. Hull cooking stands apart and
// needs no scene.
constexpr int kBodiesPerCharacter = 16;
// In seconds; four of these make the 1/60 s frame used further down.
constexpr double kSubstep = 1.0 / 240.0;

// Where body b of character c rests on the floor (centimetres), and whether it is a box or a sphere.
struct Placement {
    double x, y, z;
    bool box;
};

// Characters stand 200 apart in rows of ten, and their bodies 30 apart in rows of four. The
// integer divisions happen before the multiplications: c = 12, b = 5 gives x = 400 + 30 = 430, z =
// 200 + 30 = 230 and, b being odd, a sphere at y = 4. The height is half the box's edge or the
// sphere's radius, so each body just touches a floor at y = 0.
Placement placement(int c, int b) {
    const bool box = b % 2 == 0;
    return {c % 10 * 200.0 + b % 4 * 30.0, box ? 5.0 : 4.0, c / 10 * 200.0 + b / 4 * 30.0, box};
}

QvEntity makeEntity(QvArchetype kind) {
    const QvEntity entity = QvRegistry.create();
    QvRegistry.emplace<QvArchetypeComponent>(entity, kind);
    QvRegistry.emplace<QvEnabledComponent>(entity);
    QvRegistry.emplace<QvUIEnabledComponent>(entity);
    return entity;
}

struct Scene {
    QvEntity solver{QvNull};
    std::vector<QvEntity> members;
};

Scene makeScene(int characters) {
    // The comma expression makes the initialiser of a static run init() on the first call only,
    // although every backend benchmark comes through here, and repeatedly.
    static const bool started = (BulletSystem::init(), true);
    (void)started;
    // The scene's operations on the sample buffers go through what the composition root registers.
    if (QvGlobals->ctx().find<QvSampleBufferAccess>() == nullptr)
        QvGlobals->ctx().emplace<QvSampleBufferAccess>(Samples::bufferAccess());
    Scene scene;
    scene.solver = makeEntity(kSolver);
    QvRegistry.emplace<QvSolverComponent>(scene.solver).floorEnabled = true;
    QvRegistry.emplace<QvSolverUIComponent>(scene.solver);
    QvRegistry.emplace<QvSolverDrawableComponent>(scene.solver).drawContacts = true;
    QvRegistry.emplace<QvTimeComponent>(scene.solver);
    QvRegistry.emplace<QvAnimationBufferComponent>(scene.solver);
    // Called once the solver has its components; the markers below follow the same order with
    // rigidPostConstructor.
    BulletSystem::scenePostConstructor(scene.solver);
    QvAnimationSample sample;
    for (int c = 0; c < characters; ++c) {
        // A bare entity that serves only as the shared character reference of its sixteen markers.
        const QvEntity character = QvRegistry.create();
        for (int b = 0; b < kBodiesPerCharacter; ++b) {
            const Placement p = placement(c, b);
            const QvEntity marker = makeEntity(kMarker);
            QvGeometryDescriptionComponent shape;
            // Both the extents and the radius are filled in for every marker; the type tells which
            // of them describes the shape.
            shape.type = std::int16_t(p.box ? QvGeometryType::kBox : QvGeometryType::kSphere);
            shape.extents = {10, 10, 10};
            shape.radius = 4;
            QvRegistry.emplace<QvGeometryDescriptionComponent>(marker, shape);
            QvRegistry.emplace<QvScaleComponent>(marker);
            QvRegistry.emplace<QvRigidComponent>(marker);
            QvRegistry.emplace<QvMarkerUIComponent>(marker);
            QvRegistry.emplace<QvContactPointList>(marker);
            QvRegistry.emplace<QvCharacterComponent>(marker, character);
            BulletSystem::rigidPostConstructor(marker);
            sample.transforms[marker].matrix = Math::Matrix4<double>::translation({p.x, p.y, p.z});
            scene.members.push_back(marker);
        }
    }
    // The poses of all markers are gathered first and stored as one sample at frame 0, which
    // prepareFrames later reads back.
    QvRegistry.get<QvAnimationBufferComponent>(scene.solver)
        .assign(0, Packing::pack(sample, nullptr), QvSampleState::kActive);
    return scene;
}

void destroyScene(const Scene& scene) {
    QvRegistry.destroy(scene.solver);
    for (const QvEntity member : scene.members)
        QvRegistry.destroy(member);
}

void BM_WorldBuild(benchmark::State& state) {
    const Scene scene = makeScene(int(state.range(0)));
    // Iterations after the first rebuild a solver that has been built before, with the same
    // members.
    for (auto _ : state)
        BulletSystem::rebuild(scene.solver, scene.members);
    // A run with 100 characters counts 1,600 bodies for each iteration.
    state.SetItemsProcessed(state.iterations() * state.range(0) * kBodiesPerCharacter);
    destroyScene(scene);
}

void BM_Substep(benchmark::State& state) {
    const Scene scene = makeScene(int(state.range(0)));
    BulletSystem::rebuild(scene.solver, scene.members);
    // This run steps the scene directly, so gravity is set by hand; prepareFrames puts it in the
    // solver's settings instead. It is in centimetres, like the placements.
    BulletSystem::setGravity(scene.solver, {0, -982, 0});
    // A quarter of a second of simulated time lets the contacts form before the timing starts.
    for (int i = 0; i < 60; ++i)
        BulletSystem::stepScene(scene.solver, kSubstep);
    for (auto _ : state)
        BulletSystem::stepScene(scene.solver, kSubstep);
    state.SetItemsProcessed(state.iterations() * state.range(0) * kBodiesPerCharacter);
    destroyScene(scene);
}

// The same bodies in a plain Bullet world: no compounds, no filters, no material callbacks, no contact records.
struct RawWorld {
    // Members are constructed in this order and destroyed in reverse. The dispatcher takes the
    // address of the configuration, and the world takes those of the four members before it, so
    // they must stay above it.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    // Bullet takes half extents: 0.05 m is half of the 10 cm edge used in makeScene.
    btBoxShape box{btVector3(0.05f, 0.05f, 0.05f)};
    btSphereShape sphere{0.04f};
    btStaticPlaneShape plane{btVector3(0, 1, 0), 0};
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    explicit RawWorld(int characters) {
        world.setGravity(btVector3(0, -9.82f, 0));
        box.setMargin(0.001f);
        add(&plane, 0, btVector3(0, 0, 0));
        for (int c = 0; c < characters; ++c)
            for (int b = 0; b < kBodiesPerCharacter; ++b) {
                const Placement p = placement(c, b);
                // The masses follow the volumes in cubic centimetres, 10 x 10 x 10 = 1000 and 4/3
                // x pi x 64 = 268, so both shapes have the same density. The factor 0.01 turns
                // centimetres into metres. The cast gives both branches of the conditional one
                // pointer type.
                add(p.box ? static_cast<btCollisionShape*>(&box) : &sphere, p.box ? 1000.0f : 268.0f,
                    btVector3(float(p.x), float(p.y), float(p.z)) * 0.01f);
            }
    }
    // The bodies are declared last and so are freed before the world; taking them out first keeps
    // the world from holding pointers to freed bodies when it is destroyed.
    ~RawWorld() {
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
    }
    // A mass of 0 makes a static body in Bullet, as for the floor, and its inertia stays zero. The
    // vector owns the body, while the world and the body only point to what they use.
    void add(btCollisionShape* shape, float mass, const btVector3& at) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0)
            shape->calculateLocalInertia(mass, inertia);
        bodies.push_back(std::make_unique<btRigidBody>(mass, nullptr, shape, inertia));
        // There is no motion state to supply a pose, so it is set here, before the world takes the
        // body into its broadphase.
        bodies.back()->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        // Bodies at rest would otherwise fall asleep, and the steps would stop doing the work
        // being timed.
        bodies.back()->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(bodies.back().get());
    }
};

void BM_RawBulletSubstep(benchmark::State& state) {
    RawWorld raw(int(state.range(0)));
    // With 0 as the maximum number of substeps, Bullet advances once by exactly the time given,
    // without collecting leftover time.
    for (int i = 0; i < 60; ++i)
        raw.world.stepSimulation(float(kSubstep), 0, float(kSubstep));
    for (auto _ : state)
        raw.world.stepSimulation(float(kSubstep), 0, float(kSubstep));
    state.SetItemsProcessed(state.iterations() * state.range(0) * kBodiesPerCharacter);
}

constexpr int kFrameSubsteps = 4;

// What a solver's frame step reads besides the bodies: the per-frame rigid records, the simulation buffer with
// its start state, and the context records the step consults.
void prepareFrames(const Scene& scene) {
    auto& ctx = QvGlobals->ctx();
    if (ctx.find<QvLiveManipulator>() == nullptr)
        ctx.emplace<QvLiveManipulator>();
    if (ctx.find<QvTelemetry>() == nullptr)
        ctx.emplace<QvTelemetry>();
    auto& settings = QvRegistry.get<QvSolverComponent>(scene.solver);
    settings.gravity = {0, -982, 0};
    settings.substeps = kFrameSubsteps;
    // 4 / 240 = 1/60 s, so splitting the frame into its substeps gives kSubstep again.
    QvRegistry.get<QvTimeComponent>(scene.solver).deltaTime = float(kSubstep * kFrameSubsteps);
    QvRegistry.emplace<QvFieldsComponent>(scene.solver);
    auto& animationBuffer = QvRegistry.get<QvAnimationBufferComponent>(scene.solver);
    // A copy of what makeScene stored, taken because the rigid records must be added and frame 0
    // replaced as a whole. The result of at(0) is used unchecked, so makeScene has to run first.
    QvAnimationSample animation = *animationBuffer.at(0);
    QvSimulationSample start;
    for (const QvEntity marker : scene.members) {
        QvRegistry.emplace<QvRigidStateComponent>(marker);
        animation.rigids[marker] = QvRegistry.get<QvRigidComponent>(marker);
        // The start poses equal the animated ones, so the bodies begin where they rest.
        start.transforms[marker] = animation.transforms[marker];
        start.rigidStates[marker] = {};
    }
    animationBuffer.assign(0, Packing::pack(animation, nullptr), QvSampleState::kActive);
    QvRegistry.emplace<QvSimulationBufferComponent>(scene.solver)
        .reset(1, Packing::pack(start, nullptr), QvSampleState::kActive);
}

// Frame 1 is stepped and fetched again and again, so the buffer does not grow with the iterations.
void BM_Frame(benchmark::State& state) {
    const Scene scene = makeScene(int(state.range(0)));
    prepareFrames(scene);
    BulletSystem::rebuild(scene.solver, scene.members);
    // Fifteen frames of four substeps are 60 substeps, the same settling time as in the other
    // runs.
    for (int i = 0; i < 15; ++i) {
        BulletSystem::simulate(scene.solver, 1);
        BulletSystem::fetch(scene.solver, 1);
    }
    for (auto _ : state) {
        BulletSystem::simulate(scene.solver, 1);
        BulletSystem::fetch(scene.solver, 1);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * kBodiesPerCharacter);
    destroyScene(scene);
}

void BM_RawBulletFrame(benchmark::State& state) {
    RawWorld raw(int(state.range(0)));
    for (int i = 0; i < 60; ++i)
        raw.world.stepSimulation(float(kSubstep), 0, float(kSubstep));
    // Four bare steps stand against one simulate and fetch of BM_Frame. An item is a body for a
    // whole frame, so these rates compare with BM_Frame and not with the substep runs.
    for (auto _ : state)
        for (int i = 0; i < kFrameSubsteps; ++i)
            raw.world.stepSimulation(float(kSubstep), 0, float(kSubstep));
    state.SetItemsProcessed(state.iterations() * state.range(0) * kBodiesPerCharacter);
}

// A hull cooked from points on a sphere, all of them hull vertices, to the largest vertex limit: the cost of the
// limit's choice should grow with the points no faster than the hull computation itself.
void BM_HullCooking(benchmark::State& state) {
    QvMeshComponent sphere;
    const int rings = int(state.range(0));
    // Starts at 1 and stops before rings to leave out the poles, where all points of a ring would
    // coincide. Each ring has 2 * rings points, so phi covers the circle once without repeating
    // its first point.
    for (int r = 1; r < rings; ++r)
        for (int s = 0; s < 2 * rings; ++s) {
            const double theta = 3.14159265358979 * r / rings, phi = 3.14159265358979 * s / rings;
            sphere.vertices.push_back(
                {std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)});
        }
    QvGeometryDescriptionComponent description;
    description.vertexLimit = 255;
    for (auto _ : state)
        benchmark::DoNotOptimize(geometry::createConvexMesh(description, sphere, true));
    state.SetItemsProcessed(state.iterations() * std::int64_t(sphere.vertices.size()));
}

} // namespace

// 50 rings give 49 x 100 = 4,900 points and 224 give 223 x 448 = 99,904, about twenty times as
// many and both far above the limit of 255.
BENCHMARK(BM_HullCooking)->Arg(50)->Arg(224)->Unit(benchmark::kMillisecond);
// The argument is the number of characters: 16, 160 and 1,600 bodies. Ten characters fill one row
// of the layout and a hundred a ten by ten grid.
BENCHMARK(BM_WorldBuild)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Substep)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawBulletSubstep)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawBulletFrame)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);
