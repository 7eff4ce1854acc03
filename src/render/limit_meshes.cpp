// Joint limits as small line meshes in the parent body's space (through the joint's parent frame): a green twist
// sector about X, a red swing cone or sector, and the box of the linear limits, sized by the marker's draw scale
// times the global scale. A joint's drawings are rebuilt only when its joint changed or the global scale differs
// from the one its drawings were built at; the limits pass places them per item, so moving bodies rebuild nothing.
#include "render/renderer3d.h"

#include "foundation/context_records.h"
#include "foundation/logging.h"
#include "foundation/math/transforms.h"
#include "foundation/registry/globals.h"
#include "records/change_flags.h"
#include "records/drawable.h"
#include "records/joint.h"
#include "records/mesh_slot_records.h"
#include "render/mesh_slots.h"
#include "scene/text_forms.h"

#include <quorvel/body_records.h>
#include <quorvel/geometry.h>
#include <quorvel/math/quaternion.h>

namespace Quorvel::Renderer3D {

namespace {

constexpr QvColor kTwistColour{0.0f, 1.0f, 0.0f, 1.0f};
constexpr QvColor kSwingColour{1.0f, 0.0f, 0.0f, 1.0f};

VertexBufferData lineData(const QvMeshComponent& mesh, const auto& place) {
    VertexBufferData data;
    data.vertices.reserve(mesh.vertices.size());
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        Vertex v{Math::Vector3f{place(mesh.vertices[i])}};
        if (i < mesh.colors.size())
            v.normal = {mesh.colors[i].r, mesh.colors[i].g, mesh.colors[i].b};
        data.vertices.push_back(v);
    }
    data.indices = mesh.indices;
    return data;
}

struct LimitDrawings {
    VertexBufferData twist, swing, linear;
};

LimitDrawings drawingsOf(const Math::Matrix4d& frame, const QvLimitComponent& limit, double size) {
    LimitDrawings out;
    if (limit.twist > 0.0f && limit.angularStiffness > 0.0f)
        out.twist = lineData(Geometry::TwistWireframe2(-limit.twist, limit.twist, kTwistColour),
                             [&](const Math::Vector3d& p) { return Math::transformPoint(frame, p * size); });
    if (limit.angularStiffness > 0.0f && (limit.swing1 > 0.0f || limit.swing2 > 0.0f)) {
        QvMeshComponent mesh;
        Math::Quaterniond turn{{0.0, 0.0, 0.0}, 1.0};
        if (limit.swing1 > 0.0f && limit.swing2 > 0.0f) {
            mesh = Geometry::SwingWireframe2(limit.swing1, limit.swing2, kSwingColour);
        } else if (limit.swing1 > 0.0f) {
            // Lays the sector of the x = 0 plane into the XZ plane: (0, c, s) goes to (c, 0, s).
            mesh = Geometry::TwistWireframe2(-limit.swing1, limit.swing1, kSwingColour);
            turn = Math::Quaterniond{{0.0, 0.0, -0.7071067811865475}, 0.7071067811865476};
        } else {
            // Into the XY plane: (0, c, s) goes to (c, -s, 0).
            mesh = Geometry::TwistWireframe2(-limit.swing2, limit.swing2, kSwingColour);
            turn = Math::Quaterniond{{0.5, 0.4999999999999999, -0.5}, 0.5000000000000001};
        }
        out.swing = lineData(mesh, [&](const Math::Vector3d& p) {
            return Math::transformPoint(frame, Math::transformVector(turn, p) * size);
        });
    }
    if (limit.linearStiffness > 0.0f && limit.x > 0.0f && limit.y > 0.0f && limit.z > 0.0f)
        out.linear = lineData(Geometry::Cube3DWireframe(), [&](const Math::Vector3d& p) {
            return Math::transformPoint(frame, Math::Vector3d{p[0] * limit.x, p[1] * limit.y, p[2] * limit.z} * size);
        });
    return out;
}

} // namespace

void updateLimitMeshes(const QvSampleTable<QvTransformComponent>& transforms) {
    const auto* application = QvGlobals->ctx().find<QvApplicationStateComponent>();
    const double globalScale = application != nullptr ? application->globalScale : 1.0;
    for (const auto& [body, record] : transforms) {
        if (!QvGlobals->valid(body) || !QvGlobals->all_of<QvRenderDrawableComponent, QvJointChangedComponent>(body))
            continue;
        const auto* built = QvGlobals->try_get<LimitMeshIndexComponent>(body);
        const bool scaleChanged = (built != nullptr ? built->globalScale : 1.0) != globalScale;
        if (!QvGlobals->get<QvJointChangedComponent>(body).value && !scaleChanged)
            continue;
        const auto* drawable = QvGlobals->try_get<QvDrawableComponent>(body);
        const auto* joint = QvGlobals->try_get<QvJointComponent>(body);
        const auto* limit = QvGlobals->try_get<QvLimitComponent>(body);
        if (drawable == nullptr || joint == nullptr || limit == nullptr)
            continue;
        const LimitDrawings drawings = drawingsOf(joint->parentFrame, *limit, drawable->scale * globalScale);
        auto& slots = QvGlobals->get_or_emplace<LimitMeshIndexComponent>(body);
        for (const auto& [slot, data] :
             {std::pair{&slots.twist, &drawings.twist}, std::pair{&slots.swing, &drawings.swing},
              std::pair{&slots.linear, &drawings.linear}})
            if (Backend::updateMesh(*slot, *data, false) != 0)
                _QvDebug() << "updateLimitMeshes(" << body << ")\n";
        slots.globalScale = globalScale;
        QvGlobals->patch<QvJointChangedComponent>(body, [](QvJointChangedComponent& flag) { flag.value = false; });
    }
}

} // namespace Quorvel::Renderer3D
