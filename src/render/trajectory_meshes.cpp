// The paths the centres of mass of a solver's bodies travelled over the frames simulated so far (1 to the current
// frame), one world-space line mesh per body in the trajectory slot of its solid slot component. Read from the
// packed payloads directly, without unpacking each frame; rebuilt whenever trajectories are drawn. At frame 0 the
// bodies' trajectories are emptied.
#include "render/renderer3d.h"

#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "records/mesh_slot_records.h"
#include "records/packed_buffer.h"
#include "records/payload_records.h"
#include "render/mesh_slots.h"
#include "scene/text_forms.h"

#include <quorvel/body_records.h>
#include <quorvel/math/matrix.h>

#include <map>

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

void upload(QvEntity body, const VertexBufferData& data) {
    std::int32_t slot = QvGlobals->get_or_emplace<SolidMeshIndexComponent>(body).trajectory;
    if (Backend::updateMesh(slot, data, false) != 1)
        _QvDebug() << "updateTrajectoryMeshes(" << body << ")\n";
    QvGlobals->get<SolidMeshIndexComponent>(body).trajectory = slot;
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
    std::map<QvEntity, std::vector<Math::Vector3d>> paths;
    for (std::uint64_t k = 1; k <= current; ++k) {
        const auto payload = buffer.payload(k);
        const QvPackedTransforms* table = payload != nullptr ? payload->transforms.get() : nullptr;
        if (table == nullptr || table->keys == nullptr || table->keys->empty())
            continue;
        const QvKeyList& keys = *table->keys;
        std::size_t j = 0;
        for (std::uint32_t i = 0; i < keys.size() && i < table->poses.size(); ++i) {
            Math::Matrix4d matrix;
            if (j < table->records.size() && table->records[j].first == i)
                matrix = table->records[j++].second.matrix;
            else
                matrix = poseMatrix(table->poses[i]);
            // A body without a rigid record has no centre of mass to follow.
            const auto* rigid = QvGlobals->valid(keys[i]) ? QvGlobals->try_get<QvRigidComponent>(keys[i]) : nullptr;
            if (rigid != nullptr)
                paths[keys[i]].push_back(matrix.transformPoint(rigid->centerOfMass));
        }
    }
    for (const auto& [body, path] : paths) {
        VertexBufferData data;
        data.vertices.reserve(path.size());
        for (const Math::Vector3d& p : path)
            data.vertices.push_back(Vertex{Math::Vector3f{p}});
        if (path.size() >= 2) {
            data.indices.reserve(2 * (path.size() - 1));
            for (std::uint32_t i = 0; i + 1 < path.size(); ++i)
                data.indices.insert(data.indices.end(), {i, i + 1});
        }
        upload(body, data);
    }
}

} // namespace Quorvel::Renderer3D
