#include "archetypes/marker/marker_convex_decomposition.h"

#include "foundation/graph/graph_dfs.h"
#include "foundation/logging.h"
#include "foundation/math/transforms.h"
#include "foundation/math/vectors.h"
#include "foundation/registry/globals.h"
#include "foundation/stopwatch.h"
#include "physics/bullet/mesh_cooking.h"
#include "records/geometry_description.h"
#include "records/marker_enumerations.h"
#include "records/mesh_input.h"
#include "records/transform_records.h"
#include "scene/names.h"
#include "scene/text_forms.h"

#include <quorvel/convex_mesh.h>

#include <HACD/hacdHACD.h>
#include <fmt/format.h>
#include <fmt/ostream.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace Quorvel {

namespace {

using Math::Matrix4d;
using Math::Vector3d;

spdlog::logger& log() {
    return *Logging::get(QvLoggingName::kMarker);
}

// HACD measures concavity in its normalised frame, where the mesh spans this many units; the marker's concavity is
// a share of the mesh's size.
constexpr double kHacdScale = 1000.0;

// HACD's work grows faster than the square of the triangles (seconds at a few thousand, gigabytes at a million):
// a larger mesh is taken whole, as one hull, with a warning.
constexpr std::size_t kMostDecomposedTriangles = 1000;

// Only the hull count, the concavity and the vertex limit have a meaning in HACD; fill mode, resolution, shrink
// wrap, asynchronous decomposition and the other voxel settings have none there. HACD stops merging at its cluster
// count, so a count at or above the triangles would leave every triangle a flat piece of its own.
void ApplyConvexDecompositionComponent(HACD::HACD& hacd, const QvConvexDecompositionComponent& settings,
                                       std::size_t triangles) {
    hacd.SetCallBack(nullptr);
    const auto wanted = static_cast<std::size_t>(std::max(settings.maxConvexHulls, 1));
    hacd.SetNClusters(std::max<std::size_t>(1, std::min(wanted, triangles)));
    hacd.SetScaleFactor(kHacdScale);
    hacd.SetConcavity(settings.concavity * kHacdScale);
}

QvMeshComponent pieceOf(std::vector<Vector3d> vertices, bool hard) {
    QvMeshComponent piece;
    piece.vertices = std::move(vertices);
    piece.reserved1 = hard;
    return piece;
}

// Whether the points span a volume a hull can be cooked from: not all on one plane, within a millionth of their
// extent.
bool spansVolume(const std::vector<Vector3d>& points) {
    if (points.size() < 4)
        return false;
    const Vector3d& a = points.front();
    const auto farthestFrom = [&](auto&& distance) {
        std::size_t best = 0;
        double most = -1.0;
        for (std::size_t i = 0; i < points.size(); ++i)
            if (const double d = distance(points[i]); d > most) {
                most = d;
                best = i;
            }
        return std::pair{best, most};
    };
    const auto [bi, extent] = farthestFrom([&](const Vector3d& p) { return (p - a).length(); });
    if (!(extent > 0.0))
        return false;
    const Vector3d ab = points[bi] - a;
    const auto [ci, away] = farthestFrom([&](const Vector3d& p) { return Math::cross(ab, p - a).length(); });
    if (!(away > 1e-6 * extent * extent))
        return false;
    const Vector3d normal = Math::cross(ab, points[ci] - a);
    const auto [di, off] = farthestFrom([&](const Vector3d& p) { return std::abs(Math::dot(normal, p - a)); });
    (void)di;
    return off > 1e-6 * normal.length() * extent;
}

// A separate decomposition object per call; HACD keeps no state between objects.
bool decomposeAutomatically(const std::vector<Vector3d>& vertices, const std::vector<std::uint32_t>& indices,
                            const QvGeometryDescriptionComponent& shape, const QvConvexDecompositionComponent& settings,
                            const Matrix4d& place, bool hard, QvMeshList& pieces) {
    std::vector<HACD::Vec3<HACD::Real>> points;
    points.reserve(vertices.size());
    for (const Vector3d& v : vertices)
        points.emplace_back(static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z()));
    std::vector<HACD::Vec3<long>> triangles;
    triangles.reserve(indices.size() / 3);
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3)
        triangles.emplace_back(long(indices[i]), long(indices[i + 1]), long(indices[i + 2]));

    HACD::HACD hacd;
    hacd.SetPoints(points.data());
    hacd.SetNPoints(points.size());
    hacd.SetTriangles(triangles.data());
    hacd.SetNTriangles(triangles.size());
    hacd.SetCompacityWeight(0.1);
    hacd.SetVolumeWeight(0.0);
    hacd.SetConnectDist(30.0);
    hacd.SetAddExtraDistPoints(false);
    hacd.SetAddNeighboursDistPoints(false);
    hacd.SetAddFacesPoints(false);
    ApplyConvexDecompositionComponent(hacd, settings, triangles.size());
    const auto limit = static_cast<std::size_t>(static_cast<std::uint16_t>(shape.vertexLimit));
    hacd.SetNVerticesPerCH(limit);
    if (!hacd.Compute(false, false))
        return false;
    QvMeshList found;
    for (std::size_t i = 0; i < hacd.GetNClusters(); ++i) {
        const std::size_t pointCount = hacd.GetNPointsCH(i);
        const std::size_t triangleCount = hacd.GetNTrianglesCH(i);
        if (pointCount == 0 || triangleCount == 0)
            continue;
        std::vector<HACD::Vec3<HACD::Real>> hullPoints(pointCount);
        std::vector<HACD::Vec3<long>> hullTriangles(triangleCount);
        if (!hacd.GetCH(i, hullPoints.data(), hullTriangles.data()))
            continue;
        std::vector<Vector3d> placed;
        placed.reserve(pointCount);
        for (const auto& p : hullPoints)
            placed.push_back(Math::transformPoint(place, Vector3d{p.X(), p.Y(), p.Z()}));
        found.push_back(pieceOf(std::move(placed), hard));
    }
    // A flat piece cooks to nothing and takes its share of the mass with it: the mesh is better one hull.
    const bool flat = std::any_of(found.begin(), found.end(),
                                  [](const QvMeshComponent& piece) { return !spansVolume(piece.vertices); });
    if (found.empty() || flat)
        return false;
    for (QvMeshComponent& piece : found)
        pieces.push_back(std::move(piece));
    return true;
}

// The mesh as one piece: the vertices of its hull within the vertex limit, as every automatic piece keeps to it.
QvMeshComponent wholeMesh(const std::vector<Vector3d>& vertices, const Matrix4d& place, bool hard,
                          const QvGeometryDescriptionComponent& shape) {
    std::vector<Vector3d> placed;
    placed.reserve(vertices.size());
    for (const Vector3d& v : vertices)
        placed.push_back(Math::transformPoint(place, v));
    QvMeshComponent piece = pieceOf(std::move(placed), hard);
    if (const auto hull = geometry::createConvexMesh(shape, piece, true)) {
        piece.vertices.clear();
        for (const btVector3& v : hull->vertices)
            piece.vertices.push_back({v.x(), v.y(), v.z()});
    }
    return piece;
}

// The box of each piece's own vertices (zero for a piece without vertices).
void boundPieces(QvMeshList& pieces) {
    for (QvMeshComponent& piece : pieces) {
        if (piece.vertices.empty()) {
            piece.reserved0 = {};
            continue;
        }
        Vector3d low = piece.vertices.front();
        Vector3d high = low;
        for (const Vector3d& v : piece.vertices) {
            for (int axis = 0; axis < 3; ++axis) {
                low[axis] = std::min(low[axis], v[axis]);
                high[axis] = std::max(high[axis], v[axis]);
            }
        }
        piece.reserved0 = {low.x(), low.y(), low.z(), high.x(), high.y(), high.z()};
    }
}

} // namespace

// Whether the mesh is its own convex hull: each of its triangles is a face of the hull, every vertex lying on one side
// of its plane. HACD cuts such a mesh into as many pieces as it is allowed to (a sphere into sixteen), at a cost that
// grows faster than the square of its triangles (three seconds for a sphere of 760); the hull is what a
// decomposition should give. The work is the triangles times the vertices.
bool isConvexSurface(const std::vector<Vector3d>& vertices, const std::vector<std::uint32_t>& indices) {
    if (vertices.size() < 4 || indices.size() < 12 || !spansVolume(vertices))
        return false;
    Vector3d low = vertices.front();
    Vector3d high = low;
    for (const Vector3d& v : vertices)
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(low[axis], v[axis]);
            high[axis] = std::max(high[axis], v[axis]);
        }
    const double tolerance = 1e-7 * (high - low).length();
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        if (indices[t] >= vertices.size() || indices[t + 1] >= vertices.size() || indices[t + 2] >= vertices.size())
            return false;
        const Vector3d& a = vertices[indices[t]];
        const Vector3d normal = Math::cross(vertices[indices[t + 1]] - a, vertices[indices[t + 2]] - a);
        const double length = normal.length();
        // A triangle without area has no plane to hold the others to.
        if (!(length > 0.0))
            continue;
        const Vector3d unit = normal / length;
        bool before = false;
        bool behind = false;
        for (const Vector3d& v : vertices) {
            const double side = Math::dot(unit, v - a);
            before = before || side > tolerance;
            behind = behind || side < -tolerance;
            if (before && behind)
                return false;
        }
    }
    return true;
}

template <class Source> void computeMeshComponents(QvEntity marker, bool hard) {
    const Source mesh = QvRegistry.get<Source>(marker);
    const QvGeometryDescriptionComponent shape = QvRegistry.get<QvGeometryDescriptionComponent>(marker);
    const Matrix4d place = QvRegistry.get<QvScaleComponent>(marker).matrix * mesh.matrix;
    const auto placed = [&](const std::vector<std::uint32_t>& which) {
        std::vector<Vector3d> vertices;
        vertices.reserve(which.size());
        for (const std::uint32_t i : which)
            vertices.push_back(Math::transformPoint(place, mesh.vertices[i]));
        return vertices;
    };
    QvMeshList pieces = QvRegistry.get<QvMeshList>(marker);
    const auto mode = static_cast<QvConvexDecomposition>(shape.convexDecomposition);

    if (mesh.indices.empty() || mode == QvConvexDecomposition::kOff) {
        if (!mesh.vertices.empty()) {
            std::vector<Vector3d> vertices;
            vertices.reserve(mesh.vertices.size());
            for (const Vector3d& v : mesh.vertices)
                vertices.push_back(Math::transformPoint(place, v));
            pieces.push_back(pieceOf(std::move(vertices), hard));
        }
    } else if (mode == QvConvexDecomposition::kMeshIslands) {
        if (mesh.vertices.size() <= 2) {
            log().warn("Bad mesh decomposition input of {}: less than 3 vertices", fmt::streamed(marker));
            return;
        }
        QvGraphDfs graph(static_cast<std::uint64_t>(mesh.vertices.size()));
        for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            for (int k = 0; k < 3; ++k) {
                graph.addEdge(mesh.indices[t + k], mesh.indices[t + (k + 1) % 3]);
                graph.addEdge(mesh.indices[t + k], mesh.indices[t + (k + 2) % 3]);
            }
        }
        for (const std::vector<std::uint32_t>& island : graph.dfs())
            if (island.size() > 3)
                pieces.push_back(pieceOf(placed(island), hard));
    } else if (mode == QvConvexDecomposition::kAutomatic) {
        const Stopwatch stopwatch;
        const QvConvexDecompositionComponent settings = QvRegistry.get<QvConvexDecompositionComponent>(marker);
        const std::size_t triangles = mesh.indices.size() / 3;
        if (triangles > kMostDecomposedTriangles) {
            log().warn("{} has {} triangles, more than the {} a decomposition takes: it is one convex hull",
                       Scene::getName(marker), triangles, kMostDecomposedTriangles);
            pieces.push_back(wholeMesh(mesh.vertices, place, hard, shape));
        } else if (isConvexSurface(mesh.vertices, mesh.indices)) {
            pieces.push_back(wholeMesh(mesh.vertices, place, hard, shape));
        } else if (!decomposeAutomatically(mesh.vertices, mesh.indices, shape, settings, place, hard, pieces)) {
            _QvWarning() << "Decomposition failed\n";
            log().warn("The decomposition of {} gave pieces without volume: it is one convex hull",
                       Scene::getName(marker));
            pieces.push_back(wholeMesh(mesh.vertices, place, hard, shape));
        }
        _QvDebug() << "Quorvel Sous-chef: " << Scene::getName(marker) << " deconstructed into " << pieces.size()
                   << " piece(s) in " << stopwatch.ms() << " ms, bon appetit";
    }
    boundPieces(pieces);
    QvRegistry.get<QvMeshList>(marker) = std::move(pieces);
}

template void computeMeshComponents<QvInputMeshComponent>(QvEntity marker, bool hard);
template void computeMeshComponents<QvHardMeshComponent>(QvEntity marker, bool hard);

QvStatus composeOutputGeometry(QvEntity marker, QvMesh& mesh) {
    const auto* hulls = QvRegistry.try_get<QvConvexMeshList>(marker);
    if (hulls == nullptr || hulls->empty())
        return kFailure;
    std::uint32_t base = 0;
    for (const QvConvexMeshComponent& hull : *hulls) {
        mesh.vertices.insert(mesh.vertices.end(), hull.vertices.begin(), hull.vertices.end());
        for (const std::uint32_t i : hull.indices)
            mesh.indices.push_back(i + base);
        mesh.vertexChunks.push_back(static_cast<std::uint32_t>(hull.vertices.size()));
        mesh.hard.push_back(hull.hard);
        for (const std::uint32_t i : hull.convexIndices)
            mesh.convexIndices.push_back(i + base);
        mesh.convexPolyVerts.insert(mesh.convexPolyVerts.end(), hull.convexPolyVerts.begin(),
                                    hull.convexPolyVerts.end());
        mesh.convexPlanes.insert(mesh.convexPlanes.end(), hull.convexPlanes.begin(), hull.convexPlanes.end());
        base += static_cast<std::uint32_t>(hull.vertices.size());
    }
    return kSuccess;
}

namespace {

// The next run of indices that belong to the chunk [base, base + count), relative to base. The runs are stored
// chunk after chunk; an index outside the chunk ends its run, as one below the chunk can only be corrupt.
std::vector<std::uint32_t> takeRun(const std::vector<std::uint32_t>& indices, std::size_t& next, std::uint64_t base,
                                   std::uint64_t count) {
    std::vector<std::uint32_t> run;
    while (next < indices.size() && indices[next] >= base && indices[next] < base + count)
        run.push_back(static_cast<std::uint32_t>(indices[next++] - base));
    return run;
}

bool polygonsUsable(QvEntity marker, const QvMesh& mesh) {
    if (mesh.convexIndices.empty()) {
        log().debug("Cannot load convex meshes for {}: `convexIndices` is empty", fmt::streamed(marker));
        return false;
    }
    std::uint64_t sum = 0;
    for (const std::uint32_t n : mesh.convexPolyVerts)
        sum += n;
    if (mesh.convexPolyVerts.empty() || sum != mesh.convexIndices.size()) {
        log().error("Cannot load convex meshes for {}:The sum of `convexPolyVerts` is not equal to the size of "
                    "`convexIndices`",
                    fmt::streamed(marker));
        return false;
    }
    if (sum < 3) {
        log().error("Cannot load convex meshes for {}: Vertex count less than 3", fmt::streamed(marker));
        return false;
    }
    if (mesh.convexPlanes.size() != mesh.convexPolyVerts.size()) {
        log().debug("Cannot load convex meshes for {}:The size of `convexPlanes` is not equal to the size of "
                    "`convexPolyVerts`",
                    fmt::streamed(marker));
        return false;
    }
    return true;
}

} // namespace

QvStatus decomposeOutputGeometry(QvEntity marker, const QvMesh& mesh) {
    const auto fail = [&](const char* reason) {
        log().error("Cannot load meshes for {}: {}", fmt::streamed(marker), reason);
        return kFailure;
    };
    if (mesh.vertices.empty())
        return fail("`vertices` is empty");
    if (mesh.vertexChunks.empty())
        return fail("`vertexChunks` is empty");
    std::uint64_t sum = 0;
    for (const std::uint32_t n : mesh.vertexChunks)
        sum += n;
    if (sum != mesh.vertices.size())
        return fail("The sum of `vertexChunks` is not equal to the size of `vertices`");
    if (sum < 3)
        return fail("Vertex count less than 3");

    log().debug("Loading mesh decompositions for {}", fmt::streamed(marker));
    QvMeshList loaded;
    std::uint64_t base = 0;
    std::size_t nextIndex = 0;
    for (std::size_t k = 0; k < mesh.vertexChunks.size(); ++k) {
        const std::uint64_t count = mesh.vertexChunks[k];
        QvMeshComponent piece;
        piece.vertices.assign(mesh.vertices.begin() + static_cast<std::ptrdiff_t>(base),
                              mesh.vertices.begin() + static_cast<std::ptrdiff_t>(base + count));
        piece.indices = takeRun(mesh.indices, nextIndex, base, count);
        piece.reserved1 = k < mesh.hard.size() && mesh.hard[k];
        loaded.push_back(std::move(piece));
        base += count;
    }

    if (polygonsUsable(marker, mesh)) {
        log().debug("Loading convex meshes for {}", fmt::streamed(marker));
        base = 0;
        std::size_t nextConvex = 0;
        std::size_t nextPolygon = 0;
        for (std::size_t k = 0; k < loaded.size(); ++k) {
            const std::uint64_t count = mesh.vertexChunks[k];
            QvMeshComponent& piece = loaded[k];
            piece.reserved3 = takeRun(mesh.convexIndices, nextConvex, base, count);
            std::uint64_t taken = 0;
            while (taken < piece.reserved3.size() && nextPolygon < mesh.convexPolyVerts.size()) {
                taken += mesh.convexPolyVerts[nextPolygon];
                piece.reserved4.push_back(static_cast<std::int32_t>(mesh.convexPolyVerts[nextPolygon]));
                piece.reserved5.push_back(mesh.convexPlanes[nextPolygon]);
                ++nextPolygon;
            }
            base += count;
        }
    }

    boundPieces(loaded);
    auto& pieces = QvRegistry.get<QvMeshList>(marker);
    for (QvMeshComponent& piece : loaded)
        pieces.push_back(std::move(piece));
    return kSuccess;
}

} // namespace Quorvel
