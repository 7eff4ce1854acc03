// Edge hardening. Each vertex's faces are grouped by normal, greedily in triangle order: a face joins the first
// group whose first face's normal lies within the angle, so the grouping does not depend on hashing or sorting, only
// on the mesh. A group's normal is the sum of its faces' cross products, which weights each face by its area.
//
// One walk over the triangles does the grouping: each vertex keeps its groups as a list in the order they were
// made, and a group, once made, is the output vertex of every corner in it, so the output needs no lookup and no
// second pass. The work is linear in the vertices plus the triangles.
#include <quorvel/geometry.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

namespace Quorvel::Geometry {

namespace {

using Math::Vector3d;

// What both operations check first; a mesh that fails is left as it was in every field.
bool isWholeTriangleMesh(const QvMeshComponent& mesh) {
    const std::size_t indexCount = mesh.indices.size();
    if (indexCount < 3 || indexCount % 3 != 0 || mesh.vertices.empty())
        return false;
    // The output numbers its vertices in 32 bits, at most one per corner.
    if (indexCount > std::numeric_limits<std::uint32_t>::max())
        return false;
    const std::size_t vertexCount = mesh.vertices.size();
    for (const std::uint32_t index : mesh.indices) {
        if (index >= vertexCount)
            return false;
    }
    return true;
}

inline Vector3d unitOr(const Vector3d& v, const Vector3d& fallback) {
    const double squared = v.lengthSquared();
    return squared <= 1e-24 ? fallback : v * (1.0 / std::sqrt(squared));
}

double dotInOrder(const Vector3d& a, const Vector3d& b) {
    return a.x() * b.x() + a.y() * b.y() + a.z() * b.z();
}

// The entries of `from` in the given order.
template <class T> std::vector<T> pick(const std::vector<T>& from, const std::vector<std::uint32_t>& order) {
    std::vector<T> picked;
    picked.reserve(order.size());
    for (const std::uint32_t i : order)
        picked.push_back(from[i]);
    return picked;
}

// The per-vertex lists that follow their vertices: those with exactly one entry per input vertex.
struct CarriedLists {
    bool colors;
    bool values;
    std::vector<QvColor> newColors;
    std::vector<std::int32_t> newValues;

    CarriedLists(const QvMeshComponent& mesh, std::size_t reserve)
        : colors(!mesh.colors.empty() && mesh.colors.size() == mesh.vertices.size()),
          values(!mesh.reserved2.empty() && mesh.reserved2.size() == mesh.vertices.size()) {
        if (colors)
            newColors.reserve(reserve);
        if (values)
            newValues.reserve(reserve);
    }

    void copy(const QvMeshComponent& mesh, std::uint32_t vertex) {
        if (colors)
            newColors.push_back(mesh.colors[vertex]);
        if (values)
            newValues.push_back(mesh.reserved2[vertex]);
    }

    void pick(const std::vector<std::uint32_t>& order) {
        if (colors)
            newColors = Quorvel::Geometry::pick(newColors, order);
        if (values)
            newValues = Quorvel::Geometry::pick(newValues, order);
    }

    void replace(QvMeshComponent& mesh) {
        if (colors)
            mesh.colors = std::move(newColors);
        if (values)
            mesh.reserved2 = std::move(newValues);
    }
};

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

// A group of one vertex's faces: the normal of the face that opened it and the vertex's next group.
struct Group {
    Vector3d reference;
    std::uint32_t next;
};

// A triangle's cross product (twice its area along its normal) and its unit normal.
struct Face {
    Vector3d cross;
    Vector3d normal;
};

inline Face faceOf(const QvMeshComponent& mesh, std::size_t t) {
    const Vector3d& v0 = mesh.vertices[mesh.indices[3 * t]];
    const Vector3d& v1 = mesh.vertices[mesh.indices[3 * t + 1]];
    const Vector3d& v2 = mesh.vertices[mesh.indices[3 * t + 2]];
    const Vector3d cross = Math::cross(v1 - v0, v2 - v0);
    return {cross, unitOr(cross, {0.0, 1.0, 0.0})};
}

} // namespace

void HardenEdgesInPlace(QvMeshComponent& mesh, double degrees) {
    if (!isWholeTriangleMesh(mesh))
        return;
    const std::vector<std::uint32_t>& indices = mesh.indices;
    const std::size_t vertexCount = mesh.vertices.size();
    const std::size_t cornerCount = indices.size();
    const double c = std::cos(degrees * (std::numbers::pi / 180.0));

    // One walk over the triangles groups every corner: a vertex meets its faces in triangle order, whatever other
    // vertices are grouped in between, so the groups come out as if each vertex were grouped on its own. Group g is
    // output vertex g: its position and its normal sum are kept in the output lists from the start.
    const std::size_t expected = vertexCount + vertexCount / 2;
    std::vector<Group> groups;
    std::vector<Vector3d> vertices;
    std::vector<Vector3d> sums;
    groups.reserve(expected);
    vertices.reserve(expected);
    sums.reserve(expected);
    CarriedLists carried(mesh, expected);
    std::vector<std::uint32_t> firstGroup(vertexCount, kNone);
    std::vector<std::uint32_t> groupOf(cornerCount);
    bool ownTestFailed = false;
    // The faces are found a block at a time, so that their square roots and divisions overlap instead of each
    // waiting on the grouping of the face before.
    constexpr std::size_t kBlock = 128;
    std::array<Face, kBlock> block;
    const std::size_t triangleCount = cornerCount / 3;
    for (std::size_t t = 0; t < triangleCount; ++t) {
        if (t % kBlock == 0) {
            for (std::size_t b = 0; b < kBlock && t + b < triangleCount; ++b)
                block[b] = faceOf(mesh, t + b);
        }
        const Face& face = block[t % kBlock];
        for (std::size_t corner = 3 * t; corner < 3 * t + 3; ++corner) {
            const std::uint32_t v = indices[corner];
            std::uint32_t last = kNone;
            std::uint32_t chosen = kNone;
            for (std::uint32_t g = firstGroup[v]; g != kNone; g = groups[g].next) {
                if (dotInOrder(groups[g].reference, face.normal) >= c) {
                    chosen = g;
                    break;
                }
                last = g;
            }
            if (chosen == kNone) {
                chosen = static_cast<std::uint32_t>(groups.size());
                groups.push_back({face.normal, kNone});
                (last == kNone ? firstGroup[v] : groups[last].next) = chosen;
                vertices.push_back(mesh.vertices[v]);
                sums.push_back({0.0, 0.0, 0.0});
                carried.copy(mesh, v);
                ownTestFailed = ownTestFailed || !(dotInOrder(face.normal, face.normal) >= c);
            }
            sums[chosen] += face.cross;
            groupOf[corner] = chosen;
        }
    }
    for (Vector3d& sum : sums)
        sum = unitOr(sum, {0.0, 1.0, 0.0});

    if (ownTestFailed) {
        // A face failed the test against its own normal (an angle of 0 or less, or not a number), so a corner's
        // output vertex is looked up again: the first group of its vertex that its face passes among all of them,
        // or the vertex's first group when none does; output vertices are numbered as the corners first use them.
        std::vector<std::uint32_t> outputOf(groups.size(), kNone);
        std::vector<std::uint32_t> order;
        order.reserve(groups.size());
        for (std::size_t t = 0; t < cornerCount / 3; ++t) {
            const Vector3d normal = faceOf(mesh, t).normal;
            for (std::size_t corner = 3 * t; corner < 3 * t + 3; ++corner) {
                const std::uint32_t first = firstGroup[indices[corner]];
                std::uint32_t group = first;
                for (std::uint32_t g = first; g != kNone; g = groups[g].next) {
                    if (dotInOrder(groups[g].reference, normal) >= c) {
                        group = g;
                        break;
                    }
                }
                if (outputOf[group] == kNone) {
                    outputOf[group] = static_cast<std::uint32_t>(order.size());
                    order.push_back(group);
                }
                groupOf[corner] = outputOf[group];
            }
        }
        vertices = pick(vertices, order);
        sums = pick(sums, order);
        carried.pick(order);
    }

    mesh.vertices = std::move(vertices);
    mesh.normals = std::move(sums);
    mesh.indices = std::move(groupOf);
    carried.replace(mesh);
}

void HardenAllEdgesInPlace(QvMeshComponent& mesh) {
    if (!isWholeTriangleMesh(mesh))
        return;
    const std::size_t cornerCount = mesh.indices.size();
    std::vector<Vector3d> vertices;
    std::vector<Vector3d> normals;
    vertices.reserve(cornerCount);
    normals.reserve(cornerCount);
    CarriedLists carried(mesh, cornerCount);
    std::vector<std::uint32_t> newIndices(cornerCount);
    for (std::size_t corner = 0; corner < cornerCount; corner += 3) {
        const std::uint32_t i0 = mesh.indices[corner], i1 = mesh.indices[corner + 1], i2 = mesh.indices[corner + 2];
        const Vector3d& v0 = mesh.vertices[i0];
        const Vector3d& v1 = mesh.vertices[i1];
        const Vector3d& v2 = mesh.vertices[i2];
        const Vector3d normal = unitOr(Math::cross(v1 - v0, v2 - v0), {0.0, 1.0, 0.0});
        for (const std::uint32_t v : {i0, i1, i2}) {
            newIndices[vertices.size()] = static_cast<std::uint32_t>(vertices.size());
            vertices.push_back(mesh.vertices[v]);
            normals.push_back(normal);
            carried.copy(mesh, v);
        }
    }
    mesh.vertices = std::move(vertices);
    mesh.normals = std::move(normals);
    mesh.indices = std::move(newIndices);
    carried.replace(mesh);
}

} // namespace Quorvel::Geometry
