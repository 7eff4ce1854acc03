// Cones, circles and discs around the Y axis, the wire cube and square, and the byte copy. A point at angle a on
// the unit circle is (sin a, 0, cos a). Where the angle is taken from 6.28318530718 rather than the exact 2 pi, and
// where a fraction is taken in single precision, the renderer's primitives have always been drawn so; the builders
// keep it so that their vertices stay the same.
#include "io/geometry/mesh_limits.h"

#include <quorvel/geometry.h>

#include <cmath>
#include <cstdint>
#include <numbers>

namespace Quorvel::Geometry {

namespace {

// The solid cone and both circles take their angles from this constant, while Cone3DWireframe uses
// std::numbers::pi, so rims with the same segment count can differ in their last digits. Swapping
// one for the other moves vertices.
constexpr double kDecimalTwoPi = 6.28318530718;

Math::Vector3d onCircle(double a) {
    return {std::sin(a), 0.0, std::cos(a)};
}

} // namespace

// The rim takes indices 0 to n - 1 and the apex index n. There are n lines round the rim and n
// from the rim to the apex, so 4 segments give 5 vertices and 16 indices. Zero segments leave the
// apex alone, with no lines.
QvMeshComponent Cone3DWireframe(std::uint32_t segments) {
    const std::uint32_t n = segments;
    // Widened to 64 bits before adding, since the largest 32-bit count plus 1 would wrap to 0 and
    // pass the check.
    if (std::uint64_t{n} + 1 > kMaximumBuiltVertices)
        return {};
    QvMeshComponent mesh;
    mesh.vertices.reserve(std::size_t{n} + 1);
    mesh.indices.reserve(4 * std::size_t{n});
    for (std::uint32_t i = 0; i < n; ++i)
        mesh.vertices.push_back(onCircle(2.0 * std::numbers::pi * i / n));
    mesh.vertices.push_back({0.0, 1.0, 0.0});
    // The remainder closes the rim: with n = 4 the last line is 3, 0.
    for (std::uint32_t i = 0; i < n; ++i)
        mesh.indices.insert(mesh.indices.end(), {i, (i + 1) % n});
    for (std::uint32_t i = 0; i < n; ++i)
        mesh.indices.insert(mesh.indices.end(), {i, n});
    return mesh;
}

// The rim is stored twice because a vertex has a single normal: 0 to n - 1 carry the slanted side
// normals and n to 2n - 1 the downward ones of the base. The apex is 2n and the base centre 2n +
// 1.
QvMeshComponent Cone3DSolid(std::uint32_t segments) {
    const std::uint32_t n = segments;
    if (2 * std::uint64_t{n} + 2 > kMaximumBuiltVertices)
        return {};
    QvMeshComponent mesh;
    mesh.vertices.reserve(2 * std::size_t{n} + 2);
    mesh.normals.reserve(2 * std::size_t{n} + 2);
    mesh.indices.reserve(6 * std::size_t{n});
    for (std::uint32_t i = 0; i < n; ++i) {
        const double a = i * kDecimalTwoPi / n;
        mesh.vertices.push_back(onCircle(a));
        // Radius and height are both 1, so the side slopes at 45 degrees and its normal rises as
        // much as it points outwards.
        const Math::Vector3d side{std::sin(a), 1.0, std::cos(a)};
        mesh.normals.push_back(side / side.length());
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        mesh.vertices.push_back(onCircle(i * kDecimalTwoPi / n));
        mesh.normals.push_back({0.0, -1.0, 0.0});
    }
    mesh.vertices.push_back({0.0, 1.0, 0.0});
    mesh.normals.push_back({0.0, 1.0, 0.0});
    mesh.vertices.push_back({0.0, 0.0, 0.0});
    mesh.normals.push_back({0.0, -1.0, 0.0});
    for (std::uint32_t i = 0; i < n; ++i)
        mesh.indices.insert(mesh.indices.end(), {i, (i + 1) % n, 2 * n});
    // The rim is walked backwards so that the base faces down, as its normals do. With n = 4 the
    // first triangle is 9, 5, 4.
    for (std::uint32_t i = 0; i < n; ++i)
        mesh.indices.insert(mesh.indices.end(), {2 * n + 1, n + (i + 1) % n, n + i});
    return mesh;
}

QvMeshComponent CircleWireframe(std::uint32_t segments) {
    const std::uint32_t n = segments;
    if (n == 0 || n > kMaximumBuiltVertices)
        return {};
    QvMeshComponent mesh;
    mesh.vertices.reserve(n);
    mesh.indices.reserve(2 * std::size_t{n});
    for (std::uint32_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        mesh.vertices.push_back(onCircle(t * kDecimalTwoPi));
        mesh.indices.insert(mesh.indices.end(), {i, (i + 1) % n});
    }
    return mesh;
}

// A fan from vertex 0. Dividing by n - 1 puts the last vertex back on the first, so n = 5 draws a
// square: vertices at 0, 90, 180, 270 and 360 degrees, with the last triangle 0, 3, 4 practically
// without area.
QvMeshComponent CircleSolid(std::uint32_t segments, bool doubleSided) {
    const std::uint32_t n = segments;
    if (n == 0 || std::uint64_t{n} * (doubleSided ? 2 : 1) > kMaximumBuiltVertices)
        return {};
    QvMeshComponent mesh;
    for (std::uint32_t i = 0; i < n; ++i) {
        // One vertex spans no angle: it stands at the start of the rim.
        const float t = n == 1 ? 0.0f : static_cast<float>(i) / static_cast<float>(n - 1);
        mesh.vertices.push_back(onCircle(t * kDecimalTwoPi));
        mesh.normals.push_back({0.0, 1.0, 0.0});
        if (i >= 2)
            mesh.indices.insert(mesh.indices.end(), {0, i - 1, i});
    }
    if (doubleSided) {
        for (std::uint32_t i = 0; i < n; ++i) {
            mesh.vertices.push_back(mesh.vertices[i]);
            mesh.normals.push_back({0.0, -1.0, 0.0});
        }
        if (n > 2) {
            // The second side uses the copies from n onwards in reverse order, so it faces down:
            // with n = 5 the first triangle is 5, 7, 6.
            for (std::uint32_t j = 1; j + 1 < n; ++j)
                mesh.indices.insert(mesh.indices.end(), {n, n + j + 1, n + j});
        }
    }
    return mesh;
}

// Corners 0 to 3 lie at z = -1 and 4 to 7 at z = 1. The indices give the four edges of each of
// these faces, then the four that join them.
QvMeshComponent Cube3DWireframe() {
    QvMeshComponent mesh;
    mesh.vertices = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                     {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    mesh.indices = {0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 5, 6, 6, 7, 7, 4, 0, 4, 1, 5, 2, 6, 3, 7};
    mesh.colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1},
                   {1, 0, 1, 1}, {0, 1, 1, 1}, {1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1}};
    return mesh;
}

QvMeshComponent SquareWireframe() {
    QvMeshComponent mesh;
    mesh.vertices = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    mesh.indices = {0, 1, 1, 2, 2, 3, 3, 0};
    return mesh;
}

std::vector<std::uint8_t> toBytes(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t> copy;
    copy.reserve(bytes.size());
    copy.insert(copy.end(), bytes.begin(), bytes.end());
    return copy;
}

} // namespace Quorvel::Geometry
