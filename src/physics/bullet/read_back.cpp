#include "physics/bullet/read_back.h"
#include "physics/bullet/bullet_system.h"
#include "physics/bullet/cluster_step.h"
#include "physics/bullet/finite_checks.h"

#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "physics/cluster_sampling.h"
#include "records/mesh_input.h"
#include "records/packed_buffer.h"
#include "records/physics_handles.h"
#include "records/physics_records.h"
#include "records/solver.h"
#include "records/solver_frame_state.h"
#include "samples/packing.h"
#include "samples/sampler.h"
#include "scene/entity_state.h"
#include "scene/text_forms.h"

#include <fmt/ostream.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Quorvel {

namespace {

spdlog::logger& log() {
    return *Logging::get(QvLoggingName::kPhysicsSystem);
}

constexpr float kBoundsInflation = 1.01f;
// Made at compile time: copying it costs no loop per record written.
constexpr Math::Matrix4<double> kIdentity{};

// The collision object of an entity's body in this world: the floor's for the solver.
const btCollisionObject* objectIn(PhysicsWorld& world, QvEntity entity) {
    if (entity == world.solver())
        return world.floorSlot() == PhysicsWorld::kNoSlot ? nullptr : world.slot(world.floorSlot()).body;
    if (!QvRegistry.valid(entity))
        return nullptr;
    const std::uint32_t slot = slotIn(world, entity);
    return slot == PhysicsWorld::kNoSlot ? nullptr : world.slot(slot).body;
}

// Scene units per metre of the bounds a record keeps.
double boundsUnits(double sceneScale) {
    return sceneScale != 1.0 ? kUnitsPerMetre / sceneScale : kUnitsPerMetre;
}

// The record's extras: the body's inflated bounds, minimum then maximum, in scene units.
void writeBounds(const BodySlot& slot, double units, QvTransformComponent& record) {
    btVector3 min, max;
    bodyBounds(slot, kBoundsInflation, min, max);
    for (int axis = 0; axis < 3; ++axis) {
        record.motionExtras[std::size_t(axis)] = float(double(min[axis]) * units);
        record.motionExtras[std::size_t(axis) + 3] = float(double(max[axis]) * units);
    }
}

// isFinite for a pose made of two rotations, read off its elements instead of its quaternion: such a basis has no
// element beyond a few in size, so the quaternion cannot overflow, every branch of its conversion takes the root of
// at least 1, and every element enters it, so it is finite exactly when all elements are.
bool finiteBasis(const btTransform& t) {
    const btMatrix3x3& b = t.getBasis();
    const btVector3& o = t.getOrigin();
    return std::isfinite(b[0].x()) && std::isfinite(b[0].y()) && std::isfinite(b[0].z()) && std::isfinite(b[1].x()) &&
           std::isfinite(b[1].y()) && std::isfinite(b[1].z()) && std::isfinite(b[2].x()) && std::isfinite(b[2].y()) &&
           std::isfinite(b[2].z()) && std::isfinite(o.x()) && std::isfinite(o.y()) && std::isfinite(o.z());
}

} // namespace

void recordRestingContacts(const PhysicsWorld& world, QvSimulationSample& sample) {
    sample.restingContacts.clear();
    thread_local std::vector<CarriedPoint> points;
    points.clear();
    world.gatherContacts(points);
    for (const CarriedPoint& point : points) {
        const QvEntity a = UserDataToEntity(point.a->getUserPointer());
        const QvEntity b = UserDataToEntity(point.b->getUserPointer());
        if (!QvRegistry.valid(a) || !QvRegistry.valid(b))
            continue;
        const auto other = static_cast<std::uint32_t>(b);
        QvContactPointInfo first;
        first.position = toQvPoint(point.localA);
        first.normal = toQvVector(point.normal);
        first.impulse = {double(point.impulse), double(point.lateral1), double(point.lateral2)};
        first.reserved = std::uint16_t(other & 0xffffu);
        QvContactPointInfo second;
        second.position = toQvPoint(point.localB);
        second.reserved = std::uint16_t(other >> 16);
        auto& list = sample.restingContacts[a];
        list.push_back(first);
        list.push_back(second);
    }
}

std::vector<CarriedPoint> restingContactsOf(PhysicsWorld& world, const QvSimulationSample& sample) {
    std::vector<QvEntity> keys;
    keys.reserve(sample.restingContacts.size());
    for (const auto& entry : sample.restingContacts)
        keys.push_back(entry.first);
    std::sort(keys.begin(), keys.end());
    std::vector<CarriedPoint> points;
    for (const QvEntity key : keys) {
        const btCollisionObject* a = objectIn(world, key);
        const std::vector<QvContactPointInfo>& list = sample.restingContacts.at(key);
        if (a == nullptr)
            continue;
        for (std::size_t i = 0; i + 1 < list.size(); i += 2) {
            const QvContactPointInfo& first = list[i];
            const QvContactPointInfo& second = list[i + 1];
            const auto other = QvEntity{std::uint32_t(first.reserved) | std::uint32_t(second.reserved) << 16};
            const btCollisionObject* b = objectIn(world, other);
            if (b == nullptr)
                continue;
            points.push_back({a, b, toBtVector3(first.position), toBtVector3(second.position),
                              toBtVector3(first.normal), float(first.impulse[0]), float(first.impulse[1]),
                              float(first.impulse[2])});
        }
    }
    return points;
}

btTransform comPose(const BodySlot& slot, const Math::Matrix4<double>& matrix, double sceneScale) {
    return toBtPose(matrix, sceneScale * kMetresPerUnit) * slot.comInActor;
}

void placeBody(PhysicsWorld& world, std::uint32_t index, const QvTransformComponent& record, double sceneScale,
               bool velocities) {
    BodySlot& slot = world.slot(index);
    const btTransform pose = comPose(slot, record.matrix, sceneScale);
    if (!finiteBasis(pose)) {
        refuse(slot.entity, "a stored pose");
        return;
    }
    world.teleport(index, pose);
    if (!velocities || slot.kinematic)
        return;
    if (!isFinite(record.linearVelocity) || !isFinite(record.angularVelocity)) {
        refuse(slot.entity, "a stored velocity");
        return;
    }
    slot.body->setLinearVelocity(toBtVector3(record.linearVelocity * kMetresPerUnit));
    slot.body->setAngularVelocity(toBtVector3(record.angularVelocity));
}

void bodyBounds(const BodySlot& slot, float inflation, btVector3& min, btVector3& max) {
    const btRigidBody* body = slot.body;
    const btCollisionShape* shape = body->getCollisionShape();
    const btTransform& pose = body->getWorldTransform();
    auto tight = [](const btCollisionShape* child, const btTransform& t, btVector3& lo, btVector3& hi) {
        child->getAabb(t, lo, hi);
        // Hulls carry their margin outside; boxes and spheres keep theirs inside their dimensions.
        if (child->getShapeType() == CONVEX_HULL_SHAPE_PROXYTYPE) {
            const btVector3 margin(child->getMargin(), child->getMargin(), child->getMargin());
            lo += margin;
            hi -= margin;
        }
    };
    if (shape->isCompound()) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        min = btVector3(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
        max = -min;
        for (int i = 0; i < compound->getNumChildShapes(); ++i) {
            btVector3 lo, hi;
            tight(compound->getChildShape(i), pose * compound->getChildTransform(i), lo, hi);
            min.setMin(lo);
            max.setMax(hi);
        }
        if (compound->getNumChildShapes() == 0)
            min = max = pose.getOrigin();
    } else {
        tight(shape, pose, min, max);
    }
    const btVector3 centre = 0.5f * (min + max);
    const btVector3 half = 0.5f * (max - min) * inflation;
    min = centre - half;
    max = centre + half;
}

namespace BulletSystem {

QvStatus fetch(QvEntity solver, int frame) {
    auto& buffer = QvRegistry.get<QvSimulationBufferComponent>(solver);
    PhysicsWorld* world = worldOf(solver);
    if (world == nullptr) {
        log().error("PxScene is null, this is a bug: {}", fmt::streamed(solver));
        return kFailure;
    }
    if (frame < 0)
        return kFailure;
    const auto index = static_cast<std::uint64_t>(frame);
    auto& scratch = QvRegistry.get_or_emplace<QvSimulationFetchState>(solver);
    QvSimulationSample& sample = scratch.sample;
    // The frame starts as the recorded frame at its index (the last one when it is new), except where an abandoned
    // run left it (inactive: after the frame the buffer went back to), which is no part of this simulation's past:
    // there it goes on from the buffer's current frame, as a first run does.
    std::uint64_t from = index;
    if (buffer.state(index) == QvSampleState::kInactive && buffer.currentIndex < index)
        from = buffer.currentIndex;
    // Every contact list of the sample is empty, under the very keys of its transform table: a body recorded below
    // without contacts of its own then finds its list as it is to be, and it is not looked up.
    bool noContacts = false;
    const QvSimulationBufferComponent::PayloadRef basis = buffer.payload(from);
    if (!basis) {
        sample = QvSimulationSample{};
    } else {
        if (!scratch.stored)
            Packing::unpack(*basis, sample);
        else if (basis != scratch.stored)
            Packing::unpackOver(*basis, *scratch.stored, sample);
        sample.state = buffer.state(from);
        const auto& contacts = basis->contacts;
        noContacts =
            contacts && contacts->counts.empty() && basis->transforms && contacts->keys == basis->transforms->keys;
    }
    scratch.stored.reset();
    const double sceneScale = QvRegistry.get<QvSolverComponent>(solver).sceneScale;
    const double units = boundsUnits(sceneScale);
    scratch.recorded.clear();
    // The records given their bounds here, while their bodies are at hand, instead of in a second pass.
    std::size_t bounded = 0;
    // Every body is found before any is recorded; the records stay where they are until the bodies are put back.
    const auto* handles = QvRegistry.findStorage<PhysicsBody>();
    const auto* lists = QvRegistry.findStorage<QvContactPointList>();
    for (std::uint32_t i = 0; i < world->slots().size(); ++i) {
        const BodySlot& slot = world->slot(i);
        if (slot.body == nullptr || !slot.dynamic || !Scene::valid(slot.entity))
            continue;
        const auto found = sample.transforms.find(slot.entity);
        if (found == sample.transforms.end())
            continue;
        scratch.recorded.push_back({i, &found->second, handles != nullptr ? handles->try_get(slot.entity) : nullptr,
                                    lists != nullptr ? lists->try_get(slot.entity) : nullptr});
    }
    for (const QvRecordedBody& recorded : scratch.recorded) {
        const std::uint32_t i = recorded.slot;
        const BodySlot& slot = world->slot(i);
        // The record is written afresh in place, every field, as a new one assigned over it would be.
        QvTransformComponent& record = *recorded.record;
        record.matrix = toQvMatrix(world->actorPose(slot));
        Math::Vector3<double> translation = record.matrix.translation() * kUnitsPerMetre;
        if (sceneScale != 1.0)
            translation = translation / sceneScale;
        record.matrix[3] = {translation, 1.0};
        record.previousMatrix = kIdentity;
        record.linearVelocity = toQvVector(slot.body->getLinearVelocity()) * kUnitsPerMetre;
        record.angularVelocity = toQvVector(slot.body->getAngularVelocity());
        // The bounds fetchBounds would give the record: those of the body its handle names.
        if (const PhysicsBody* handle = recorded.handle;
            handle != nullptr && handle->world == world && handle->slot == i) {
            writeBounds(slot, units, record);
            ++bounded;
        } else {
            record.motionExtras.fill(0.0f);
        }
        const QvRigidStateComponent state{slot.body->getActivationState() == ISLAND_SLEEPING, slot.kinematic};
        sample.rigidStates.insert_or_assign(slot.entity, state);
        const QvContactPointList* list = recorded.contacts;
        if (!noContacts || (list != nullptr && !list->empty())) {
            auto& contacts = sample.contacts[slot.entity];
            if (list != nullptr)
                contacts = *list;
            else
                contacts.clear();
        }
        QvRegistry.emplace_or_replace<QvRigidStateComponent>(slot.entity, state);
    }
    // Cluster pieces are not in the transform table: their poses, broken masks and contacts go in here.
    cluster::writeToSample(solver, sample);
    // Every record was bounded above unless the table holds records of no body recorded here (each bounded record is
    // a distinct entity: its handle names its slot), or a cluster, whose read-back may have moved bodies since.
    if (bounded != sample.transforms.size() || !sample.clusterTransforms.empty())
        fetchBounds(solver, sample);
    recordRestingContacts(*world, sample);
    Sampler::insertSettled(buffer, sample, index);
    buffer.currentIndex = std::min<std::uint64_t>(index, buffer.size() - 1);
    scratch.stored = buffer.payload(index);
    // The world goes on from the frame as recorded (rounded as the sample keeps it), which is all a restore of
    // this frame will have.
    for (const QvRecordedBody& recorded : scratch.recorded)
        placeBody(*world, recorded.slot, *recorded.record, sceneScale, true);
    world->carryContacts(restingContactsOf(*world, sample));
    return kSuccess;
}

void fetchBounds(QvEntity solver, QvSimulationSample& sample) {
    const double units = boundsUnits(QvRegistry.get<QvSolverComponent>(solver).sceneScale);
    for (auto& [entity, record] : sample.transforms) {
        const auto* handle = QvRegistry.valid(entity) ? QvRegistry.try_get<PhysicsBody>(entity) : nullptr;
        if (handle == nullptr || handle->world == nullptr || handle->world->slot(handle->slot).body == nullptr) {
            record.motionExtras.fill(0.0f);
            continue;
        }
        writeBounds(handle->world->slot(handle->slot), units, record);
    }
}

void fetchBounds(QvEntity solver) {
    auto& buffer = QvRegistry.get<QvSimulationBufferComponent>(solver);
    Sampler::modify(buffer, buffer.currentIndex, [&](QvSimulationSample& sample) { fetchBounds(solver, sample); });
}

QvBoundingBox getWorldBounds(QvEntity marker) {
    const auto* handle = QvRegistry.valid(marker) ? QvRegistry.try_get<PhysicsBody>(marker) : nullptr;
    if (handle == nullptr || handle->world == nullptr || handle->world->slot(handle->slot).body == nullptr)
        return {};
    btVector3 min, max;
    bodyBounds(handle->world->slot(handle->slot), kBoundsInflation, min, max);
    return {toQvPoint(min) * kUnitsPerMetre, toQvPoint(max) * kUnitsPerMetre};
}

} // namespace BulletSystem

} // namespace Quorvel
