// The paths the centres of mass of a solver's bodies travelled over the frames simulated so far (1 to the current
// frame), one world-space line mesh per body in the trajectory slot of its solid slot component. Read from the
// packed payloads directly, without unpacking each frame; rebuilt when trajectories are drawn and what they were
// built from has changed. At frame 0 the bodies' trajectories are emptied.
#include "render/renderer3d.h"

#include "foundation/registry/globals.h"
#include "records/mesh_slot_records.h"
#include "records/packed_buffer.h"
#include "records/payload_records.h"
#include "records/render_records.h"
#include "render/mesh_slots.h"

#include <quorvel/body_records.h>
#include <quorvel/math/matrix.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Quorvel::Renderer3D {

namespace {

// A point placed by a compact pose: turned by the matrix of its unit quaternion, then moved by its translation, in
// double. The sums are those of the pose's matrix applied to the point, without the matrix being built.
Math::Vector3d posePoint(const QvPackedPose& pose, const Math::Vector3d& p) {
    const double x = pose.rotation[0], y = pose.rotation[1], z = pose.rotation[2], w = pose.rotation[3];
    const double xx = 1 - 2 * (y * y + z * z), xy = 2 * (x * y + z * w), xz = 2 * (x * z - y * w);
    const double yx = 2 * (x * y - z * w), yy = 1 - 2 * (x * x + z * z), yz = 2 * (y * z + x * w);
    const double zx = 2 * (x * z + y * w), zy = 2 * (y * z - x * w), zz = 1 - 2 * (x * x + y * y);
    return {xx * p[0] + yx * p[1] + zx * p[2] + double(pose.translation[0]),
            xy * p[0] + yy * p[1] + zy * p[2] + double(pose.translation[1]),
            xz * p[0] + yz * p[1] + zz * p[2] + double(pose.translation[2])};
}

// What a solver's trajectory meshes were last built from, so that drawing the same frames again (a second viewport,
// a paused scene redrawn) uploads nothing: an upload moves every mesh stored behind it in the shared arrays and
// sends the scene's geometry to the device again, and the paths cost a point per body and frame. The payloads of
// frames 0 to the current one are watched, not held: a frame simulated again frees the payload it replaced, and a
// payload made later at the same address does not pass for the freed one. Every body the frames list is kept with
// its centre of mass and the slot and vertex count its path went to.
struct TrajectorySource {
    struct Body {
        QvEntity body{QvNull};
        bool weighted{false};
        Math::Vector3d centre;
        std::int32_t slot{-1};
        std::uint32_t vertices{0};
    };
    std::vector<std::weak_ptr<const QvSimulationPayload>> payloads;
    // Whether the slots' entries were in a mesh table when the paths were built (none without a device).
    bool stored{false};
    std::vector<Body> bodies;
};

const QvRenderMeshTable* storedMeshes() {
    return QvGlobals->ctx().find<QvRenderMeshTable>();
}

// The body as the frames list it now.
TrajectorySource::Body bodyNow(QvEntity body, const QvRenderMeshTable* table) {
    TrajectorySource::Body now;
    now.body = body;
    if (!QvGlobals->valid(body))
        return now;
    if (const auto* rigid = QvGlobals->try_get<QvRigidComponent>(body)) {
        now.weighted = true;
        now.centre = rigid->centerOfMass;
    }
    if (const auto* slots = QvGlobals->try_get<SolidMeshIndexComponent>(body))
        now.slot = slots->trajectory;
    if (table != nullptr && now.slot >= 0 && std::size_t(now.slot) < table->entries.size())
        now.vertices = table->entries[std::size_t(now.slot)].vertexCount;
    return now;
}

bool sameBody(const TrajectorySource::Body& a, const TrajectorySource::Body& b) {
    return a.body == b.body && a.weighted == b.weighted && a.centre == b.centre && a.slot == b.slot &&
           a.vertices == b.vertices;
}

bool unchanged(const TrajectorySource& source, const QvSimulationBufferComponent& buffer, std::uint64_t current) {
    // One payload per frame from 0 to the current one: the count says which frame was current.
    if (source.payloads.size() != current + 1)
        return false;
    const QvRenderMeshTable* table = storedMeshes();
    if ((table != nullptr) != source.stored)
        return false;
    for (std::uint64_t k = 0; k <= current; ++k)
        if (buffer.payload(k) != source.payloads[k].lock())
            return false;
    for (const TrajectorySource::Body& body : source.bodies)
        if (!sameBody(body, bodyNow(body.body, table)))
            return false;
    return true;
}

// Remembers what the paths were just built from: every body of every distinct key list of the frames.
void remember(TrajectorySource& source, const QvSimulationBufferComponent& buffer, std::uint64_t current) {
    // Held while their key lists are read.
    std::vector<QvSimulationBufferComponent::PayloadRef> held;
    held.reserve(current + 1);
    for (std::uint64_t k = 0; k <= current; ++k)
        held.push_back(buffer.payload(k));
    source.payloads.assign(held.begin(), held.end());
    const QvRenderMeshTable* table = storedMeshes();
    source.stored = table != nullptr;
    source.bodies.clear();
    const QvKeyList* last = nullptr;
    for (const auto& payload : held) {
        const QvPackedTransforms* transforms = payload != nullptr ? payload->transforms.get() : nullptr;
        // Frames packed one by one each have a list of their own, though it lists the same bodies.
        if (transforms == nullptr || transforms->keys == nullptr || transforms->keys.get() == last ||
            (last != nullptr && *transforms->keys == *last))
            continue;
        last = transforms->keys.get();
        for (const QvEntity body : *last)
            source.bodies.push_back(bodyNow(body, table));
    }
}

// The debug stream discards what it is given, so the body's text form (its path in the scene) is not built for it.
void upload(QvEntity body, const VertexBufferData& data) {
    std::int32_t slot = QvGlobals->get_or_emplace<SolidMeshIndexComponent>(body).trajectory;
    Backend::updateMesh(slot, data, false);
    QvGlobals->get<SolidMeshIndexComponent>(body).trajectory = slot;
}

// The line list through a body's points, in order.
void joinPoints(VertexBufferData& data) {
    data.indices.clear();
    for (std::uint32_t i = 0; i + 1 < data.vertices.size(); ++i)
        data.indices.insert(data.indices.end(), {i, i + 1});
}

// The usual case: every frame lists the same bodies in ascending order, so each body's path is its own position in
// the frames in turn and nothing has to be regrouped. Each frame keeps its place in its full records, which are by
// ascending position.
void pathsOfSameKeys(const std::vector<const QvPackedTransforms*>& tables) {
    const QvKeyList& keys = *tables.front()->keys;
    std::vector<std::size_t> nextRecord(tables.size(), 0);
    VertexBufferData data;
    data.vertices.reserve(tables.size());
    data.indices.reserve(2 * tables.size());
    for (std::uint32_t i = 0; i < keys.size(); ++i) {
        const QvEntity body = keys[i];
        // A body without a rigid record has no centre of mass to follow.
        const QvRigidComponent* rigid = QvGlobals->valid(body) ? QvGlobals->try_get<QvRigidComponent>(body) : nullptr;
        data.vertices.clear();
        for (std::size_t s = 0; s < tables.size(); ++s) {
            const QvPackedTransforms& table = *tables[s];
            if (i >= table.poses.size())
                continue;
            std::size_t& j = nextRecord[s];
            const bool full = j < table.records.size() && table.records[j].first == i;
            const Math::Matrix4d* record = full ? &table.records[j++].second.matrix : nullptr;
            if (rigid == nullptr)
                continue;
            const Math::Vector3d position = record != nullptr ? record->transformPoint(rigid->centerOfMass)
                                                              : posePoint(table.poses[i], rigid->centerOfMass);
            data.vertices.push_back(Vertex{Math::Vector3f{position}});
        }
        if (data.vertices.empty())
            continue;
        joinPoints(data);
        upload(body, data);
    }
}

// One point of a body's path; `order` keeps the frames in sequence when the points are grouped by body.
struct PathPoint {
    QvEntity body;
    std::uint32_t order;
    Math::Vector3d position;
};

// Frames with differing key lists: every frame's points in one flat list, grouped by body afterwards. A map of
// growing paths would cost an allocation per body and per doubling, every frame trajectories are drawn.
void pathsOfMixedKeys(const std::vector<const QvPackedTransforms*>& tables) {
    std::vector<PathPoint> points;
    // Consecutive frames mostly share one key list; the bodies' rigid records are looked up again only when it
    // changes.
    const QvKeyList* rigidsOf = nullptr;
    std::vector<const QvRigidComponent*> rigids;
    for (std::size_t s = 0; s < tables.size(); ++s) {
        const QvPackedTransforms& table = *tables[s];
        const QvKeyList& keys = *table.keys;
        if (&keys != rigidsOf) {
            rigidsOf = &keys;
            rigids.clear();
            for (const QvEntity body : keys)
                rigids.push_back(QvGlobals->valid(body) ? QvGlobals->try_get<QvRigidComponent>(body) : nullptr);
            points.reserve(points.size() + keys.size() * (tables.size() - s));
        }
        std::size_t j = 0;
        for (std::uint32_t i = 0; i < keys.size() && i < table.poses.size(); ++i) {
            const bool full = j < table.records.size() && table.records[j].first == i;
            const Math::Matrix4d* record = full ? &table.records[j++].second.matrix : nullptr;
            if (const QvRigidComponent* rigid = rigids[i])
                points.push_back({keys[i], static_cast<std::uint32_t>(points.size()),
                                  record != nullptr ? record->transformPoint(rigid->centerOfMass)
                                                    : posePoint(table.poses[i], rigid->centerOfMass)});
        }
    }
    std::sort(points.begin(), points.end(), [](const PathPoint& a, const PathPoint& b) {
        return a.body != b.body ? std::less<QvEntity>{}(a.body, b.body) : a.order < b.order;
    });
    // One vertex buffer for every body in turn, which keeps its storage from one to the next.
    VertexBufferData data;
    for (std::size_t first = 0; first < points.size();) {
        const QvEntity body = points[first].body;
        std::size_t end = first;
        data.vertices.clear();
        for (; end < points.size() && points[end].body == body; ++end)
            data.vertices.push_back(Vertex{Math::Vector3f{points[end].position}});
        joinPoints(data);
        upload(body, data);
        first = end;
    }
}

void rebuild(const QvSimulationBufferComponent& buffer, std::uint64_t current) {
    if (current == 0) {
        const auto sample = buffer.at(0);
        for (const auto& [body, record] : sample->transforms)
            if (QvGlobals->valid(body))
                upload(body, {});
        return;
    }
    // The frames that hold bodies, in order; the payloads keep their tables alive while the paths are built.
    std::vector<QvSimulationBufferComponent::PayloadRef> payloads;
    std::vector<const QvPackedTransforms*> tables;
    payloads.reserve(current);
    tables.reserve(current);
    bool sameKeys = true;
    for (std::uint64_t k = 1; k <= current; ++k) {
        auto payload = buffer.payload(k);
        const QvPackedTransforms* table = payload != nullptr ? payload->transforms.get() : nullptr;
        if (table == nullptr || table->keys == nullptr || table->keys->empty())
            continue;
        // Frames packed one by one each have a list of their own, though it lists the same bodies.
        if (!tables.empty() && table->keys != tables.front()->keys && *table->keys != *tables.front()->keys)
            sameKeys = false;
        tables.push_back(table);
        payloads.push_back(std::move(payload));
    }
    if (tables.empty())
        return;
    const QvKeyList& keys = *tables.front()->keys;
    if (sameKeys && std::adjacent_find(keys.begin(), keys.end(), std::greater_equal<QvEntity>{}) == keys.end())
        pathsOfSameKeys(tables);
    else
        pathsOfMixedKeys(tables);
}

} // namespace

void updateTrajectoryMeshes(QvEntity solver, const QvSimulationBufferComponent& buffer) {
    // Past the last frame the last one repeats, as many times as the index is beyond it.
    const std::uint64_t current = buffer.currentIndex;
    // Without a solver to keep it on, nothing is remembered.
    if (!QvGlobals->valid(solver)) {
        rebuild(buffer, current);
        return;
    }
    auto& source = QvGlobals->get_or_emplace<TrajectorySource>(solver);
    if (unchanged(source, buffer, current))
        return;
    rebuild(buffer, current);
    auto& after = QvGlobals->get_or_emplace<TrajectorySource>(solver);
    remember(after, buffer, current);
}

} // namespace Quorvel::Renderer3D
