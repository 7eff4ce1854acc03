// The fixed primitive meshes: the axis lines, plane outlines, cube and square are data, not computation, so each is
// written out as its table; the annulus and the cylinder are computed from their counts.
#include "io/geometry/mesh_limits.h"

#include <quorvel/geometry.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace Quorvel::Geometry {

namespace {

// One normal serves all four corners, which keeps the cube's faces flat when shaded.
struct CubeFace {
    Math::Vector3d normal;
    std::array<Math::Vector3d, 4> corners;
};

// Each face's corners run counter-clockwise seen from outside, so the fan (0, 1, 2), (0, 2, 3) faces out.
const std::array<CubeFace, 6> kCubeFaces{{
    {{0, 0, 1}, {{{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}}},
    {{1, 0, 0}, {{{1, -1, 1}, {1, -1, -1}, {1, 1, -1}, {1, 1, 1}}}},
    {{0, 1, 0}, {{{-1, 1, 1}, {1, 1, 1}, {1, 1, -1}, {-1, 1, -1}}}},
    {{0, 0, -1}, {{{1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}}}},
    {{0, -1, 0}, {{{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}}},
    {{-1, 0, 0}, {{{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}}}},
}};

const QvColor kRed{1.0f, 0.0f, 0.0f, 1.0f};
const QvColor kGreen{0.0f, 1.0f, 0.0f, 1.0f};
const QvColor kBlue{0.0f, 0.0f, 1.0f, 1.0f};
const QvColor kGrey{0.5f, 0.5f, 0.5f, 1.0f};

// The line is centred on the origin with end as its half: {1, 0, 0} gives a segment from (-1, 0,
// 0) to (1, 0, 0). The indices form a pair for one segment, not a triangle.
QvMeshComponent line(const Math::Vector3d& end, const QvColor& color) {
    QvMeshComponent mesh;
    mesh.vertices = {-end, end};
    mesh.indices = {0, 1};
    mesh.colors = {color, color};
    return mesh;
}

// Four segments, one per edge, each with its two vertices and one colour.
QvMeshComponent outline(const std::array<Math::Vector3d, 4>& corners, const std::array<QvColor, 4>& edgeColors) {
    QvMeshComponent mesh;
    // Corners are stored twice because colours belong to vertices, and the two edges that meet at
    // a corner may differ in colour.
    for (std::uint32_t k = 0; k < 4; ++k) {
        mesh.vertices.push_back(corners[k]);
        // The remainder closes the loop: for k = 3 the edge runs from corner 3 back to corner 0
        // and has indices 6 and 7.
        mesh.vertices.push_back(corners[(k + 1) % 4]);
        mesh.colors.insert(mesh.colors.end(), {edgeColors[k], edgeColors[k]});
        mesh.indices.insert(mesh.indices.end(), {2 * k, 2 * k + 1});
    }
    return mesh;
}

} // namespace

QvMeshComponent LineX() {
    return line({1, 0, 0}, kRed);
}
QvMeshComponent LineY() {
    return line({0, 1, 0}, kGreen);
}
QvMeshComponent LineZ() {
    return line({0, 0, 1}, kBlue);
}

// In the three plane outlines a coloured edge runs parallel to the axis whose line has that
// colour, and the other two edges are grey. Colour k belongs to the edge from corner k to the
// next, so reordering the corners means reordering the colours too.
QvMeshComponent PlaneYZWireframe() {
    return outline({{{0, 1, 1}, {0, -1, 1}, {0, -1, -1}, {0, 1, -1}}}, {kGreen, kGrey, kGrey, kBlue});
}
QvMeshComponent PlaneXZWireframe() {
    return outline({{{1, 0, 1}, {-1, 0, 1}, {-1, 0, -1}, {1, 0, -1}}}, {kRed, kBlue, kGrey, kGrey});
}
QvMeshComponent PlaneXYWireframe() {
    return outline({{{1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}, {1, -1, 0}}}, {kRed, kGreen, kGrey, kGrey});
}

// Uses 24 vertices rather than 8, since each cube corner needs a different normal for each of the
// three faces that meet there.
QvMeshComponent Cube3DSolid() {
    QvMeshComponent mesh;
    mesh.vertices.reserve(24);
    mesh.normals.reserve(24);
    mesh.indices.reserve(36);
    for (const CubeFace& face : kCubeFaces) {
        const auto b = static_cast<std::uint32_t>(mesh.vertices.size());
        for (const Math::Vector3d& corner : face.corners) {
            mesh.vertices.push_back(corner);
            mesh.normals.push_back(face.normal);
        }
        // b is the face's first vertex, read before its corners are added. The second face has b =
        // 4 and gives (4, 5, 6) and (4, 6, 7).
        mesh.indices.insert(mesh.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    return mesh;
}

QvMeshComponent SquareSolid(bool doubleSided) {
    QvMeshComponent mesh;
    const std::array<Math::Vector3d, 4> corners{{{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}}};
    for (const Math::Vector3d& corner : corners) {
        mesh.vertices.push_back(corner);
        mesh.normals.push_back({0, 1, 0});
    }
    // The corners are listed clockwise as seen from +y, so the fan is reversed here to face the
    // upward normal. The second side keeps the listed order and faces down.
    mesh.indices = {0, 2, 1, 0, 3, 2};
    if (doubleSided) {
        for (const Math::Vector3d& corner : corners) {
            mesh.vertices.push_back(corner);
            mesh.normals.push_back({0, -1, 0});
        }
        mesh.indices.insert(mesh.indices.end(), {4, 5, 6, 4, 6, 7});
    }
    return mesh;
}

// Vertices come in pairs, outer at 2i and inner at 2i + 1, and the triangles rely on that layout.
// An inner radius of 0 is accepted: the inner vertices then coincide at the centre and the second
// triangle of each segment has no area, but the counts stay the same.
QvMeshComponent AnnulusSolid(std::uint32_t segments, double innerRadius, bool doubleSided) {
    // Held in 64 bits so that the size check below cannot wrap for a large segment count.
    const std::uint64_t sides = doubleSided ? 2 : 1;
    // The comparison is written so that an inner radius that is not a number fails it too.
    if (segments < 3 || !(innerRadius >= 0.0 && innerRadius < 1.0) ||
        2 * std::uint64_t{segments} * sides > kMaximumBuiltVertices)
        return {};
    const std::uint32_t n = segments;
    const double r = innerRadius;
    QvMeshComponent mesh;
    mesh.vertices.reserve(2 * n * sides);
    mesh.normals.reserve(2 * n * sides);
    mesh.indices.reserve(6 * n * sides);
    for (std::uint32_t i = 0; i < n; ++i) {
        const double a = 2.0 * std::numbers::pi * i / n;
        mesh.vertices.push_back({std::sin(a), 0.0, std::cos(a)});
        mesh.vertices.push_back({r * std::sin(a), 0.0, r * std::cos(a)});
        mesh.normals.insert(mesh.normals.end(), 2, {0.0, 1.0, 0.0});
    }
    for (std::uint32_t f = 0; f < n; ++f) {
        // The last segment joins back to the first pair, so no seam vertices are needed. With n =
        // 4 and f = 3, g is 0 and the triangles are (6, 0, 7) and (0, 1, 7).
        const std::uint32_t g = (f + 1) % n;
        mesh.indices.insert(mesh.indices.end(), {2 * f, 2 * g, 2 * f + 1, 2 * g, 2 * g + 1, 2 * f + 1});
    }
    if (doubleSided) {
        // The back has its own vertices because its normals point down. Back vertex v + front lies
        // exactly on front vertex v.
        const std::uint32_t front = 2 * n;
        for (std::uint32_t v = 0; v < front; ++v) {
            mesh.vertices.push_back(mesh.vertices[v]);
            mesh.normals.push_back({0.0, -1.0, 0.0});
        }
        // The count is taken before the loop, which appends to the list it reads; testing the
        // growing size would never end.
        const std::size_t frontIndices = mesh.indices.size();
        for (std::size_t t = 0; t < frontIndices; t += 3) {
            const std::uint32_t p = mesh.indices[t], q = mesh.indices[t + 1], s = mesh.indices[t + 2];
            // Swapping the last two corners turns the triangle over. With n = 4, front is 8 and
            // (0, 2, 1) becomes (8, 9, 10).
            mesh.indices.insert(mesh.indices.end(), {p + front, s + front, q + front});
        }
    }
    return mesh;
}

QvMeshComponent Cylinder3DSolid(std::uint32_t segments, float radius, float halfHeight) {
    // Zero segments would make angle() divide by zero. The total is 2(n + 1) wall vertices plus n
    // + 2 for each cap, so 4n + 6. It is worked out in 64 bits, as 4 times 2^30 would already wrap
    // to 0 in 32.
    if (segments == 0 || 4 * std::uint64_t{segments} + 6 > kMaximumBuiltVertices)
        return {};
    const std::uint32_t n = segments;
    const float rho = radius;
    const float h = halfHeight;
    // Single precision throughout, as the renderer's primitive has always been drawn.
    constexpr float kTwoPi = 6.2831855f;
    // Both counts become float before the division; as integers the quotient would be 0 for every
    // k below n.
    const auto angle = [n](std::uint32_t k) { return static_cast<float>(k) / static_cast<float>(n) * kTwoPi; };
    const auto widen = [](float x, float y, float z) {
        return Math::Vector3d{static_cast<double>(x), static_cast<double>(y), static_cast<double>(z)};
    };
    QvMeshComponent mesh;
    mesh.vertices.reserve(4 * std::size_t{n} + 6);
    mesh.normals.reserve(4 * std::size_t{n} + 6);
    mesh.indices.reserve(12 * std::size_t{n});
    // The loop includes k = n, a second pair at the starting angle to within rounding. The wall
    // can then use b + 2 and b + 3 for its last segment without wrapping round, unlike the
    // annulus.
    for (std::uint32_t k = 0; k <= n; ++k) {
        const float a = angle(k);
        const float x = rho * std::cos(a);
        const float z = rho * std::sin(a);
        mesh.vertices.push_back(widen(x, -h, z));
        mesh.vertices.push_back(widen(x, h, z));
        mesh.normals.insert(mesh.normals.end(), 2, widen(x, 0.0f, z));
    }
    for (std::uint32_t k = 0; k < n; ++k) {
        const std::uint32_t b = 2 * k;
        mesh.indices.insert(mesh.indices.end(), {b, b + 2, b + 1, b + 1, b + 2, b + 3});
    }
    // Adds a centre vertex c and n + 1 rim vertices from c + 1 on. The rim repeats the wall's
    // positions because the cap's normals run along the axis. With n = 4 the wall fills 0 to 9,
    // the top centre is 10, its rim is 11 to 15, and its last triangle is (10, 14, 15).
    const auto cap = [&](float y, bool top) {
        const auto c = static_cast<std::uint32_t>(mesh.vertices.size());
        const Math::Vector3d normal{0.0, top ? 1.0 : -1.0, 0.0};
        mesh.vertices.push_back(widen(0.0f, y, 0.0f));
        mesh.normals.push_back(normal);
        for (std::uint32_t i = 0; i <= n; ++i) {
            const float a = angle(i);
            mesh.vertices.push_back(widen(rho * std::cos(a), y, rho * std::sin(a)));
            mesh.normals.push_back(normal);
        }
        // The caps mirror each other, so their triangles go round in opposite orders.
        for (std::uint32_t i = 0; i < n; ++i) {
            if (top)
                mesh.indices.insert(mesh.indices.end(), {c, c + 1 + i, c + 2 + i});
            else
                mesh.indices.insert(mesh.indices.end(), {c, c + 2 + i, c + 1 + i});
        }
    };
    cap(h, true);
    cap(-h, false);
    return mesh;
}

} // namespace Quorvel::Geometry
