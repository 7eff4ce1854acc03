// Edge hardening. Each vertex's faces are grouped by normal, greedily in triangle order: a face joins the first
// group whose first face's normal lies within the angle, so the grouping does not depend on hashing or sorting, only
// on the mesh. A group's normal is the sum of its faces' cross products, which weights each face by its area.
//
// A vertex's first group lives in the vertex's own slot and any further ones are appended after the last vertex,
// each slot naming the vertex's next, so grouping a corner reads the slot beside its vertex and no map is built. A
// group is first used by the corner that opens it, so output vertices are numbered as groups open, in one walk.
// Every list is reserved for the most it can hold before anything is changed, so that once the mesh's indices are
// being rewritten in place nothing can fail. The work is linear in the vertices plus the triangles.
#include <quorvel/geometry.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Quorvel::Geometry {

namespace {

using Math::Vector3d;

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

// What both operations check first; a mesh that fails is left as it was in every field.
bool isWholeTriangleMesh(const QvMeshComponent& mesh) {
    const std::size_t indexCount = mesh.indices.size();
    if (indexCount < 3 || indexCount % 3 != 0 || mesh.vertices.empty())
        return false;
    // Groups, like output vertices, are numbered in 32 bits: at most one per corner after the vertices.
    if (indexCount + mesh.vertices.size() >= kNone)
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

inline double dotInOrder(const Vector3d& a, const Vector3d& b) {
    return a.x() * b.x() + a.y() * b.y() + a.z() * b.z();
}

// A triangle's cross product (twice its area along its normal) and its unit normal.
struct Face {
    Vector3d cross;
    Vector3d normal;
};

[[gnu::always_inline]] inline Face faceOf(const Vector3d& v0, const Vector3d& v1, const Vector3d& v2) {
    const Vector3d cross = Math::cross(v1 - v0, v2 - v0);
    return {cross, unitOr(cross, {0.0, 1.0, 0.0})};
}

constexpr std::size_t kBlock = 128;

// Up to kBlock vectors in flat lists, so that the unit vectors of many are found in one loop.
struct FlatVectors {
    std::array<double, kBlock> x, y, z;

    void set(std::size_t i, const Vector3d& v) {
        x[i] = v.x();
        y[i] = v.y();
        z[i] = v.z();
    }
    Vector3d operator[](std::size_t i) const { return {x[i], y[i], z[i]}; }
};

// The unit vectors of the first count vectors, (0, 1, 0) for one too short to have a direction, each rounded exactly
// as unitOr() rounds it. Two at a time where the processor has paired double arithmetic: the square roots and
// divisions are most of what a normal costs.
void unitVectors(const FlatVectors& from, FlatVectors& to, std::size_t count) {
    std::size_t i = 0;
#if defined(__SSE2__)
    // A degenerate vector's lanes are replaced by (0, 1, 0), whatever they computed.
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d tiny = _mm_set1_pd(1e-24);
    for (; i + 2 <= count; i += 2) {
        const __m128d x = _mm_loadu_pd(&from.x[i]), y = _mm_loadu_pd(&from.y[i]), z = _mm_loadu_pd(&from.z[i]);
        const __m128d squared = _mm_add_pd(_mm_add_pd(_mm_mul_pd(x, x), _mm_mul_pd(y, y)), _mm_mul_pd(z, z));
        const __m128d scale = _mm_div_pd(one, _mm_sqrt_pd(squared));
        const __m128d degenerate = _mm_cmple_pd(squared, tiny);
        _mm_storeu_pd(&to.x[i], _mm_andnot_pd(degenerate, _mm_mul_pd(x, scale)));
        _mm_storeu_pd(&to.y[i],
                      _mm_or_pd(_mm_and_pd(degenerate, one), _mm_andnot_pd(degenerate, _mm_mul_pd(y, scale))));
        _mm_storeu_pd(&to.z[i], _mm_andnot_pd(degenerate, _mm_mul_pd(z, scale)));
    }
#endif
    for (; i < count; ++i)
        to.set(i, unitOr(from[i], {0.0, 1.0, 0.0}));
}

// The faces of up to kBlock consecutive triangles.
struct FaceBlock {
    FlatVectors cross;
    FlatVectors normal;

    void fill(const QvMeshComponent& mesh, std::size_t first, std::size_t count) {
        for (std::size_t b = 0; b < count; ++b) {
            const std::uint32_t* corner = &mesh.indices[3 * (first + b)];
            const Vector3d& v0 = mesh.vertices[corner[0]];
            cross.set(b, Math::cross(mesh.vertices[corner[1]] - v0, mesh.vertices[corner[2]] - v0));
        }
        unitVectors(cross, normal, count);
    }
};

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

// A group of one vertex's faces: the normal of the face that opened it, the sum of its faces' cross products, the
// vertex's next group, and its output vertex, given when the group opens.
struct Group {
    Vector3d reference;
    Vector3d sum;
    std::uint32_t next{kNone};
    std::uint32_t output{kNone};
};

} // namespace

void HardenEdgesInPlace(QvMeshComponent& mesh, double degrees) {
    if (!isWholeTriangleMesh(mesh))
        return;
    std::vector<std::uint32_t>& indices = mesh.indices;
    const std::size_t vertexCount = mesh.vertices.size();
    const std::size_t cornerCount = indices.size();
    const std::size_t triangleCount = cornerCount / 3;
    const double c = std::cos(degrees * (std::numbers::pi / 180.0));

    // Reserved for the most they can hold (a group per corner); pages never written are never touched.
    std::vector<Group> groups;
    groups.reserve(vertexCount + cornerCount);
    groups.resize(vertexCount);
    std::vector<Vector3d> vertices;
    std::vector<Vector3d> normals;
    vertices.reserve(cornerCount);
    normals.reserve(cornerCount);
    CarriedLists carried(mesh, cornerCount);
    // A unit normal passes the test against itself unless the angle is (within rounding) 0 or less, or not a number.
    // Only then can the output step find a corner another group than the one it was put in, and only then are the
    // new indices written aside, so that the lookup it needs still reads the old ones.
    const bool mayFallBack = !(c <= 1.0 - 1e-9);
    std::vector<std::uint32_t> rewritten(mayFallBack ? cornerCount : 0);
    std::vector<std::uint32_t>& output = mayFallBack ? rewritten : indices;

    // The corners are grouped triangle by triangle: a vertex meets its faces in triangle order, whatever other
    // vertices are grouped in between, so the groups come out as if each vertex were grouped on its own. The faces
    // are found a block at a time so that their square roots and divisions overlap. From here on each index is
    // replaced by its corner's output vertex.
    FaceBlock block;
    bool ownTestFailed = false;
    // A group is first used by the corner that opens it, so it becomes the next output vertex there.
    const auto open = [&](Group & group, std::uint32_t v) __attribute__((always_inline)) {
        group.output = static_cast<std::uint32_t>(vertices.size());
        vertices.push_back(mesh.vertices[v]);
        carried.copy(mesh, v);
        if (mayFallBack)
            ownTestFailed = ownTestFailed || !(dotInOrder(group.reference, group.reference) >= c);
    };
    for (std::size_t t = 0; t < triangleCount; ++t) {
        if (t % kBlock == 0)
            block.fill(mesh, t, std::min(kBlock, triangleCount - t));
        const Face face{block.cross[t % kBlock], block.normal[t % kBlock]};
        for (std::size_t corner = 3 * t; corner < 3 * t + 3; ++corner) {
            const std::uint32_t v = indices[corner];
            std::uint32_t g = v;
            if (groups[v].output == kNone) {
                groups[v].reference = face.normal;
                open(groups[v], v);
            } else {
                while (!(dotInOrder(groups[g].reference, face.normal) >= c)) {
                    if (groups[g].next == kNone) {
                        const auto added = static_cast<std::uint32_t>(groups.size());
                        groups[g].next = added;
                        groups.push_back({face.normal, {0.0, 0.0, 0.0}, kNone, kNone});
                        open(groups.back(), v);
                        g = added;
                        break;
                    }
                    g = groups[g].next;
                }
            }
            groups[g].sum += face.cross;
            output[corner] = groups[g].output;
        }
    }

    normals.resize(vertices.size());
    for (const Group& group : groups) {
        if (group.output != kNone)
            normals[group.output] = unitOr(group.sum, {0.0, 1.0, 0.0});
    }

    if (ownTestFailed) {
        // A face failed the test against its own normal, so a corner need not be in the first group that its face
        // passes: that group is looked up again among all of the vertex's, the vertex's first group standing in
        // when none passes, and the output is renumbered by first use.
        std::vector<std::uint32_t> outputOf(groups.size(), kNone);
        std::vector<std::uint32_t> order;
        order.reserve(vertices.size());
        for (std::size_t corner = 0; corner < cornerCount; corner += 3) {
            const Vector3d normal = faceOf(mesh.vertices[indices[corner]], mesh.vertices[indices[corner + 1]],
                                           mesh.vertices[indices[corner + 2]])
                                        .normal;
            for (std::size_t k = corner; k < corner + 3; ++k) {
                std::uint32_t group = indices[k];
                for (std::uint32_t g = group; g != kNone; g = groups[g].next) {
                    if (dotInOrder(groups[g].reference, normal) >= c) {
                        group = g;
                        break;
                    }
                }
                if (outputOf[group] == kNone) {
                    outputOf[group] = static_cast<std::uint32_t>(order.size());
                    order.push_back(groups[group].output);
                }
                output[k] = outputOf[group];
            }
        }
        vertices = pick(vertices, order);
        normals = pick(normals, order);
        carried.pick(order);
    }

    if (mayFallBack)
        indices = std::move(rewritten);
    mesh.vertices = std::move(vertices);
    mesh.normals = std::move(normals);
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
        const Vector3d normal = faceOf(mesh.vertices[i0], mesh.vertices[i1], mesh.vertices[i2]).normal;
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
