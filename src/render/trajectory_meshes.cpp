// The paths the centres of mass of a solver's bodies travelled over the frames simulated so far (1 to the current
// frame), one world-space line mesh per body in the trajectory slot of its solid slot component. Read from the
// packed payloads directly, without unpacking each frame; rebuilt whenever trajectories are drawn. At frame 0 the
// bodies' trajectories are emptied.
#include "render/renderer3d.h"

#include "foundation/registry/globals.h"
#include "records/mesh_slot_records.h"
#include "records/packed_buffer.h"
#include "records/payload_records.h"
#include "render/mesh_slots.h"

#include <quorvel/body_records.h>
#include <quorvel/math/matrix.h>

#include <algorithm>
#include <cstdint>
#include <functional>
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

} // namespace

void updateTrajectoryMeshes(QvEntity, const QvSimulationBufferComponent& buffer) {
    const std::uint64_t current = buffer.currentIndex;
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

} // namespace Quorvel::Renderer3D
