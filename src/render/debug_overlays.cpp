// Diagnostic overlays of a solver: inertia boxes (the orientation and relative size of each body's principal
// moments at its centre of mass), each enabled marker's trajectory mesh, the contact and force records of the last
// step for selected markers (a sphere at the point, a line along the force growing with its cube root, a smaller
// sphere at the end, coloured by the record's kind) and each end effector's target points with their normals.
#include "render/renderer_fn.h"

#include "foundation/math/conversions.h"
#include "foundation/math/transforms.h"
#include "foundation/registry/globals.h"
#include "records/drawable.h"
#include "records/end_effector.h"
#include "records/geometry_description.h"
#include "records/mesh_slot_records.h"
#include "render/item_emplacement.h"
#include "render/scene_drawing.h"
#include "scene/archetype_kinds.h"
#include "scene/entity_state.h"
#include "scene/host/option_cache.h"
#include "scene/membership.h"
#include "ui/util2d.h"

#include <quorvel/body_records.h>

#include <cmath>

namespace Quorvel {

namespace {

using Math::Matrix4d;
using Math::Vector3d;

struct ContactColors {
    QvColor first;
    QvColor end;
    bool thick{false};
};

// Later rules override earlier ones: joint forces (2), then the bits the backend adds (4, 8, 16).
ContactColors contactColors(std::uint32_t flags) {
    ContactColors c{{0.8666667f, 0.8666667f, 0.0f, 1.0f}, {1.0f, 1.0f, 0.3333333f, 1.0f}};
    if ((flags & 2u) != 0)
        c = {{0.8666667f, 0.0f, 0.8666667f, 1.0f}, {1.0f, 0.3333333f, 1.0f, 1.0f}};
    else if ((flags & 4u) != 0)
        c = {{0.0f, 0.8666667f, 0.8666667f, 1.0f}, {0.3333333f, 1.0f, 1.0f, 1.0f}};
    if ((flags & 8u) != 0)
        c = {{0.9333334f, 0.9333334f, 0.8666667f, 1.0f}, {0.9333334f, 0.9333334f, 0.8666667f, 1.0f}};
    if ((flags & 16u) != 0)
        c = {{1.0f, 0.2f, 0.2f, 1.0f}, {1.0f, 0.4f, 0.4f, 1.0f}, true};
    return c;
}

// The body's matrix times the translation to its centre of mass times the turn of its principal axes, without the
// terms of the two products that multiply by the zeros of the translation and the turn: the same values, but for
// the sign of a zero, at a third of the cost. A value that is not finite still leaves one in the result.
Matrix4d inertiaFrame(const Matrix4d& body, const Vector3d& centre, const Math::Matrix3<double>& turn) {
    const Math::Vector4d origin = body * Math::Vector4d{centre, 1.0};
    Matrix4d out;
    for (std::size_t c = 0; c < 3; ++c)
        out[c] = body[0] * turn[c][0] + body[1] * turn[c][1] + body[2] * turn[c][2];
    out[3] = origin;
    return out;
}

} // namespace

QvStatus QvRendererFn::submitSceneInertia(const QvSimulationSample& simulation) const {
    QvWireframeStyle style;
    for (const auto& [body, record] : simulation.transforms) {
        if (body != (kMarker | kPiece) || Render::hidden(body))
            continue;
        const auto* rigid = QvGlobals->try_get<QvRigidComponent>(body);
        const auto* shape = QvGlobals->try_get<QvGeometryDescriptionComponent>(body);
        if (rigid == nullptr || shape == nullptr)
            continue;
        // A body without angular mass has no box to show.
        const double moments = rigid->angularMass.length();
        if (!(moments > 0.0))
            continue;
        const Matrix4d M = inertiaFrame(record.matrix, rigid->centerOfMass, rigid->inertiaRotation.toMatrix());
        const double e = (double(shape->extents.x()) + shape->extents.y() + shape->extents.z()) / 3.0 * 0.5;
        submitBox(M, rigid->angularMass / moments * e, style);
    }
    return kSuccess;
}

QvStatus QvRendererFn::submitSceneTrajectories(QvEntity solver) const {
    const Matrix4d R = Render::restMatrixOf(solver);
    const float thick = Util2D::px(2);
    SolverColors colorOf{*this, solver};
    // The walk makes no storage of the registry's (it adds to the viewport's lists in place), so one test serves it.
    const Scene::EnabledTest enabled;
    for (const QvEntity marker : Scene::findMembers(solver, kMarker, false)) {
        if (Scene::isRemoved(marker) || !enabled(marker) || !QvGlobals->all_of<QvRenderDrawableComponent>(marker) ||
            Render::hidden(marker))
            continue;
        const auto* mesh = QvGlobals->try_get<SolidMeshIndexComponent>(marker);
        if (mesh == nullptr || mesh->trajectory < 0)
            continue;
        emplaceItem(QvRenderTechnique::kWireframe, QvRenderLayer::kInside, [&](RenderItem& item) {
            item.meshIndex = mesh->trajectory;
            item.transform = R;
            item.thickness = thick;
            item.color = colorOf(marker).color;
            item.entity = marker;
        });
    }
    return kSuccess;
}

QvStatus QvRendererFn::submitSceneContacts(const QvSimulationSample& simulation, double sceneScale, int substeps,
                                           int mask, const Matrix4d& rest) const {
    // Positions divide by the scale and the spheres' radii too: at a scale of 0 there is nothing to place.
    if (!(sceneScale != 0.0) || !std::isfinite(sceneScale))
        return kSuccess;
    const float thin = Util2D::px(1);
    const float thick = Util2D::px(2);
    QvFillStyle sphere;
    QvStrokeStyle line;
    for (const auto& [body, records] : simulation.contacts) {
        if (!Render::drawableSelected(body) || Render::hidden(body))
            continue;
        for (const QvContactPointInfo& contact : records) {
            if ((contact.flags & static_cast<std::uint32_t>(mask)) == 0)
                continue;
            const Vector3d P = Math::transformPoint(rest, contact.position / sceneScale);
            const ContactColors colors = contactColors(contact.flags);
            sphere.color = colors.first;
            submitSphere(P, 0.5 / sceneScale, sphere);
            // The impulse of a contact over the step's substeps, per 1000: its direction and the cube root of its
            // size. A record without force has no direction.
            const Vector3d F = contact.impulse * static_cast<double>(substeps) / 1000.0;
            const double m = F.length();
            if (!(m > 0.0))
                continue;
            const auto* options = QvGlobals->ctx().find<QvOptionCache>();
            const double forceScale = options != nullptr ? options->drawForceScale : 0.2;
            const Vector3d E = P + F / m * std::cbrt(m) * forceScale;
            line.color = colors.first;
            line.thickness = colors.thick ? thick : thin;
            submitLine(P, E, line);
            sphere.color = colors.end;
            submitSphere(E, 0.25 / sceneScale, sphere);
        }
    }
    return kSuccess;
}

QvStatus QvRendererFn::submitSceneEndEffectors(const QvAnimationSample& animation, const Matrix4d& rest) const {
    QvFillStyle sphere;
    sphere.color = {0.2f, 0.2f, 0.2f, 1.0f};
    QvStrokeStyle normal;
    normal.color = {1.0f, 0.0f, 0.0f, 1.0f};
    normal.thickness = Util2D::px(1);
    for (const auto& [effector, drive] : animation.drives) {
        const auto* target = QvGlobals->try_get<QvEndEffectorComponent>(effector);
        if (target == nullptr || target->type == 0)
            continue;
        // Position: the target point alone; Contact Point: with its normal; Contact Area: four points and normals.
        const std::size_t count = target->type == 3 ? 4 : 1;
        const bool normals = target->type == 2 || target->type == 3;
        for (std::size_t j = 0; j < count; ++j) {
            const Vector3d P = Math::transformPoint(rest, target->points[j]);
            submitSphere(P, static_cast<double>(0.2f), sphere);
            const Vector3d d = normals ? target->normals[j] : Vector3d{};
            const double length = d.length();
            // One render unit along the normal, which the rest matrix does not turn.
            if (length > 0.001)
                submitLine(P, P + d / length, normal);
        }
    }
    return kSuccess;
}

} // namespace Quorvel
