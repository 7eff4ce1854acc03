// The markers' shapes after a change: tapered-capsule meshes and their spheres, cooking and the rigid-body update,
// the points where force fields act; then the constraint flags, the display statistics and the collision group of
// markers that no enabled group places.
#include "archetypes/solver/solver_post_steps.h"

#include "archetypes/archetype_common.h"
#include "foundation/graph/dependency_graph.h"
#include "foundation/math/boxes.h"
#include "foundation/math/conversions.h"
#include "foundation/math/edits.h"
#include "foundation/math/median.h"
#include "foundation/math/transforms.h"
#include "foundation/registry/globals.h"
#include "io/geometry/tapered_capsule.h"
#include "physics/multibody/com_system_state.h"
#include "physics/physics_system.h"
#include "records/change_flags.h"
#include "records/character.h"
#include "records/drawable.h"
#include "records/geometry_description.h"
#include "records/marker_enumerations.h"
#include "records/marker_settings.h"
#include "records/membership_components.h"
#include "records/mesh_input.h"
#include "records/transform_records.h"
#include "scene/entity_state.h"
#include "scene/hierarchy.h"
#include "scene/membership.h"
#include "scene/properties/property_block.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace Quorvel::PostProcess {

namespace {

using Math::Matrix4d;
using Math::Vector3d;

// An entity without a geometry description is no shape of any type, so callers may pass a child of
// any kind.
bool isShape(QvEntity entity, QvGeometryType type) {
    const auto* shape = QvRegistry.try_get<QvGeometryDescriptionComponent>(entity);
    return shape != nullptr && shape->type == static_cast<std::int16_t>(type);
}

bool meshChanged(QvEntity marker) {
    return QvRegistry.get<QvMeshChangedComponent>(marker).value;
}

// The description keeps the rotation order in a field of its own; without copying it over, the
// angles would be applied in the default order.
QvEulerRotation rotationOf(const QvGeometryDescriptionComponent& shape) {
    QvEulerRotation rotation{shape.rotation};
    rotation.order = static_cast<std::uint16_t>(shape.rotationOrder);
    return rotation;
}

// The shape's placement in the marker's frame: the offset scaled with the marker, then the shape's rotation.
Matrix4d shapePlacement(QvEntity marker) {
    const auto& shape = QvRegistry.get<QvGeometryDescriptionComponent>(marker);
    const Vector3d offset = Math::transformVector(QvRegistry.get<QvScaleComponent>(marker).matrix, shape.offset);
    // The scale enters only through the offset, so this matrix does not scale what it places.
    // Callers must pass points whose lengths already include the marker's scale.
    return Matrix4d::translation(offset) * Math::toMatrix(rotationOf(shape));
}

void rebuildTaperedMesh(QvEntity marker) {
    // A copy, so the shape's values hold while the registry's records are replaced below.
    const QvGeometryDescriptionComponent shape = QvRegistry.get<QvGeometryDescriptionComponent>(marker);
    float radiusEnd = shape.radiusEnd;
    // The end radius comes from the child only if there is exactly one and it is a tapered
    // capsule; otherwise the marker's own radiusEnd stands.
    if (QvRegistry.get<QvMarkerUIComponent>(marker).shapeRadiusEndFromChild) {
        const std::vector<QvEntity> children = Scene::getChildren(marker);
        if (children.size() == 1 && isShape(children.front(), QvGeometryType::kTaperedCapsule))
            radiusEnd = QvRegistry.get<QvGeometryDescriptionComponent>(children.front()).radius;
    }
    // The mesh always runs along the marker's x and takes its radii from y, whichever axis the capsule follows.
    const Vector3d absolute = QvRegistry.get<QvScaleComponent>(marker).absolute;
    // With an absolute scale of 2 on x and 3 on y, a length of 10 becomes 20 and a radius of 1
    // becomes 3. A radius taken from the child is scaled by this marker's y, not by the child's.
    const float length = static_cast<float>(absolute.x()) * shape.length;
    const float startRadius = static_cast<float>(absolute.y()) * shape.radius;
    const float endRadius = radiusEnd * static_cast<float>(absolute.y());
    QvMeshComponent spheres = Geometry::CSphere(length, startRadius, endRadius, 0);

    // The old list goes as a whole, so the marker is left with this one mesh however many pieces
    // it had.
    QvRegistry.replace<QvMeshList>(marker, QvMeshList(1));
    QvMeshComponent& mesh = QvRegistry.get<QvMeshList>(marker).front();
    // Only vertices and indices are taken over; the other fields of the new mesh keep their
    // defaults.
    mesh.vertices = std::move(spheres.vertices);
    mesh.indices = std::move(spheres.indices);
    const Matrix4d placement = shapePlacement(marker);
    for (Vector3d& v : mesh.vertices)
        v = Math::transformPoint(placement, v);
    // Gets the unscaled end radius, because that function applies the radius scale itself; passing
    // endRadius would scale it twice.
    _updateTaperedCapsuleComponent(marker, radiusEnd);
}

// Spreads points through the shape, in the marker's frame, for a field to act on. An empty result
// is normal: it is what small hulls and shape types without a case below give.
std::vector<Vector3d> volumetricPoints(QvEntity marker) {
    const auto& shape = QvRegistry.get<QvGeometryDescriptionComponent>(marker);
    const Matrix4d& scale = QvRegistry.get<QvScaleComponent>(marker).matrix;
    // Built so that a point is rotated first, then offset, then scaled. Unlike shapePlacement this
    // matrix includes the scale, so the cases below hand place unscaled points.
    Matrix4d m = scale;
    Math::preTranslate(m, shape.offset);
    Math::preRotate(m, rotationOf(shape));
    std::vector<Vector3d> points;
    const auto place = [&](const Vector3d& q) { points.push_back(Math::transformPoint(m, q)); };

    switch (static_cast<QvGeometryType>(shape.type)) {
    case QvGeometryType::kSphere: {
        // Six points, two on each axis, at three quarters of the radius: a radius of 2 puts them
        // at -1.5 and 1.5.
        const double r = 0.75 * shape.radius;
        for (int axis = 0; axis < 3; ++axis) {
            for (const double sign : {-1.0, 1.0}) {
                Vector3d q;
                q[axis] = sign * r;
                place(q);
            }
        }
        break;
    }
    case QvGeometryType::kCapsule: {
        const double length = shape.length;
        // One step for each whole diameter in the length, plus one, and at most 7. Length 10 with
        // radius 1 gives n = 6, so seven points from -5 to 5. The added one keeps n from being 0
        // for a capsule shorter than its diameter, where the division below needs it.
        const int n = std::min(static_cast<int>(std::floor(length / (2.0 * shape.radius))) + 1, 7);
        for (int i = 0; i <= n; ++i)
            place({(static_cast<double>(i) / n) * length - 0.5 * length, 0.0, 0.0});
        break;
    }
    case QvGeometryType::kBox: {
        const Vector3d e{shape.extents.x(), shape.extents.y(), shape.extents.z()};
        // The scaled sides only decide how many points each axis gets. The points themselves are
        // laid out from the unscaled extents in e, since place applies the scale.
        Vector3d scaled = Math::transformVector(scale, e);
        double sorted[3];
        for (int axis = 0; axis < 3; ++axis) {
            scaled[axis] = std::abs(scaled[axis]);
            sorted[axis] = scaled[axis];
        }
        // The median works on its own array, so scaled keeps its axis order for the counts below.
        const double d = 2.0 * Math::computeMedian(sorted, 3);
        int n[3];
        // Sides of 1, 2 and 12 have median 2, so d = 4 and the steps are 1, 1 and 4, which makes 2
        // * 2 * 5 = 20 points. Sides no longer than the median get a single step, so only the
        // longest can get more.
        for (int axis = 0; axis < 3; ++axis)
            n[axis] = std::clamp(static_cast<int>(std::floor(scaled[axis] / d)) + 1, 1, 7);
        const auto along = [&](int axis, int i) {
            return (static_cast<double>(i) / n[axis]) * e[axis] - e[axis] / 2.0;
        };
        // The loops include both ends, so each axis has one more point than steps. The factor 0.75
        // draws the grid in from the surface: a side of 4 runs from -1.5 to 1.5 instead of -2 to
        // 2.
        for (int i = 0; i <= n[0]; ++i)
            for (int j = 0; j <= n[1]; ++j)
                for (int k = 0; k <= n[2]; ++k)
                    place(0.75 * Vector3d{along(0, i), along(1, j), along(2, k)});
        break;
    }
    case QvGeometryType::kConvexHull: {
        std::vector<Vector3d> vertices;
        for (const QvConvexMeshComponent& piece : QvRegistry.get<QvConvexMeshList>(marker))
            vertices.insert(vertices.end(), piece.vertices.begin(), piece.vertices.end());
        // Hulls with seven vertices or fewer over all their pieces get no points.
        if (vertices.size() <= 7)
            break;
        // Keeps the first ten vertices in piece order, so which points a field acts on depends on
        // how the pieces and their vertices are ordered.
        vertices.resize(std::min<std::size_t>(vertices.size(), 10));
        // The box starts at the origin, so the points are pulled towards a centre between them and the origin.
        QvBoundingBox box{};
        for (const Vector3d& v : vertices)
            Math::expand(box, v);
        const Vector3d c = Math::centroid(box);
        // These points skip place: the vertices are used in the frame they are stored in, with no
        // scale, offset or rotation added. Each moves a quarter of the way to the centre, so on an
        // axis with centre 4 a vertex at 8 goes to 7.
        for (const Vector3d& v : vertices)
            points.push_back(v - 0.25 * (v - c));
        break;
    }
    default:
        break;
    }
    return points;
}

// Replaces all the field's points and sets their forces to zero. A setting other than the two
// tested here leaves the list empty.
void rebuildFieldPoints(QvEntity marker) {
    std::vector<Vector3d> points;
    auto& field = QvRegistry.get<QvFieldComponent>(marker);
    if (field.fieldCentroids == static_cast<std::int16_t>(QvFieldCentroids::kCenterOfMass)) {
        const auto& shape = QvRegistry.get<QvGeometryDescriptionComponent>(marker);
        // The single point is the shape's scaled offset, the same translation shapePlacement uses.
        points.push_back(Math::transformVector(QvRegistry.get<QvScaleComponent>(marker).matrix, shape.offset));
    } else if (field.fieldCentroids == static_cast<std::int16_t>(QvFieldCentroids::kVolumetric)) {
        points = volumetricPoints(marker);
    }
    auto& centroids = QvRegistry.get<QvFieldComponent>(marker).centroids;
    centroids.clear();
    for (const Vector3d& p : points)
        centroids.push_back(QvFieldForce{p, Vector3d{}});
}

// Brings everything that depends on the marker's shape up to date. Cooking comes before the field
// points, because the convex hull case of volumetricPoints reads the marker's convex pieces.
void followChangedShape(QvEntity solver, QvEntity marker) {
    PhysicsSystem::cookConvexMeshComponents(marker);
    PhysicsSystem::updateRigid(marker, solver);
    rebuildFieldPoints(marker);
    // A marker may belong to no character, and a character may lack the flag record; neither stops
    // the rest of the update.
    const QvEntity character = QvRegistry.get<QvCharacterComponent>(marker).entity;
    if (Scene::valid(character) && QvRegistry.all_of<QvCharacterPhysicsChangedComponent>(character))
        Common::raise<QvCharacterPhysicsChangedComponent>(character);
    // Both the output property and the dependency graph are optional; where both exist, the
    // property's node is marked dirty.
    if (const QvProperty* output = Properties::findProperty(marker, "outputGeometry"))
        if (auto* graph = QvGlobals->ctx().find<QvDependencyGraph>())
            graph->setDirty(output->nodeId);
    // Lowered last, once everything has followed the change. From then on Markers passes over this
    // marker until the flag is raised again.
    QvRegistry.patch<QvMeshChangedComponent>(marker, [](QvMeshChangedComponent& flags) { flags.value = false; });
}

// The starting values make an empty count recognisable: with no mass counted, minMass stays above
// maxMass, the range is negative and share falls back to its value without a range.
struct Statistics {
    float maxFriction{0.0f};
    float maxRestitution{0.0f};
    float minMass{std::numeric_limits<float>::max()};
    float maxMass{0.0f};
};

Statistics statisticsOf(const std::vector<QvEntity>& markers) {
    Statistics statistics;
    for (const QvEntity marker : markers) {
        const std::int16_t display = QvRegistry.get<QvDrawableComponent>(marker).displayType;
        // Markers left out for their display type still get shares from normalise; removed ones
        // are skipped there as well.
        if (Scene::isRemoved(marker) || (display != 0 && display != 4))
            continue;
        const QvRigidComponent& rigid = QvRegistry.get<QvRigidComponent>(marker);
        statistics.maxFriction = std::max(statistics.maxFriction, rigid.friction);
        statistics.maxRestitution = std::max(statistics.maxRestitution, rigid.restitution);
        // Kinematic bodies count for friction and restitution but not for mass, so a heavy
        // kinematic marker does not stretch the mass range.
        if (!rigid.kinematic) {
            statistics.minMass = std::min(statistics.minMass, rigid.mass);
            statistics.maxMass = std::max(statistics.maxMass, rigid.mass);
        }
    }
    return statistics;
}

// The display colours read these as shares of the solver's range. Without a range (nothing counted, a largest
// friction or restitution of 0, all masses equal) a mass shows full and a friction or restitution shows none;
// markers left out of the counts may lie outside the range, so every share is held to [0, 1].
float share(float value, float low, float high, float withoutRange) {
    const float range = high - low;
    // Written as a negated comparison so that a NaN range ends here too; range <= 0 would let it
    // through.
    if (!(range > 0.0f))
        return withoutRange;
    // With masses from 2 to 10, a mass of 4 gives (4 - 2) / 8 = 0.25, and one of 12 that was not
    // counted is clamped from 1.25 to 1.
    const float result = (value - low) / range;
    return std::isnan(result) ? withoutRange : std::clamp(result, 0.0f, 1.0f);
}

void normalise(QvEntity marker, const Statistics& statistics) {
    QvRigidComponent& rigid = QvRegistry.get<QvRigidComponent>(marker);
    rigid.normalisedFriction = share(rigid.friction, 0.0f, statistics.maxFriction, 0.0f);
    rigid.normalisedRestitution = share(rigid.restitution, 0.0f, statistics.maxRestitution, 0.0f);
    // A kinematic marker's mass is outside the range and shows full, whatever its value.
    rigid.normalisedMass = rigid.kinematic ? 1.0f : share(rigid.mass, statistics.minMass, statistics.maxMass, 1.0f);
}

// A marker whose group no longer places it collides in the group its own setting names.
void ownCollisionGroup(QvEntity marker) {
    const auto* membership = QvRegistry.try_get<QvGroupComponent>(marker);
    // Without a membership record the body keeps its collision group; with an active group,
    // CollisionGroups decides it.
    if (membership == nullptr || (Scene::valid(membership->entity) && Scene::isEnabled(membership->entity)))
        return;
    const auto* settings = QvRegistry.try_get<QvMarkerUIComponent>(marker);
    // A negative setting becomes 0, so -1 gives 0 here just as it does inside a group.
    QvRegistry.get<QvRigidComponent>(marker).collisionGroup =
        settings != nullptr ? std::max(settings->collisionGroup, 0) : 0;
}

} // namespace

// Works in whole passes over one list of markers. Tapered meshes are rebuilt first, while the
// change flags are still up, because followChangedShape lowers them; the statistics follow the
// rigid-body updates.
void Markers(QvEntity solver) {
    const std::vector<QvEntity> markers = Scene::findMembers(solver, kMarker, true);
    for (const QvEntity marker : markers)
        if (meshChanged(marker) && isShape(marker, QvGeometryType::kTaperedCapsule))
            rebuildTaperedMesh(marker);
    for (const QvEntity marker : markers)
        if (meshChanged(marker))
            followChangedShape(solver, marker);
    for (const QvEntity marker : markers)
        Common::raise<QvConstraintsChangedComponent>(marker, false);

    // The range has to cover all markers before the first is normalised, so this cannot be merged
    // into the loop below.
    const Statistics statistics = statisticsOf(markers);
    for (const QvEntity marker : markers) {
        if (Scene::isRemoved(marker))
            continue;
        normalise(marker, statistics);
        ownCollisionGroup(marker);
    }

    // The joint flags are only read here, not lowered. One changed marker is enough to ask for a
    // reset.
    const bool jointsChanged = std::any_of(markers.begin(), markers.end(), [](QvEntity marker) {
        return QvRegistry.get<QvJointChangedComponent>(marker).value;
    });
    // A solver may have no centre-of-mass system; if it has one, the reset is only requested here,
    // not carried out.
    if (auto* com = QvRegistry.try_get<QvComSystem>(solver); com != nullptr && jointsChanged)
        com->needsReset = true;
}

// Lays spheres along the capsule from the start radius to the end radius. radiusEnd comes in
// unscaled, and the scaling, the placement and the count are worked out here.
void _updateTaperedCapsuleComponent(QvEntity marker, float radiusEnd) {
    auto& points = QvRegistry.get<QvTaperedCapsuleComponent>(marker).points;
    // Cleared before any test, so the early return below leaves an empty list and not the spheres
    // of the former shape.
    points.clear();
    const QvGeometryDescriptionComponent& shape = QvRegistry.get<QvGeometryDescriptionComponent>(marker);
    const Vector3d absolute = QvRegistry.get<QvScaleComponent>(marker).absolute;
    float lengthScale = static_cast<float>(absolute.x());
    float radiusScale = static_cast<float>(absolute.y());
    // With scale 2 on x and 3 on y, length 10 and radius 1, the capsule is 20 long with radius 3;
    // with capsuleLengthAlongY it is 30 long with radius 2.
    if (shape.capsuleLengthAlongY)
        std::swap(lengthScale, radiusScale);
    const float length = lengthScale * shape.length;
    const float r0 = shape.radius * radiusScale;
    const float r1 = radiusScale * radiusEnd;
    const Matrix4d placement = shapePlacement(marker);

    const std::vector<QvEntity> children = Scene::getChildren(marker);
    // Only the first child is looked at. When it is a tapered capsule that supplies the end
    // radius, the sphere at the far end is left out below.
    const bool capped = QvRegistry.get<QvMarkerUIComponent>(marker).shapeRadiusEndFromChild && !children.empty() &&
                        children.front() != QvNull && isShape(children.front(), QvGeometryType::kTaperedCapsule);

    // Tiny or opposite radii would ask for billions of spheres, or divide by zero: the count is held to
    // kMaximumTaperedSpheres, and a count without a sphere spacing gives none.
    const double perRadius = std::floor(static_cast<double>(length) / ((r0 + r1) * 0.5f));
    // A length of 20 with radii 3 and 1 has a mean radius of 2, so perRadius is 10; at resolution
    // 1 that makes 11 steps and 12 spheres, or 11 spheres when capped.
    const double wanted = perRadius * QvRegistry.get<QvTaperedCapsuleComponent>(marker).resolution + 1.0;
    // The negated test also catches NaN, which comes from a length and radii that are all 0.
    if (!(wanted >= 1.0))
        return;
    // The limit is applied while the value is still a double, because a huge or infinite one could
    // not be converted to int. One is taken off since the loop below includes both ends and places
    // count + 1 spheres.
    const int count = static_cast<int>(std::min(wanted, static_cast<double>(kMaximumTaperedSpheres - 1)));
    const float step = length / static_cast<float>(count);
    const int last = capped ? count - 1 : count;
    auto& spheres = QvRegistry.get<QvTaperedCapsuleComponent>(marker).points;
    // The centres run from minus half the length to plus half, and the radius changes evenly with
    // t: with radii 1 and 3 and four steps, the second sphere has t = 0.25 and radius 1.5.
    for (int i = 0; i <= last; ++i) {
        const Vector3d local{static_cast<double>(i * step - 0.5f * length), 0.0, 0.0};
        const double t = static_cast<double>(i) / count;
        spheres.push_back(QvTaperedPoint{Math::transformPoint(placement, local), (r1 - r0) * t + r0});
    }
}

} // namespace Quorvel::PostProcess
