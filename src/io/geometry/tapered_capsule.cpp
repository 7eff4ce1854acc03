/*
 * Builds two meshes along the X axis: a pair of separate spheres, and two spheres with an optional
 * tapered band between them. CSphere scales and shifts copies of one ready-made unit sphere, while
 * TaperedCapsule computes grids of vertices itself and has quadRows join them into triangles. Both
 * centre the figure on the origin, with the start sphere at minus half the length. Indices are
 * offsets into the vertex list, so the order in which the parts are appended must match the bases
 * used for their triangles.
 */
#include "io/geometry/tapered_capsule.h"

#include "io/geometry/spheroid.h"

#include <cmath>
#include <numbers>

namespace Quorvel::Geometry {

namespace {

using Math::Vector3d;

constexpr std::uint32_t kDoubleSphereRings = 32;
constexpr std::uint32_t kDoubleSphereSegments = 32;

void append(QvMeshComponent& mesh, const Vector3d& position, const Vector3d& normal) {
    mesh.vertices.push_back(position);
    mesh.normals.push_back(normal);
}

// A zero direction has no normal of its own; the unit direction it was scaled from stands in.
Vector3d normalOf(const Vector3d& d, const Vector3d& unit) {
    const double length = d.length();
    return length > 0.0 ? d / length : unit;
}

// rows rows of segments + 1 vertices from base: two triangles per quad, counter-clockwise seen from outside.
void quadRows(QvMeshComponent& mesh, std::uint32_t base, std::uint32_t rows, std::uint32_t segments) {
    // Reads rows + 1 lines of vertices. With base 0 and 4 segments the first quad gives (0, 6, 5)
    // and (0, 1, 6). The last vertex of a line repeats the first one's place, so the closing quad
    // needs no wrap-around.
    for (std::uint32_t row = 0; row < rows; ++row) {
        const std::uint32_t first = base + row * (segments + 1);
        for (std::uint32_t a = first; a < first + segments; ++a) {
            mesh.indices.insert(mesh.indices.end(), {a, a + segments + 2, a + segments + 1});
            mesh.indices.insert(mesh.indices.end(), {a, a + 1, a + segments + 2});
        }
    }
}

} // namespace

QvMeshComponent CSphere(double length, double startRadius, double endRadius, std::int32_t) {
    const QvMeshComponent sphere = Sphere3DSolid(kDoubleSphereRings, kDoubleSphereSegments);
    // Half the length is computed in single precision and then widened, so digits of the length
    // beyond a float's are rounded away.
    const double m = static_cast<double>(static_cast<float>(length) * 0.5f);
    QvMeshComponent mesh;
    const auto count = static_cast<std::uint32_t>(sphere.vertices.size());
    mesh.vertices.reserve(2 * count);
    for (const Vector3d& v : sphere.vertices)
        mesh.vertices.push_back({startRadius * v.x() - m, startRadius * v.y(), startRadius * v.z()});
    for (const Vector3d& v : sphere.vertices)
        mesh.vertices.push_back({endRadius * v.x() + m, endRadius * v.y(), endRadius * v.z()});
    mesh.indices = sphere.indices;
    // The unit sphere has 2 + 31 * 32 = 994 vertices, so the second copy's triangles are the
    // first's with 994 added to each index.
    for (const std::uint32_t index : sphere.indices)
        mesh.indices.push_back(index + count);
    mesh.normals = sphere.normals;
    mesh.normals.insert(mesh.normals.end(), sphere.normals.begin(), sphere.normals.end());
    return mesh;
}

QvMeshComponent TaperedCapsule(double length, double startRadius, double endRadius, std::int32_t segments,
                               std::int32_t rings) {
    QvMeshComponent mesh;
    // This also rejects negative counts before the cast to unsigned. From 2 on, h is at least 1,
    // which theta divides by.
    if (segments < 2)
        return mesh;
    const auto s = static_cast<std::uint32_t>(segments);
    const std::uint32_t h = s / 2;
    const std::uint32_t bandRings = rings > 0 ? static_cast<std::uint32_t>(rings) : 0;
    const double half = length / 2.0;
    const auto phi = [s](std::uint32_t j) { return 2.0 * std::numbers::pi * j / s; };
    const auto theta = [h](std::uint32_t k) { return std::numbers::pi * k / h; };

    // A whole sphere, not a half, with its poles on Y. Both j = 0 and j = s are stored for the
    // seam, and each pole is stored s + 1 times, which keeps every row the same width for
    // quadRows.
    for (std::uint32_t k = 0; k <= h; ++k) {
        for (std::uint32_t j = 0; j <= s; ++j) {
            const Vector3d unit{std::sin(theta(k)) * std::cos(phi(j)), std::cos(theta(k)),
                                std::sin(theta(k)) * std::sin(phi(j))};
            const Vector3d d = unit * startRadius;
            append(mesh, {d.x() - half, d.y(), d.z()}, normalOf(d, unit));
        }
    }
    if (bandRings > 0) {
        for (std::uint32_t i = 0; i <= bandRings; ++i) {
            const double t = static_cast<double>(i) / bandRings;
            const double x = length * t - half;
            // Runs from startRadius at t = 0 to endRadius at t = 1: radii 2 and 1 give 0.75 * 1 +
            // 1 = 1.75 at t = 0.25.
            const double radius = (1.0 - t) * (startRadius - endRadius) + endRadius;
            for (std::uint32_t j = 0; j <= s; ++j)
                append(mesh, {x, radius * std::cos(phi(j)), radius * std::sin(phi(j))},
                       {0.0, std::cos(phi(j)), std::sin(phi(j))});
        }
    }
    // Here the poles lie on Z. Swapping Y and Z mirrors the grid and would turn the triangles
    // inside out, so the rows are stored in reverse, from k = h down to 0, to keep them
    // counter-clockwise. The test decrements after comparing, so the unsigned k ends at 0 without
    // wrapping.
    for (std::uint32_t k = h + 1; k-- > 0;) {
        for (std::uint32_t j = 0; j <= s; ++j) {
            const Vector3d unit{std::sin(theta(k)) * std::cos(phi(j)), std::sin(theta(k)) * std::sin(phi(j)),
                                std::cos(theta(k))};
            const Vector3d d = unit * endRadius;
            append(mesh, {d.x() + half, d.y(), d.z()}, normalOf(d, unit));
        }
    }

    const std::uint32_t ring = s + 1;
    quadRows(mesh, 0, h, s);
    const std::uint32_t bandBase = (h + 1) * ring;
    if (bandRings > 0)
        quadRows(mesh, bandBase, bandRings, s);
    // Without a band the end sphere follows the start sphere directly. With 4 segments and 1 ring,
    // a row is 5 vertices, the start sphere takes 3 rows, the band begins at 15 and the end sphere
    // at 15 + 2 * 5 = 25.
    const std::uint32_t endBase = bandBase + (bandRings > 0 ? (bandRings + 1) * ring : 0);
    quadRows(mesh, endBase, h, s);
    return mesh;
}

} // namespace Quorvel::Geometry
