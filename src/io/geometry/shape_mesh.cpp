/*
 * Turns a marker's geometry description into one display mesh. The kind selects a solid primitive,
 * which is scaled, rotated and moved into place, or the stored convex pieces that are not hard.
 * Hard pieces are appended next, whatever the kind, and edge hardening comes last so that it works
 * on the joined mesh. Vertices and normals are extended together throughout, since the indices
 * address both lists.
 */
#include "io/geometry/shape_mesh.h"

#include "foundation/math/conversions.h"
#include "foundation/registry/globals.h"
#include "records/marker_enumerations.h"
#include "scene/host/option_cache.h"

#include <quorvel/geometry.h>
#include <quorvel/math/matrix.h>
#include <quorvel/math/quaternion.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace Quorvel::Geometry {

namespace {

using Math::Matrix4d;
using Math::Quaterniond;
using Math::Rad;
using Math::Vector3d;

constexpr double kDefaultHardEdgeDegrees = 50.0;

// The placement shared by the primitives: points take the matrix, which also moves them, and
// normals take the rotation alone. Neither holds the shape's size, which is applied to the
// vertices beforehand.
struct ShapeTransform {
    Matrix4d matrix;
    Quaterniond rotation;
};

ShapeTransform shapeTransform(const QvGeometryDescriptionComponent& description, const QvScaleComponent& scale) {
    const Vector3d offset = scale.matrix.transformVector(description.offset);
    const Vector3d& r = description.rotation;
    // The rightmost factor acts first, so a point is turned about X, Y and Z and only then moved;
    // with the translation further right the offset itself would be rotated.
    const Matrix4d matrix = Matrix4d::translation(offset) * Matrix4d::rotationZ(Rad<double>{r.z()}) *
                            Matrix4d::rotationY(Rad<double>{r.y()}) * Matrix4d::rotationX(Rad<double>{r.x()});
    // Built from the same three angles as the matrix. The two must describe the same turn, or the
    // normals would no longer match the surface.
    return {matrix, Math::toQuaternion(QvEulerRotation{r})};
}

// Each vertex scaled per axis, then placed; each normal turned.
void place(QvMeshComponent& mesh, const ShapeTransform& transform, const Vector3d& vertexScale) {
    for (Vector3d& v : mesh.vertices)
        v = transform.matrix.transformPoint(v * vertexScale);
    // The normals skip vertexScale: the capsule passes three equal factors, and these leave
    // directions as they were.
    for (Vector3d& n : mesh.normals)
        n = transform.rotation.transformVector(n);
}

QvMeshComponent capsuleShapeSolid(const QvGeometryDescriptionComponent& description, const QvScaleComponent& scale,
                                  const ShapeTransform& transform) {
    const bool alongY = description.capsuleLengthAlongY;
    const auto lengthScale = static_cast<float>(alongY ? scale.absolute.y() : scale.absolute.x());
    const auto radiusScale = static_cast<float>(alongY ? scale.absolute.x() : scale.absolute.y());
    const float r = description.radius * radiusScale;
    // The capsule is built in radii; a radius of 0 has no such unit and draws nothing.
    const float h = lengthScale * description.length / r * 0.5f;
    // The division above may already have given infinity or NaN. The finite check also catches a
    // radius so small that the quotient overflows a float, before such a height reaches the
    // vertices.
    if (r == 0.0f || !std::isfinite(h))
        return {};
    QvMeshComponent mesh = Capsule3DSolid(16, 1, 16, static_cast<double>(h));
    // Scaling by the radius undoes the division. With length 4, radius 0.5, length scale 2 and
    // radius scale 1, h is 2 * 4 / 0.5 * 0.5 = 8 radii, and 8 * 0.5 gives a half length of 4, half
    // of the scaled length 8.
    const auto radius = static_cast<double>(r);
    place(mesh, transform, {radius, radius, radius});
    return mesh;
}

QvMeshComponent sphereShapeSolid(const QvGeometryDescriptionComponent& description, const QvScaleComponent& scale,
                                 const ShapeTransform& transform) {
    QvMeshComponent mesh = Sphere3DSolid(32, 32);
    // A quarter turn about +Z puts the poles on Y.
    const Quaterniond quarterZ{{0.0, 0.0, 0.7071067811865475}, 0.7071067811865476};
    // One scale component serves all three axes, so the sphere stays round under an uneven scale.
    const double radius = static_cast<double>(description.radius) * scale.absolute.x();
    for (Vector3d& v : mesh.vertices)
        v = transform.matrix.transformPoint(quarterZ.transformVector(v) * radius);
    // The normals need the same quarter turn as the vertices, ahead of the description's rotation.
    for (Vector3d& n : mesh.normals)
        n = transform.rotation.transformVector(quarterZ.transformVector(n));
    return mesh;
}

bool isWellFormed(const QvConvexMeshComponent& piece) {
    if (piece.indices.size() % 3 != 0)
        return false;
    // An index past the piece's own vertices would, once raised by the base, name a vertex of a
    // later piece or none at all. A piece without indices passes.
    for (const std::uint32_t index : piece.indices) {
        if (index >= piece.vertices.size())
            return false;
    }
    return true;
}

void appendConvex(QvMeshComponent& mesh, const std::vector<QvConvexMeshComponent>& pieces, bool hard) {
    for (const QvConvexMeshComponent& piece : pieces) {
        if (piece.hard != hard || !isWellFormed(piece))
            continue;
        // Taken before the insertion, so it is the position of the piece's first vertex: with 24
        // vertices present, index 2 of the piece becomes 26.
        const std::size_t base = mesh.vertices.size();
        // Indices have 32 bits. A piece that would take the total past their range is skipped, and
        // a smaller one after it may still fit.
        if (base + piece.vertices.size() > std::numeric_limits<std::uint32_t>::max())
            continue;
        mesh.vertices.insert(mesh.vertices.end(), piece.vertices.begin(), piece.vertices.end());
        // Both branches add exactly one normal per vertex; otherwise the normals of every later
        // piece would be shifted against their vertices.
        if (piece.normals.size() == piece.vertices.size())
            mesh.normals.insert(mesh.normals.end(), piece.normals.begin(), piece.normals.end());
        else
            mesh.normals.insert(mesh.normals.end(), piece.vertices.size(), Vector3d{0.0, 1.0, 0.0});
        for (const std::uint32_t index : piece.indices)
            mesh.indices.push_back(static_cast<std::uint32_t>(base + index));
    }
}

// Read on every call rather than kept: the registry context, and its option cache with it, is made anew by every
// start of the core.
double hardEdgeDegrees() {
    const auto* options = QvGlobals->ctx().find<QvOptionCache>();
    return options != nullptr ? options->hardEdgeDegrees : kDefaultHardEdgeDegrees;
}

} // namespace

QvMeshComponent ShapeFromDescription(const QvGeometryDescriptionComponent& description, const QvScaleComponent& scale,
                                     const std::vector<QvConvexMeshComponent>& pieces) {
    auto kind = static_cast<QvGeometryType>(description.type);
    // The switch of kind also changes the scale used: a sphere's radius takes absolute.x, even
    // where the capsule would have taken absolute.y. A cylinder of length 0 is not switched and
    // goes through the capsule builder with a half height of 0.
    if (kind == QvGeometryType::kCapsule && description.length == 0.0f)
        kind = QvGeometryType::kSphere;
    const ShapeTransform transform = shapeTransform(description, scale);

    QvMeshComponent mesh;
    switch (kind) {
    case QvGeometryType::kBox: {
        mesh = Cube3DSolid();
        const Math::Vector3<float>& e = description.extents;
        // The factors are scaled half extents: an extent of 4 at scale 1.5 gives 4 * 0.5 * 1.5 =
        // 3.
        place(mesh, transform,
              {static_cast<double>(e.x()) * 0.5 * scale.absolute.x(),
               static_cast<double>(e.y()) * 0.5 * scale.absolute.y(),
               static_cast<double>(e.z()) * 0.5 * scale.absolute.z()});
        break;
    }
    case QvGeometryType::kSphere:
        mesh = sphereShapeSolid(description, scale, transform);
        break;
    case QvGeometryType::kCapsule:
    case QvGeometryType::kCylinder:
        mesh = capsuleShapeSolid(description, scale, transform);
        break;
    case QvGeometryType::kConvexHull:
    case QvGeometryType::kTaperedCapsule:
        appendConvex(mesh, pieces, false);
        break;
    // Kinds without a mesh of their own leave it empty here but still receive the hard pieces
    // below.
    default:
        break;
    }
    appendConvex(mesh, pieces, true);
    // Tests the kind after the capsule switch and runs after the append, so the hard pieces of a
    // box or hull are part of the mesh handed over.
    if (kind == QvGeometryType::kBox || kind == QvGeometryType::kConvexHull)
        HardenEdgesInPlace(mesh, hardEdgeDegrees());
    return mesh;
}

} // namespace Quorvel::Geometry
