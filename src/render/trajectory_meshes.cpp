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

// The matrix of a compact pose: rotation from the unit quaternion, then the translation, in double.
Math::Matrix4d poseMatrix(const QvPackedPose& pose) {
    const double x = pose.rotation[0], y = pose.rotation[1], z = pose.rotation[2], w = pose.rotation[3];
    Math::Matrix4d m;
    m[0] = {1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0.0};
    m[1] = {2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0.0};
    m[2] = {2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y), 0.0};
    m[3] = {double(pose.translation[0]), double(pose.translation[1]), double(pose.translation[2]), 1.0};
    return m;
}

// The debug stream discards what it is given, so the body's text form (its path in the scene) is not built for it.
void upload(QvEntity body, const VertexBufferData& data) {
    std::int32_t slot = QvGlobals->get_or_emplace<SolidMeshIndexComponent>(body).trajectory;
    Backend::updateMesh(slot, data, false);
    QvGlobals->get<SolidMeshIndexComponent>(body).trajectory = slot;
}

// One point of a body's path; `order` keeps the frames in sequence when the points are grouped by body.
struct PathPoint {
    QvEntity body;
    std::uint32_t order;
    Math::Vector3d position;
};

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
    // Every frame's points in one flat list, grouped by body afterwards: a map of growing paths costs an allocation
    // per body and per doubling, every frame trajectories are drawn.
    std::vector<PathPoint> points;
    // Frames mostly share one key list; the bodies' rigid records are looked up again only when it changes.
    const QvKeyList* rigidsOf = nullptr;
    std::vector<const QvRigidComponent*> rigids;
    for (std::uint64_t k = 1; k <= current; ++k) {
        const auto payload = buffer.payload(k);
        const QvPackedTransforms* table = payload != nullptr ? payload->transforms.get() : nullptr;
        if (table == nullptr || table->keys == nullptr || table->keys->empty())
            continue;
        const QvKeyList& keys = *table->keys;
        if (&keys != rigidsOf) {
            rigidsOf = &keys;
            rigids.clear();
            for (const QvEntity body : keys)
                rigids.push_back(QvGlobals->valid(body) ? QvGlobals->try_get<QvRigidComponent>(body) : nullptr);
            points.reserve(points.size() + keys.size() * (current - k + 1));
        }
        std::size_t j = 0;
        for (std::uint32_t i = 0; i < keys.size() && i < table->poses.size(); ++i) {
            Math::Matrix4d matrix;
            if (j < table->records.size() && table->records[j].first == i)
                matrix = table->records[j++].second.matrix;
            else
                matrix = poseMatrix(table->poses[i]);
            // A body without a rigid record has no centre of mass to follow.
            if (const QvRigidComponent* rigid = rigids[i])
                points.push_back(
                    {keys[i], static_cast<std::uint32_t>(points.size()), matrix.transformPoint(rigid->centerOfMass)});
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
        data.indices.clear();
        for (std::uint32_t i = 0; i + 1 < data.vertices.size(); ++i)
            data.indices.insert(data.indices.end(), {i, i + 1});
        upload(body, data);
        first = end;
    }
}

} // namespace Quorvel::Renderer3D
