/*
 * Looks up a solver's Bullet world through its PhysicsScene record and answers read-only questions
 * about it, with an empty answer when there is no world. The overlap query cooks a temporary
 * convex hull from world points and runs one contact test with a collector that filters and
 * gathers the bodies it touches. The bounds query merges the boxes of the dynamic bodies. Both
 * text reports share one count over the registry's storages and then add per-world figures.
 * Positions come in and go out in physical units and are converted to metres only around the
 * Bullet calls.
 */
#include "physics/bullet/scene_queries.h"

#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "physics/bullet/bullet_system.h"
#include "physics/bullet/finite_checks.h"
#include "physics/bullet/physics_world.h"
#include "physics/bullet/read_back.h"
#include "records/physics_handles.h"
#include "scene/components/name.h"

#include <spdlog/spdlog.h>

#include <fmt/format.h>

#include <algorithm>
#include <memory>

namespace Quorvel::BulletSystem {

namespace {

spdlog::logger& log() {
    return *Logging::get(QvLoggingName::kPhysicsSystem);
}

// Null for an invalid entity, one without a PhysicsScene record, or a record whose world is empty.
// The pointer is borrowed from the record, so it must not be kept beyond it.
PhysicsWorld* worldOf(QvEntity solver) {
    if (!QvRegistry.valid(solver))
        return nullptr;
    auto* scene = QvRegistry.try_get<PhysicsScene>(solver);
    return scene ? scene->world.get() : nullptr;
}

// Only what moves: dynamic and kinematic bodies, each once, in the order Bullet reports them.
class OverlapCollector final : public btCollisionWorld::ContactResultCallback {
public:
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // Bullet flags a body of zero mass as static, and a kinematic body may carry that flag as
        // well, so the kinematic test has to let it back in. The base class test still applies the
        // group and mask filter.
        return (!object->isStaticObject() || object->isKinematicObject()) &&
               ContactResultCallback::needsCollision(proxy);
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        // Bullet reports pairs closer than their margins too; only touching ones overlap.
        if (point.getDistance() > 0)
            return 0;
        // The queried volume can be on either side of the pair, so the other body is found by
        // comparing pointers.
        const btCollisionObject* other =
            a->getCollisionObject() == query ? b->getCollisionObject() : a->getCollisionObject();
        const QvEntity entity = UserDataToEntity(other->getUserPointer());
        // A body touching at several points arrives here once per point; the search keeps its
        // first entry only.
        if (std::find(entities.begin(), entities.end(), entity) == entities.end())
            entities.push_back(entity);
        return 0;
    }

    // Must be set before the contact test, or addSingleResult cannot tell the volume from the body
    // it touches.
    const btCollisionObject* query{nullptr};
    std::vector<QvEntity> entities;
};

struct Counts {
    int scenes{0};
    int shapes{0};
    int materials{0};
    int triangleMeshes{0};
    int convexMeshes{0};
};

// Totals over every world and mesh record in the registry, not one solver's. Records with a null
// world or mesh count nothing: an entity with three convex entries, one of them null, adds 2.
Counts countAll() {
    Counts counts;
    if (const auto* worlds = QvRegistry.findStorage<PhysicsScene>())
        for (std::size_t i = 0; i < worlds->size(); ++i)
            if (const PhysicsWorld* world = worlds->valueAt(i).world.get()) {
                ++counts.scenes;
                counts.shapes += world->shapeCount();
                counts.materials += world->materialCount();
            }
    if (const auto* meshes = QvRegistry.findStorage<TriangleMesh>())
        for (std::size_t i = 0; i < meshes->size(); ++i)
            counts.triangleMeshes += meshes->valueAt(i).mesh != nullptr;
    if (const auto* hulls = QvRegistry.findStorage<ConvexMeshes>())
        for (std::size_t i = 0; i < hulls->size(); ++i)
            for (const ConvexMesh& mesh : hulls->valueAt(i))
                counts.convexMeshes += mesh.mesh != nullptr;
    return counts;
}

std::string nameOf(QvEntity entity) {
    const auto* name = QvRegistry.valid(entity) ? QvRegistry.try_get<QvNameComponent>(entity) : nullptr;
    return name ? name->value : std::string{};
}

} // namespace

std::vector<QvEntity> overlap(QvEntity solver, const std::vector<Math::Vector3<double>>& points) {
    PhysicsWorld* world = worldOf(solver);
    // Fewer than four points cannot enclose a volume.
    if (world == nullptr || points.size() < 4)
        return {};
    std::vector<btVector3> metres;
    metres.reserve(points.size());
    for (const Math::Vector3<double>& p : points) {
        // One non-finite point rejects the whole query, before it can reach the cooking or
        // Bullet's bounds.
        if (!isFinite(p))
            return {};
        metres.push_back(toBtVector3(p * kMetresPerUnit));
    }
    ConvexMeshDesc desc;
    // The description only points into metres, which therefore has to stay alive and unresized
    // until the cooking is done.
    desc.points = metres.data();
    desc.pointCount = std::uint32_t(metres.size());
    CookingResult result = CookingResult::kFailure;
    const std::shared_ptr<const CookedHull> hull = cookConvexMesh(desc, &result);
    if (!hull) {
        log().debug("overlap(): Could not cook hull, result {}", int(result));
        return {};
    }
    btConvexHullShape shape;
    // Passing false skips the bounds update per point; recalcLocalAabb then does it once. Without
    // that call the broadphase would search with a stale box.
    for (const btVector3& v : hull->vertices)
        shape.addPoint(v, false);
    shape.recalcLocalAabb();
    // Bullet's default margin of 0.04 m would swell the hull and report bodies that are merely
    // near it; this leaves 0.1 mm.
    shape.setMargin(0.0001f);
    btCollisionObject object;
    object.setCollisionShape(&shape);
    // The points are already world positions, so the object adds no transform of its own.
    object.setWorldTransform(btTransform::getIdentity());
    OverlapCollector collector;
    collector.query = &object;
    world->dynamics().contactTest(&object, collector);
    return collector.entities;
}

QvBoundingBox getSceneBounds(QvEntity solver, bool* failed) {
    // Failure is set first, so each early return reports it, and it is cleared only once a valid
    // box exists. The pointer may be null.
    if (failed != nullptr)
        *failed = true;
    PhysicsWorld* world = worldOf(solver);
    if (world == nullptr || world->dynamicCount() == 0)
        return {};
    // Bullet's own empty bounds are the largest float; these are PhysX's, which callers may compare against.
    constexpr btScalar kEmpty = 8.5070587e37f;
    // Starts inside out, so the first body's box replaces both corners. Bodies spanning x from 0
    // to 1 and from 3 to 4 then give 0 to 4.
    btVector3 min(kEmpty, kEmpty, kEmpty), max(-kEmpty, -kEmpty, -kEmpty);
    for (const BodySlot& slot : world->slots()) {
        // An empty slot keeps a null body, and static bodies such as the floor would stretch the
        // box.
        if (slot.body == nullptr || !slot.dynamic)
            continue;
        btVector3 lo, hi;
        bodyBounds(slot, 1.01f, lo, hi);
        min.setMin(lo);
        max.setMax(hi);
    }
    // Still inside out: no slot contributed a box. Testing x is enough, since the three axes are
    // updated together.
    if (min.x() > max.x())
        return {};
    if (failed != nullptr)
        *failed = false;
    return {toQvPoint(min) * kUnitsPerMetre, toQvPoint(max) * kUnitsPerMetre};
}

void reportStatistics(QvEntity solver) {
    PhysicsWorld* world = worldOf(solver);
    if (world == nullptr || world->dynamicCount() + world->staticCount() == 0)
        return;
    const std::string name = QvRegistry.valid(solver) ? nameOf(solver) : "<None>";
    const std::string rule = "|--------------------------------------------------------------\n";
    std::string text = "\n.--------------------------------------------------------------\n| " + name +
                       "                                          \n" + rule +
                       "| Id         | Scene                     | Name                \n"
                       "|------------|---------------------------|---------------------\n";
    // Static and dynamic bodies are both listed; empty slots are skipped.
    for (const BodySlot& slot : world->slots())
        if (slot.body != nullptr)
            text += fmt::format("| {:<10} | {:<25} | {}\n", static_cast<std::uint32_t>(slot.entity), name,
                                nameOf(slot.entity));
    text += rule + "| Scene Statistics\n" + rule;
    text += fmt::format("| Number of dynamic actors: {}\n| Number of static actors: {}\n| Number of constraints: {}\n"
                        "| Number of articulations: 0\n",
                        world->dynamicCount(), world->staticCount(), world->constraintCount());
    // The figures above belong to this solver's world, those below to all worlds together.
    const Counts counts = countAll();
    text += rule + "| Global Statistics\n" + rule;
    text += fmt::format("| Number of scenes: {}\n| Number of shapes: {}\n| Number of materials: {}\n"
                        "| Number of triangle meshes: {}\n| Number of convex meshes: {}\n",
                        counts.scenes, counts.shapes, counts.materials, counts.triangleMeshes, counts.convexMeshes);
    text += "`----------------------------------------------------------------  ";
    // Passed as a plain message rather than a format string, so braces in a scene name are printed
    // as they are.
    log().debug(text);
}

std::string peek() {
    const Counts counts = countAll();
    std::string text = fmt::format("Quorvel Peek Solver\n- Number of scenes: {}\n- Number of shapes: {}\n"
                                   "- Number of materials: {}\n- Number of convex meshes: {}",
                                   counts.scenes, counts.shapes, counts.materials, counts.convexMeshes);
    // Worlds are skipped here under the same null test as in countAll, so the number of blocks
    // matches the scene count above.
    if (const auto* worlds = QvRegistry.findStorage<PhysicsScene>())
        for (const QvEntity solver : *worlds)
            if (const PhysicsWorld* world = worlds->get(solver).world.get())
                text += fmt::format("\n- scene[{}]\n  - Number of dynamic actors: {}\n  - Number of static actors: {}\n"
                                    "  - Number of constraints: {}",
                                    static_cast<std::uint32_t>(solver), world->dynamicCount(), world->staticCount(),
                                    world->constraintCount());
    return text;
}

} // namespace Quorvel::BulletSystem
