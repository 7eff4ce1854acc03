/*
 * Cuts an input mesh into its connected islands and fills the cluster's pieces record with one
 * entry per island. The host's mesh and geometry matrix are read first; then vertices are linked
 * through triangle edges, grouped by a depth-first search, and each group is scaled, centred and
 * given a placement. Material values come last, because they are multiplied by the piece colours.
 * The per-piece lists filled here run in parallel, so an index must mean the same piece in each of
 * them.
 */
#include "archetypes/cluster/cluster_mesh_state.h"
#include "archetypes/finite_values.h"

#include "foundation/graph/graph_dfs.h"
#include "foundation/logging.h"
#include "foundation/math/boxes.h"
#include "foundation/registry/globals.h"
#include "records/change_flags.h"
#include "records/cluster.h"
#include "records/mesh_input.h"
#include "records/transform_records.h"

#include <algorithm>

namespace Quorvel::cluster {

namespace {

using Vector3 = Math::Vector3<double>;
using Matrix4 = Math::Matrix4<double>;

// The divide matters only for a matrix with a projective last row; an affine one gives w = 1. With
// w = 0 the undivided point is returned.
Vector3 placed(const Matrix4& m, const Vector3& v) {
    const Math::Vector4<double> p = m * Math::Vector4<double>{v, 1.0};
    return p.w() != 0.0 ? p.xyz() / p.w() : p.xyz();
}

// Grown from the first point; all zero without points.
QvBoundingBox boxOf(const std::vector<Vector3>& points) {
    QvBoundingBox box;
    if (!points.empty())
        box.min = box.max = points.front();
    for (const Vector3& p : points)
        Math::expand(box, p);
    return box;
}

// The centre is rotated as a direction (w = 0) and the translation added once: without rotation, a
// rest translation of (5, 0, 0) and a centre of (1, 0, 0) give (6, 0, 0).
Matrix4 movedTo(const Matrix4& rest, const Vector3& c) {
    Matrix4 m = rest;
    m[3] = {(rest * Math::Vector4<double>{c, 0.0}).xyz() + rest.translation(), 1.0};
    return m;
}

} // namespace

// Works out the material of each piece from the host's values, with the piece colour as a
// multiplier: friction by red, stiffness by green, damping by blue. Friction 0.6 on a piece with
// red 0.5 becomes 0.3. The pieces must be cut already, since the number of colours sets the length
// of the lists; it can be run again without cutting.
void scaleMaterialValues(QvEntity cluster, Host::Interface* host) {
    auto& pieces = QvRegistry.get<QvClusterPieces>(cluster);
    // Beyond these the material of a piece is no material: a value outside keeps the template's default.
    const auto read = [&](const char* name, double fallback) {
        return float(FiniteValues::bounded(cluster, name, host->getScalar(cluster, name), 1.0e9, fallback));
    };
    const auto friction = read("friction", 0.6);
    const auto stiffness = read("contactStiffness", 1.0);
    const auto damping = read("contactDampingRatio", 1.0);
    const auto restitution = read("restitution", 0.01);
    const auto density = read("densityCustom", 1.0);
    const std::size_t n = pieces.colors.size();
    pieces.friction.resize(n);
    pieces.contactStiffness.resize(n);
    pieces.contactDampingRatio.resize(n);
    pieces.restitution.resize(n);
    pieces.density.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const QvColor& c = pieces.colors[i];
        pieces.friction[i] = friction * c.r;
        // A negative stiffness passes through unscaled: with green 0.5, -1 stays -1 while 2
        // becomes 1.
        pieces.contactStiffness[i] = stiffness < 0.0f ? stiffness : stiffness * c.g;
        pieces.contactDampingRatio[i] = damping * c.b;
        pieces.restitution[i] = restitution;
        pieces.density[i] = density;
    }
}

// Expects the scale and rest records to be current. The old pieces are discarded first, so an
// empty mesh leaves none behind.
void buildPieces(QvEntity cluster, const QvMesh& mesh, const Matrix4& geometry, Host::Interface* host) {
    auto& input = QvRegistry.get<QvInputMeshComponent>(cluster);
    input.vertices = mesh.vertices;
    input.indices = mesh.indices;
    input.reserved0 = mesh.reserved0;
    input.matrix = geometry;
    auto& pieces = QvRegistry.get<QvClusterPieces>(cluster);
    pieces = QvClusterPieces{};
    const auto& scale = QvRegistry.get<QvScaleComponent>(cluster);
    const Matrix4 rest = QvRegistry.get<QvRestComponent>(cluster).matrix;
    // Only geometry and scale are baked into the vertices. Rotation and translation stay in the
    // piece matrices, so moving the cluster needs no new cut.
    const Matrix4 M = Matrix4::scaling(scale.value) * geometry;
    const std::size_t vertexCount = mesh.vertices.size();
    const std::size_t triangles = mesh.indices.size() / 3;

    if (vertexCount > 0 && !mesh.indices.empty()) {
        std::vector<std::vector<std::uint32_t>> islands;
        if (vertexCount >= 3 && mesh.indices.size() >= 3) {
            QvGraphDfs graph(std::uint64_t{vertexCount});
            // Marks vertices that a triangle uses. The search also returns every unused vertex as
            // an island of its own, and these are dropped below.
            std::vector<bool> linked(vertexCount, false);
            for (std::size_t t = 0; t < triangles; ++t) {
                const std::uint32_t* tri = &mesh.indices[3 * t];
                for (int k = 0; k < 3; ++k) {
                    const std::uint32_t a = tri[k], b = tri[(k + 1) % 3];
                    // Indices outside the vertex list start no island and join none.
                    if (a < vertexCount)
                        linked[a] = true;
                    if (a < vertexCount && b < vertexCount)
                        graph.addEdge(a, b);
                }
            }
            // Testing the first vertex is enough: an island of several vertices is held together
            // by edges, and both ends of an edge are marked.
            for (auto& island : graph.dfs())
                if (linked[island.front()])
                    islands.push_back(std::move(island));
        }
        std::vector<std::int32_t> islandOf(vertexCount, -1);
        for (std::size_t i = 0; i < islands.size(); ++i)
            for (const std::uint32_t v : islands[i])
                islandOf[v] = std::int32_t(i);
        std::vector<std::vector<std::uint32_t>> islandTriangles(islands.size());
        // Hands each triangle to the island of its corners in the original corner order, which
        // keeps its winding. A triangle with an index out of range is left out.
        for (std::size_t t = 0; t < triangles; ++t) {
            const std::uint32_t a = mesh.indices[3 * t], b = mesh.indices[3 * t + 1], c = mesh.indices[3 * t + 2];
            if (a >= vertexCount || b >= vertexCount || c >= vertexCount)
                continue;
            const std::int32_t island = islandOf[a];
            if (island >= 0 && islandOf[b] == island && islandOf[c] == island)
                islandTriangles[std::size_t(island)].insert(islandTriangles[std::size_t(island)].end(), {a, b, c});
        }
        const std::size_t n = islands.size();
        pieces.meshes.reserve(n), pieces.bounds.reserve(n), pieces.hulls.reserve(n), pieces.matrices.reserve(n);
        pieces.restMatrices.reserve(n), pieces.boundsCentres.reserve(n), pieces.centroids.reserve(n);
        pieces.colors.reserve(n);
        // Remembers the scale baked into this cut; a later uniform rescale is measured against it.
        pieces.meshScale = scale.value;
        std::vector<std::int32_t> sourceIds(mesh.reserved0.begin(), mesh.reserved0.end());
        pieces.vertexIds = sourceIds;
        // Maps a vertex id to its piece; -1 means that no piece holds it.
        pieces.vertexPieces.assign(sourceIds.size(), -1);
        // Colours count only when there is exactly one per vertex; otherwise every piece is white
        // and the material values stay unscaled.
        const bool coloured = mesh.colors.size() == vertexCount;
        // Position of a mesh vertex within its piece. Islands share no vertex, so the table needs
        // no reset between them.
        std::vector<std::int32_t> local(vertexCount, -1);
        for (std::size_t i = 0; i < n; ++i) {
            const auto& island = islands[i];
            // Fewer than four points enclose no volume. The piece number advances only for kept
            // islands: sizes 8, 3 and 6 give pieces 0 and 1.
            if (island.size() < 4) {
                _QvWarning() << "Skipping qvCluster island with fewer than 4 vertices\n";
                continue;
            }
            const auto piece = std::int32_t(pieces.count);
            QvMeshComponent part;
            for (const std::uint32_t v : island) {
                local[v] = std::int32_t(part.vertices.size());
                part.vertices.push_back(placed(M, mesh.vertices[v]));
                const std::int32_t id = v < sourceIds.size() ? sourceIds[v] : std::int32_t(v);
                part.reserved2.push_back(id);
                // A negative id stays in the piece's mesh but gets no table entry. The tables grow
                // on demand: id 9 in a table of 4 extends it to 10, with the gap filled by -1.
                if (id >= 0) {
                    const auto need = std::size_t(id) + 1;
                    if (pieces.vertexPieces.size() < need)
                        pieces.vertexPieces.resize(need, -1);
                    if (pieces.vertexIds.size() < need)
                        pieces.vertexIds.resize(need, -1);
                    pieces.vertexPieces[std::size_t(id)] = piece;
                    pieces.vertexIds[std::size_t(id)] = id;
                }
            }
            for (const std::uint32_t v : islandTriangles[i])
                part.indices.push_back(std::uint32_t(local[v]));
            const QvBoundingBox box = boxOf(part.vertices);
            // The centre of the box, not the mean of the vertices: x from 0 to 4 gives 2, and the
            // shifted vertices run from -2 to 2. The piece matrix adds the centre back.
            const Vector3 c = 0.5 * (box.min + box.max);
            for (Vector3& p : part.vertices)
                p -= c;
            const QvBoundingBox moved = boxOf(part.vertices);
            QvColor colour{1.0f, 1.0f, 1.0f, 1.0f};
            if (coloured) {
                colour = {0.0f, 0.0f, 0.0f, 0.0f};
                for (const std::uint32_t v : island) {
                    const QvColor& k = mesh.colors[v];
                    colour.r += k.r, colour.g += k.g, colour.b += k.b, colour.a += k.a;
                }
                const auto size = float(island.size());
                colour = {colour.r / size, colour.g / size, colour.b / size, colour.a / size};
            }
            pieces.meshes.push_back(std::move(part));
            pieces.bounds.push_back(moved);
            pieces.centroids.push_back(c);
            pieces.matrices.push_back(movedTo(rest, c));
            pieces.restMatrices.push_back(movedTo(rest, c));
            pieces.boundsCentres.push_back(0.5 * (moved.min + moved.max));
            pieces.colors.push_back(colour);
            // Placeholders that keep the material lists as long as the others; without a host they
            // stay 0.
            for (auto* list : {&pieces.friction, &pieces.contactStiffness, &pieces.contactDampingRatio,
                               &pieces.restitution, &pieces.density})
                list->push_back(0.0f);
            ++pieces.count;
        }
        if (host != nullptr)
            scaleMaterialValues(cluster, host);
    }
    // Raised even when no piece came out, so that the loss of the old pieces is noticed too.
    auto& flags = QvRegistry.get<QvMeshChangedComponent>(cluster);
    flags.value = true;
    flags.reserved0 = true;
}

// Both host reads finish before buildPieces takes references into the registry. The result is
// always 0, which the caller turns into its status.
std::uint16_t computeMeshState(QvEntity cluster, Host::Interface* host) {
    const QvMesh mesh = host->getMesh(cluster, "inputMesh");
    const Matrix4 geometry = host->getMatrix(cluster, "inputGeometryMatrix");
    buildPieces(cluster, mesh, geometry, host);
    return 0;
}

} // namespace Quorvel::cluster
