/*
 * Ties the registry to the Bullet worlds: builds a solver's world from its settings and members,
 * steps it, cooks meshes and answers queries about bodies. Entities hold small handles naming a
 * world and a slot, and bodyOf() turns such a handle into the body's record. init() comes first,
 * since it hooks the destruction of handles to the release of what they name; destroy() undoes
 * that. Cooking leaves its results in shared statistics, which the next new world reports and
 * empties. A rebuild starts from a new world, so nothing made in the old one may be kept across
 * it.
 */
#include "physics/bullet/bullet_system.h"
#include "physics/bullet/cluster_state.h"

#include "foundation/logging.h"
#include "foundation/math/decompose.h"
#include "foundation/registry/globals.h"
#include "foundation/stopwatch.h"
#include "physics/bullet/joint_setup.h"
#include "physics/bullet/physics_world.h"
#include "physics/bullet/rigid.h"
#include "physics/gravity/gravity_fn.h"
#include "records/cooking_statistics.h"
#include "records/geometry_description.h"
#include "records/hull.h"
#include "records/marker_enumerations.h"
#include "records/membership_components.h"
#include "records/mesh_input.h"
#include "records/oriented_joint.h"
#include "records/physics_handles.h"
#include "records/physics_records.h"
#include "records/solver.h"
#include "records/solver_drawable.h"
#include "records/transform_records.h"
#include "scene/archetype_kinds.h"
#include "scene/components/name.h"
#include "scene/entity_state.h"
#include "scene/host/host.h"
#include "scene/membership.h"
#include "scene/text_forms.h"

#include <quorvel/host_interface.h>
#include <spdlog/spdlog.h>

#include <fmt/format.h>
#include <fmt/ostream.h>

#include <cstdio>

namespace Quorvel::BulletSystem {

namespace {

// Kept for the whole process, beyond shut-down: a backend is started once per process.
struct PhysicsShared {
    // Never set back, so a second init() is turned away even after destroy(); running alone says
    // whether there is something to shut down.
    bool started{false};
    bool running{false};
    spdlog::logger* logger{nullptr};
};

PhysicsShared& shared() {
    static PhysicsShared record;
    return record;
}

spdlog::logger& log() {
    return *Logging::get(QvLoggingName::kPhysicsSystem);
}

// The body of an entity, or null with the slot untouched.
PhysicsWorld* bodyOf(QvEntity entity, BodySlot** slot) {
    if (!QvRegistry.valid(entity))
        return nullptr;
    const auto* handle = QvRegistry.try_get<PhysicsBody>(entity);
    if (handle == nullptr || handle->world == nullptr)
        return nullptr;
    *slot = &handle->world->slot(handle->slot);
    // A slot outlives its body: after a release it stays in the world's array with a null body, so
    // a handle that names a slot is no proof of a body. Callers go by the returned world.
    return (*slot)->body ? handle->world : nullptr;
}

// bodyOf for the body queries, which say at debug level when there is none.
PhysicsWorld* queriedBody(QvEntity entity, BodySlot** slot) {
    PhysicsWorld* world = bodyOf(entity, slot);
    if (world == nullptr)
        log().debug("Rigid body {} had no PxRigidDynamic*", static_cast<std::uint32_t>(entity));
    return world;
}

// Runs as the PhysicsBody component is being destroyed, while its value can still be read. A
// handle without a world has nothing to release, and clearing the pointer keeps the same handle
// from releasing its slot twice.
void releaseBody(Ecs::Registry& registry, QvEntity entity) {
    PhysicsBody& handle = registry.get<PhysicsBody>(entity);
    if (handle.world != nullptr)
        handle.world->releaseBody(handle.slot);
    handle.world = nullptr;
}

template <class Handle> void releaseJoint(Ecs::Registry& registry, QvEntity entity) {
    Handle& handle = registry.get<Handle>(entity);
    if (handle.world != nullptr)
        handle.world->releaseJoint(handle.slot);
    handle.world = nullptr;
}

template <class Handle> void connectJointRelease() {
    QvRegistry.on_destroy<Handle>().template connect<&releaseJoint<Handle>>();
}

template <class Handle> void disconnectJointRelease() {
    QvRegistry.on_destroy<Handle>().template disconnect<&releaseJoint<Handle>>();
}

// Whether a joint's bodies take drives, as the drive push asks: kinematic when every body it has is static or
// kinematic; asleep when it has two bodies, both moving and both asleep, or a static one.
const BodySlot* slotOfBody(PhysicsWorld& world, const btRigidBody& body) {
    // The world body belongs to no slot, so it must be caught before its user index is taken for
    // one.
    if (&body == joint::worldBody())
        return nullptr;
    return &world.slot(std::uint32_t(body.getUserIndex()));
}

// Kinematic or asleep, from the two body slots found once.
bool jointIsStill(PhysicsWorld& world, const btTypedConstraint& joint) {
    const BodySlot* a = slotOfBody(world, joint.getRigidBodyA());
    const BodySlot* b = slotOfBody(world, joint.getRigidBodyB());
    auto still = [](const BodySlot* s) { return s == nullptr || !s->dynamic || s->kinematic; };
    // The world side counts as still here, so a kinematic body jointed to the world is still,
    // while a joint with the world on both sides falls through to the next test and gives false.
    if ((a != nullptr || b != nullptr) && still(a) && still(b))
        return true;
    if (a == nullptr || b == nullptr)
        return false;
    // From here both bodies exist and at least one is dynamic and not kinematic. A static partner
    // makes the joint still even if the other body is awake; a kinematic partner, tested next,
    // makes it count as moving even if the other sleeps.
    if (!a->dynamic || !b->dynamic)
        return true;
    if (a->kinematic || b->kinematic)
        return false;
    return !a->body->isActive() && !b->body->isActive();
}

QvCookingStatistics& statistics() {
    return QvGlobals->ctx().emplace<QvCookingStatistics>();
}

// Sums what was cooked since the last report, for all solvers together, and empties the list even
// when no host is there to be told. Two dishes of one piece each, at 1.5 and 2.25 ms, are reported
// as 2 dishes in 3.750000 ms.
void reportCooking() {
    auto& dishes = statistics().dishes;
    // Fetched at each report: a host installed or replaced after the last report must be the one told.
    Host::Interface* host = Host::getInterface();
    double milliseconds = 0.0;
    std::int32_t count = 0;
    for (const auto& [entity, dish] : dishes) {
        milliseconds += dish.milliseconds;
        count += dish.count;
        if (!dish.message.empty() && host != nullptr)
            host->message("Quorvel Chef: " + dish.message, QvLoggingLevel::kInfo);
    }
    if (count > 0 && host != nullptr) {
        char total[64];
        std::snprintf(total, sizeof total, "%f", milliseconds);
        host->message(fmt::format("Quorvel Chef: {} dishes cooked in {} ms, bon appetit", count, total),
                      QvLoggingLevel::kInfo);
    }
    dishes.clear();
}

void _onNewScene(QvEntity solver) {
    const Stopwatch stopwatch;
    auto& scene = QvRegistry.get_or_emplace<PhysicsScene>(solver);
    // Cluster states name slots of the old world, so they go before it.
    cluster::clearComponents(solver);
    // Everything the old world made goes with it, and its members' handles are emptied.
    scene.world.reset();
    const auto& settings = QvRegistry.get<QvSolverComponent>(solver);
    const auto* drawable = QvRegistry.try_get<QvSolverDrawableComponent>(solver);
    WorldSettings world;
    world.solver = solver;
    world.separatingAxis = settings.collisionDetectionType == 0 && !settings.enableGPU;
    world.enhancedFriction = settings.enableEnhancedFriction;
    world.recordContacts = drawable != nullptr && drawable->drawContacts;
    // 0.2 of a tolerance speed of 981 cm/s, in metres per second.
    world.bounceThreshold = float(0.2 * 981.0 * kMetresPerUnit) * settings.bounceThresholdVelocity;
    scene.world.reset(new PhysicsWorld(world));
    // Goes up once per world built, so a number remembered from earlier shows that the world
    // behind it has been replaced.
    ++scene.generation;
    reportCooking();
    if (auto* telemetry = QvGlobals->ctx().find<QvTelemetry>())
        telemetry->sceneSetup.update(stopwatch.ms());
}

std::string nameOf(QvEntity entity) {
    const auto* name = QvRegistry.try_get<QvNameComponent>(entity);
    return name ? name->value : std::string{};
}

} // namespace

void init() {
    PhysicsShared& record = shared();
    record.logger = Logging::get(QvLoggingName::kPhysicsSystem);
    if (record.started) {
        log().warn("PhysX: Stop! Something is not right with Quorvel, application restart is required.");
        return;
    }
    record.started = true;
    record.running = true;
    statistics();
    installWorldCallbacks();
    QvRegistry.on_destroy<PhysicsBody>().connect<&releaseBody>();
    connectJointRelease<PhysicsD6Joint>();
    connectJointRelease<PhysicsAnimatedJoint>();
    connectJointRelease<PhysicsFixedJoint>();
    connectJointRelease<PhysicsDistanceJoint>();
}

void destroy() {
    PhysicsShared& record = shared();
    if (!record.running)
        return;
    record.running = false;
    // Gravity jobs own worlds of their own, which step with the callbacks removed below.
    QvGravityFn::releaseAll();
    // From here on a destroyed handle releases nothing; what is left in a world is freed with the
    // world, which owns it.
    QvRegistry.on_destroy<PhysicsBody>().disconnect<&releaseBody>();
    disconnectJointRelease<PhysicsD6Joint>();
    disconnectJointRelease<PhysicsAnimatedJoint>();
    disconnectJointRelease<PhysicsFixedJoint>();
    disconnectJointRelease<PhysicsDistanceJoint>();
    removeWorldCallbacks();
}

spdlog::logger* logger() {
    return shared().logger;
}

void scenePostConstructor(QvEntity solver) {
    QvRegistry.emplace<PhysicsScene>(solver);
}

void groupPostConstructor(QvEntity) {}

void rigidPostConstructor(QvEntity marker) {
    QvRegistry.emplace<PhysicsBody>(marker);
    QvRegistry.emplace<PhysicsD6Joint>(marker);
    QvRegistry.emplace<PhysicsAnimatedJoint>(marker);
    QvRegistry.emplace<ConvexMeshes>(marker);
}

void environmentPostConstructor(QvEntity environment) {
    QvRegistry.emplace<PhysicsBody>(environment);
    QvRegistry.emplace<TriangleMesh>(environment);
}

void postConstructor(QvEntity note) {
    if (Archetypes::isarchetype(note, kNote))
        QvRegistry.emplace<PhysicsD6Joint>(note);
}

void distanceConstraintPostConstructor(QvEntity entity) {
    QvRegistry.emplace<PhysicsDistanceJoint>(entity);
}

void fixedConstraintPostConstructor(QvEntity entity) {
    QvRegistry.emplace<PhysicsFixedJoint>(entity);
}

void pinConstraintPostConstructor(QvEntity entity) {
    QvRegistry.emplace<PhysicsD6Joint>(entity);
    QvRegistry.emplace<PhysicsBody>(entity);
}

// A marker that feeds solver A first and B second is elsewhere for B but not for A. Without a
// valid first solver no other world has a claim, so the answer is false.
bool bodyBelongsElsewhere(QvEntity marker, QvEntity solver) {
    const QvEntity first = Scene::getScene(marker);
    return first != solver && Scene::valid(first);
}

void reset(QvEntity solver) {
    std::vector<QvEntity> members = Scene::findMembers(solver, kAny, false);
    // A body lives in one world, and its matrix is read from the first solver the marker feeds: the others
    // simulate without it rather than take it over.
    std::erase_if(members, [solver](QvEntity member) {
        if (!Archetypes::isarchetype(member, kMarker) || !bodyBelongsElsewhere(member, solver))
            return false;
        log().warn("{} has its body in {}, the first solver it feeds; {} simulates without it", nameOf(member),
                   nameOf(Scene::getScene(member)), nameOf(solver));
        return true;
    });
    rebuild(solver, members);
}

// Takes the members as given, without the filtering reset() does, so a direct caller must leave
// out markers whose body belongs to another solver.
void rebuild(QvEntity solver, const std::vector<QvEntity>& members) {
    _onNewScene(solver);
    // Bodies come before joints because a Bullet constraint is made on existing rigid bodies, and
    // the statistics come last so that they count both.
    rigid::initDynamicComponents(solver, members);
    rigid::initStaticComponents(solver, members);
    rigid::initFloor(solver);
    cluster::initComponents(solver, members);
    joint::initJointComponents(solver, members);
    joint::initMarkers(solver, members);
    gatherStatistics(solver);
}

void stepScene(QvEntity solver, double h) {
    if (PhysicsWorld* world = worldOf(solver))
        stepWorld(*world, h);
}

// Empties the contact lists of the whole registry, not just those of this world, so contacts have
// to be read before any world takes its next step.
void stepWorld(PhysicsWorld& world, double h) {
    // Capacity stays, so the lists stop allocating once they have seen their largest substep.
    if (auto* lists = QvRegistry.findStorage<QvContactPointList>())
        for (std::size_t i = 0; i < lists->size(); ++i)
            lists->valueAt(i).clear();
    world.step(float(h));
}

void setGravity(QvEntity solver, const Math::Vector3<double>& gravity) {
    if (PhysicsWorld* world = worldOf(solver))
        world->setGravity(toBtVector3(gravity));
}

void setDamping(QvEntity entity, float linear, float angular) {
    BodySlot* slot = nullptr;
    if (bodyOf(entity, &slot) != nullptr) {
        // Negative values are raised to zero because the damping law divides by 1 + h c: with h =
        // 0.01, c = 2 gives a factor of 1 / 1.02, while c = -100 would divide by zero.
        slot->linearDamping = std::max(linear, 0.0f);
        slot->angularDamping = std::max(angular, 0.0f);
    }
}

// Fills three lists side by side, one entry in each per hull made, so an index means the same hull
// in all three. A piece that fails leaves no gap: of three pieces with the second unusable, entry
// 1 comes from the third piece, while the dish still counts 3.
void cookConvexMeshComponents(QvEntity marker) {
    const std::string name = nameOf(marker);
    auto& meshes = QvRegistry.get<ConvexMeshes>(marker);
    auto& drawables = QvRegistry.get_or_emplace<QvConvexMeshList>(marker);
    auto& hulls = QvRegistry.get_or_emplace<QvHullList>(marker);
    // Emptied before the pieces are looked up, so a marker without a mesh list ends with no hulls
    // rather than those of its last cook.
    meshes.clear();
    drawables.clear();
    hulls.clear();
    const QvGeometryDescriptionComponent description = QvRegistry.get<QvGeometryDescriptionComponent>(marker);
    Dish& dish = statistics().dishes[marker];
    dish.count = 0;
    dish.name = name;
    const auto* pieces = QvRegistry.try_get<QvMeshList>(marker);
    if (pieces == nullptr)
        return;
    for (const QvMeshComponent& piece : *pieces) {
        const Stopwatch stopwatch;
        ++dish.count;
        if (piece.vertices.size() < 3) {
            dish.message = "Uh oh, '" + name + "' has less than 3 points!";
        } else {
            bool compute = true;
            if (!description.cookInputGeometry) {
                // A stored cook is used only when it is whole, with one plane per polygon: a box
                // needs 6 sizes and 6 planes, and with 5 planes it is cooked afresh.
                const bool stored = !storedConvexIndices(piece).empty() && !storedPolygonSizes(piece).empty() &&
                                    storedPlanes(piece).size() == storedPolygonSizes(piece).size();
                if (stored) {
                    log().debug("Creating convex mesh from previous cook for {}", fmt::streamed(marker));
                    compute = false;
                } else if (description.type == std::int16_t(QvGeometryType::kConvexHull)) {
                    log().warn("No valid convex mesh data to load, cooking now... {}", fmt::streamed(marker));
                }
            }
            const bool hard = meshPieceIsHard(piece);
            if (auto hull = geometry::createConvexMesh(description, piece, compute)) {
                meshes.push_back({hull, hard});
                drawables.push_back(geometry::convexMeshToComponent(*hull, hard));
                hulls.push_back(convexMeshToHull(*hull));
            } else {
                dish.message = "Uh oh, I was unable to cook '" + name + "'";
            }
        }
        if (!dish.message.empty())
            log().error(dish.message);
        dish.milliseconds = stopwatch.ms();
    }
}

void cookTriangleMeshComponent(QvEntity environment) {
    const std::string name = nameOf(environment);
    const Math::Vector3<double> scale = QvRegistry.get<QvScaleComponent>(environment).value;
    const auto& mesh = QvRegistry.get<QvMeshComponent>(environment);
    Dish& dish = statistics().dishes[environment];
    const Stopwatch stopwatch;
    dish.name = name;
    if (mesh.vertices.size() < 3) {
        dish.message = fmt::format("Uh oh, {} only has {} points", name, mesh.vertices.size());
    } else {
        auto& handle = QvRegistry.get_or_emplace<TriangleMesh>(environment);
        // The previous mesh goes now unless a world still uses it; that world lets go at its rebuild.
        handle.mesh = geometry::createTriangleMesh(mesh, scale);
        // A failed cook has already overwritten the handle, so the environment is left without a
        // mesh and not with its earlier one.
        if (!handle.mesh)
            dish.message = fmt::format("Uh oh, I was unable to cook '{}'", name);
    }
    dish.count = 1;
    dish.milliseconds = stopwatch.ms();
}

QvRaycastHit raycast(QvEntity solver, const Math::Vector3<double>& origin, const Math::Vector3<double>& direction,
                     float maxDistance) {
    PhysicsWorld* world = worldOf(solver);
    if (world == nullptr)
        return {};
    // Origin and distance are lengths and shrink by kMetresPerUnit, so 250 cm becomes 2.5 m; the
    // direction carries no length and is only rounded.
    return world->raycast(toBtVector3(origin * kMetresPerUnit), toBtVector3(direction),
                          float(double(maxDistance) * kMetresPerUnit));
}

Math::Matrix4<double> getMatrix(QvEntity entity) {
    BodySlot* slot = nullptr;
    PhysicsWorld* world = queriedBody(entity, &slot);
    if (world == nullptr)
        return {};
    Math::Matrix4<double> matrix = toQvMatrix(world->actorPose(*slot));
    // Only the translation column is scaled back, 0.25 m to 25 cm, since a rotation has no unit.
    // The column's last element must stay 1 for the matrix to remain affine.
    matrix[3] = {matrix.translation() * kUnitsPerMetre, 1.0};
    return matrix;
}

double getMass(QvEntity entity) {
    BodySlot* slot = nullptr;
    // queriedBody() runs first and fills slot, so slot is read only when a body was found; the two
    // queries below rely on the same order.
    return queriedBody(entity, &slot) ? slot->mass : 0.0;
}

Math::Vector3<double> getCenterOfMass(QvEntity entity) {
    BodySlot* slot = nullptr;
    return queriedBody(entity, &slot) ? slot->centerOfMass : Math::Vector3<double>{};
}

Math::Vector3<double> getAngularMass(QvEntity entity) {
    BodySlot* slot = nullptr;
    return queriedBody(entity, &slot) ? slot->angularMass : Math::Vector3<double>{};
}

// Static bodies count as kinematic too, and so does an entity without a body. It asks bodyOf()
// rather than queriedBody(), so a missing body is not logged.
bool isKinematic(QvEntity entity) {
    BodySlot* slot = nullptr;
    if (bodyOf(entity, &slot) == nullptr)
        return true;
    return slot->kinematic || !slot->dynamic;
}

bool isSameScene(QvEntity a, QvEntity b) {
    return QvRegistry.get<QvSceneComponent>(a).entity == QvRegistry.get<QvSceneComponent>(b).entity;
}

void gatherStatistics(QvEntity solver) {
    PhysicsWorld* world = worldOf(solver);
    auto* telemetry = QvGlobals->ctx().find<QvTelemetry>();
    if (world == nullptr || telemetry == nullptr)
        return;
    // Counts the solvers whose world exists at the moment; a PhysicsScene component can be there
    // without one.
    std::int32_t scenes = 0;
    if (auto* worlds = QvRegistry.findStorage<PhysicsScene>())
        for (std::size_t i = 0; i < worlds->size(); ++i)
            scenes += worlds->valueAt(i).world != nullptr;
    telemetry->rigidCount.update(world->dynamicCount() + world->staticCount());
    telemetry->constraintCount.update(world->constraintCount());
    telemetry->sceneCount.update(scenes);
}

bool updateDrive(QvEntity entity, const QvDriveComponent& drive, const Math::Matrix4<double>* parent, float scale) {
    const auto* handle = QvRegistry.valid(entity) ? QvRegistry.try_get<PhysicsD6Joint>(entity) : nullptr;
    return updateDrive(entity, handle, QvRegistry.try_get<_OrientedJointComponent>(entity), drive, parent, scale);
}

// Pushes a drive's settings and then its target pose into the entity's joint. False means the
// drive was not taken: there is no handle, or the joint is still and may be tried again once its
// bodies move. True means nothing is left to do, which includes an entity without a joint.
bool updateDrive(QvEntity entity, const PhysicsD6Joint* handle, const _OrientedJointComponent* oriented,
                 const QvDriveComponent& drive, const Math::Matrix4<double>* parent, float scale) {
    if (handle == nullptr) {
        log().error("PhysXSystem::updateDrive() failed, possibly start-state not computed: {}", fmt::streamed(entity));
        return false;
    }
    D6Joint* d6 = joint::d6Of(*handle);
    // A marker without a joint has no drive to take, now or later in the frame.
    if (d6 == nullptr)
        return true;
    if (jointIsStill(*handle->world, *d6))
        return false;
    // Set before the test below, so a drive whose values have all dropped to zero still reaches
    // the joint; only its target pose is skipped then.
    joint::setDrive(*d6, drive, 1.0f);
    if (!(drive.linearStiffness > 0.0f) && !(drive.linearDamping > 0.0f) && !(drive.angularStiffness > 0.0f) &&
        !(drive.angularDamping > 0.0f))
        return true;
    if (oriented == nullptr)
        return true;
    const Math::Matrix4<double>* relativeTo = drive.worldspace ? parent : nullptr;
    // Built from the three columns it keeps and its scaled translation: a whole matrix copied and then patched
    // becomes a string move, slower than these few moves for a matrix this small.
    const Math::Matrix4<double> target(drive.target[0], drive.target[1], drive.target[2],
                                       {drive.target.translation() * double(scale), 1.0});
    // The products straight into their results, in the same order, rather than through copies of the joint frame.
    const Math::Matrix4<double>& frameInverse = oriented->parentFrameInverse;
    const Math::Matrix4<double> pose = [&] {
        if (relativeTo == nullptr)
            return frameInverse * target;
        Math::Matrix4<double> relative = Math::invert(*parent);
        // Scaling the inverse's translation gives the inverse of a parent whose position is
        // scaled, which matches the scaled target. Unrotated, with scale 2, a parent at x = 10 and
        // a target at x = 12 give -20 + 24 = 4, twice their distance.
        relative[3] = {relative.translation() * double(scale), 1.0};
        return frameInverse * relative * target;
    }();
    // The frames are composed in physical centimetres and brought to metres once, here; toBtPose()
    // also strips any scale left in the product's axes.
    const btTransform made = toBtPose(pose * oriented->childFrame, kMetresPerUnit);
    d6->setDrivePosition(made);
    return true;
}

} // namespace Quorvel::BulletSystem
