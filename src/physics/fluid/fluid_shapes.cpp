/*
 * Reduces a body's collision shapes to the simpler shapes the fluid laws work on, and keeps them
 * on the body's entity. Spheres, capsules and boxes convert one to one, while hulls are merged by
 * mass and extent for drag and turned into triangles one by one for buoyancy. Storing builds the
 * ellipsoids at once but only copies the shape list for the volumes. The first request for volumes
 * then swaps that copy for the finished list, so the request must follow the store.
 */
#include "physics/fluid/fluid_shapes.h"

#include "foundation/registry/globals.h"
#include "physics/bullet/mass_properties.h"

#include <algorithm>
#include <cmath>

namespace Quorvel::fluid {

namespace {

using Vector3 = Math::Vector3<double>;

Vector3 widened(const btVector3& v) {
    return {double(v.x()), double(v.y()), double(v.z())};
}

Pose poseOf(const ShapeSpec& spec) {
    return {spec.position, spec.rotation};
}

// A polygon's vertices through the shape's scale, in the hull's frame.
template <class Visit> void forEachPolygon(const CookedHull& hull, double scale, Visit&& visit) {
    std::size_t base = 0;
    std::vector<Vector3> polygon;
    for (std::size_t p = 0; p < hull.polygonSizes.size(); ++p) {
        const std::size_t count = hull.polygonSizes[p];
        polygon.clear();
        for (std::size_t k = 0; k < count && base + k < hull.indices.size(); ++k) {
            const std::uint32_t index = hull.indices[base + k];
            if (index < hull.vertices.size())
                polygon.push_back(widened(hull.vertices[index]) * scale);
        }
        // Advances by the declared count, not by the vertices kept, so an index dropped as out of
        // range does not shift the polygons after it.
        base += count;
        if (polygon.size() > 2)
            visit(p, polygon);
    }
}

// Twice the polygon's area along its winding normal: a 2 by 2 square gives two crosses of length
// 4, so 8 in all.
Vector3 fanCross(const std::vector<Vector3>& q) {
    Vector3 sum;
    for (std::size_t j = 1; j + 1 < q.size(); ++j)
        sum += Math::cross(q[j] - q[0], q[j + 1] - q[0]);
    return sum;
}

Ellipsoid mergedHulls(const std::vector<const ShapeSpec*>& hulls) {
    std::vector<MassProperties> parts;
    // Unit density is enough, since a uniform density changes neither the centre of mass nor the
    // principal directions.
    for (const ShapeSpec* spec : hulls)
        parts.push_back(transformed(hullMass(*spec->hull, spec->hullScale, 1.0), spec->rotation, spec->position));
    const MassProperties mass = combined(parts);
    const PrincipalAxes axes = principalAxes(mass.inertia);
    Ellipsoid record;
    record.localPose = {mass.centerOfMass, axes.rotation};
    // The transpose of a rotation is its inverse, so this takes actor-frame offsets into the
    // principal frame.
    const Math::Matrix3<double> toMass = axes.rotation.toMatrix().transposed();
    Vector3 extents;
    for (const ShapeSpec* spec : hulls) {
        const Math::Matrix3<double> placed = spec->rotation.toMatrix();
        for (const btVector3& v : spec->hull->vertices) {
            const Vector3 local =
                toMass * (placed * (widened(v) * spec->hullScale) + spec->position - mass.centerOfMass);
            for (int axis = 0; axis < 3; ++axis)
                extents[axis] = std::max(extents[axis], std::abs(local[axis]));
        }
    }
    record.ellipsoid = Fluid::ellipsoid(extents);
    record.flat = Fluid::isFlat(extents);
    if (!record.flat)
        return record;
    record.plate = Fluid::plate(extents);
    const int axis = record.plate.axis;
    // The matrix is indexed by column, so this is the plate's normal in the actor frame, the frame
    // the polygons are placed in below.
    const Vector3 normal = axes.rotation.toMatrix()[std::size_t(axis)];
    double projected = 0.0;
    for (const ShapeSpec* spec : hulls) {
        const Math::Matrix3<double> placed = spec->rotation.toMatrix();
        forEachPolygon(*spec->hull, spec->hullScale, [&](std::size_t, std::vector<Vector3>& polygon) {
            for (Vector3& p : polygon)
                p = placed * p + spec->position;
            projected += std::abs(Math::dot(normal, fanCross(polygon)));
        });
    }
    // The sum holds each area twice (fanCross) and a closed hull faces the plane from both sides,
    // hence a quarter. A thin 2 by 2 plate sums to 16 and gives 4. Hulls that overlap along the
    // normal are each counted.
    projected *= 0.25;
    double& e1 = record.plate.extents[std::size_t((axis + 1) % 3)];
    double& e2 = record.plate.extents[std::size_t((axis + 2) % 3)];
    // Only ever shrinks the plate, keeping its proportions, until its area matches the projected
    // one. A disc of radius 1 has half extents 1 and 1, so area 4 against about 3.14, and both
    // shrink to about 0.886. A zero projected area leaves the extents alone.
    if (projected > 0.0 && 4.0 * e1 * e2 > projected) {
        const double shrink = std::sqrt(projected / (4.0 * e1 * e2));
        e1 *= shrink;
        e2 *= shrink;
    }
    return record;
}

Fluid::Volume hullVolume(const ShapeSpec& spec) {
    const CookedHull& hull = *spec.hull;
    std::vector<Vector3> soup;
    forEachPolygon(hull, 1.0, [&](std::size_t p, const std::vector<Vector3>& q) {
        // The clamp needs at least one plane, as size() - 1 would wrap around on an empty list;
        // createVolumes skips such hulls before calling.
        const auto& plane = hull.planes[std::min(p, hull.planes.size() - 1)];
        const Vector3 normal{plane[0], plane[1], plane[2]};
        const bool reversed = Math::dot(normal, fanCross(q)) < 0.0;
        // A fan of n vertices gives n - 2 triangles, so a quad adds six vertices. Swapping the
        // last two of a triangle turns its winding to agree with the plane's normal.
        for (std::size_t j = 1; j + 1 < q.size(); ++j) {
            soup.push_back(q[0] * spec.hullScale);
            soup.push_back((reversed ? q[j + 1] : q[j]) * spec.hullScale);
            soup.push_back((reversed ? q[j] : q[j + 1]) * spec.hullScale);
        }
    });
    return Fluid::meshVolume(std::move(soup));
}

} // namespace

Ellipsoids createEllipsoids(const std::vector<ShapeSpec>& shapes) {
    Ellipsoids list;
    std::vector<const ShapeSpec*> hulls;
    for (const ShapeSpec& spec : shapes) {
        Ellipsoid record;
        record.localPose = poseOf(spec);
        switch (spec.kind) {
        case ShapeKind::kSphere:
            record.ellipsoid = Fluid::ellipsoid({spec.radius, spec.radius, spec.radius});
            break;
        case ShapeKind::kCapsule: {
            // The long semi-axis reaches the tip of the cap: radius 0.5 and half height 1 give
            // 1.5. The sum is taken on single-precision values and then widened.
            const double length = double(float(spec.radius) + float(spec.halfHeight));
            record.ellipsoid = Fluid::ellipsoid({length, spec.radius, spec.radius});
            break;
        }
        case ShapeKind::kBox:
            record.ellipsoid = Fluid::ellipsoid(spec.halfExtents);
            record.plate = Fluid::plate(spec.halfExtents);
            record.flat = Fluid::isFlat(spec.halfExtents);
            break;
        case ShapeKind::kHull:
            if (spec.hull && !spec.hull->vertices.empty())
                hulls.push_back(&spec);
            // Continues the shape loop, not just the switch, so a hull adds no record of its own
            // here.
            continue;
        }
        list.push_back(record);
    }
    if (list.empty() && !hulls.empty())
        list.push_back(mergedHulls(hulls));
    return list;
}

Volumes createVolumes(const std::vector<ShapeSpec>& shapes) {
    Volumes list;
    for (const ShapeSpec& spec : shapes) {
        Volume record;
        record.localPose = poseOf(spec);
        switch (spec.kind) {
        case ShapeKind::kSphere:
            record.volume = Fluid::sphereVolume(spec.radius);
            break;
        case ShapeKind::kCapsule:
            record.volume = Fluid::capsuleVolume(spec.radius, spec.halfHeight);
            break;
        case ShapeKind::kBox:
            record.volume = Fluid::boxVolume(spec.halfExtents);
            break;
        case ShapeKind::kHull:
            if (!spec.hull || spec.hull->planes.empty())
                continue;
            record.volume = hullVolume(spec);
            break;
        }
        list.push_back(std::move(record));
    }
    return list;
}

void storeFluidShapes(QvEntity entity, const std::vector<ShapeSpec>& shapes) {
    QvRegistry.emplace_or_replace<Ellipsoids>(entity, createEllipsoids(shapes));
    // Volumes of an earlier build must go, because volumesOf returns stored ones before it looks
    // at the sources.
    QvRegistry.remove<Volumes>(entity);
    QvRegistry.emplace_or_replace<VolumeSources>(entity, VolumeSources{shapes});
}

// The reference points at the stored component, so it ends when storeFluidShapes next runs for the
// entity. An empty result is stored too and is not built again.
const Volumes& volumesOf(QvEntity entity) {
    if (const auto* made = QvRegistry.try_get<Volumes>(entity))
        return *made;
    static const Volumes kNoVolumes;
    const auto* sources = QvRegistry.try_get<VolumeSources>(entity);
    if (sources == nullptr)
        return kNoVolumes;
    // Built before the sources are removed, since the pointer refers to the component that the
    // removal destroys.
    Volumes volumes = createVolumes(sources->shapes);
    QvRegistry.remove<VolumeSources>(entity);
    return QvRegistry.emplace<Volumes>(entity, std::move(volumes));
}

} // namespace Quorvel::fluid
