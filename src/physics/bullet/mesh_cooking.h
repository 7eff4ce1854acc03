// Cooking of collision meshes: convex hulls of a marker's mesh pieces (computed from the vertices, or rebuilt from
// the polygons a previous cook stored with the piece) and triangle meshes of environments, with the read-back into
// the records that drawing and the hull users take. Cooked meshes are immutable and shared: a world that builds
// shapes from one keeps it alive.
//
// A hull keeps physical units (unscaled); shapes scale it. Mesh data from a host is checked before anything reaches
// Bullet: non-finite vertices, out-of-range indices and partial triangles are refused with a warning.
#pragma once

#include "records/hull.h"

#include <quorvel/convex_mesh.h>
#include <quorvel/mesh.h>

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <LinearMath/btVector3.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

struct QvGeometryDescriptionComponent;

namespace Quorvel {

struct CookedHull {
    std::vector<btVector3> vertices;
    // The polygons' vertex indices, polygon after polygon, counter-clockwise seen from outside.
    std::vector<std::uint32_t> indices;
    std::vector<std::uint32_t> polygonSizes;
    // Per polygon: outward unit normal and d, with normal . p + d = 0 on the polygon.
    std::vector<std::array<float, 4>> planes;
};

// Owns its vertex storage, the index array Bullet reads and the tree built over them; never moves once made.
struct CookedTriangleMesh {
    std::vector<btVector3> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
};

enum ConvexFlag : std::uint32_t {
    kComputeConvex = 0x2,
    kCheckZeroAreaTriangles = 0x4,
    kQuantizeInput = 0x8,
    kPlaneShifting = 0x40,
    kShiftVertices = 0x100,
    kSixteenBitIndices = 0x1,
};

struct HullPolygon {
    std::array<float, 4> plane{};
    std::uint16_t vertexCount{0};
    std::uint16_t indexBase{0};
};

// What a convex cook is given, laid out as the checks read it.
struct ConvexMeshDesc {
    const btVector3* points{nullptr};
    std::uint32_t pointCount{0};
    std::uint32_t pointStride{sizeof(btVector3)};
    const HullPolygon* polygons{nullptr};
    std::uint32_t polygonCount{0};
    std::uint32_t polygonStride{20};
    const std::uint32_t* indices{nullptr};
    std::uint32_t indexCount{0};
    std::uint32_t indexStride{4};
    std::uint32_t flags{kComputeConvex | kShiftVertices};
    std::uint16_t vertexLimit{255};
    std::uint16_t polygonLimit{255};
    std::uint16_t quantizedCount{255};
};

enum class CookingResult { kSuccess, kZeroAreaTestFailed, kPolygonsLimitReached, kFailure };

// The points a hull above its vertex limit chooses its vertices from: its own vertices, snapped together to at most
// kMostLimitCandidates when there are more, so that the choice costs the same for a hundred thousand points as for
// a few thousand.
inline constexpr std::uint32_t kMostLimitCandidates = 2048;
std::vector<btVector3> limitCandidates(const btVector3* hullVertices, std::size_t count);

// Logs the first check that fails, at warning level, and returns false there.
bool _isConvexMeshDescValid(const ConvexMeshDesc& desc);
// The hull of a valid descriptor, or null with the result saying why.
std::shared_ptr<const CookedHull> cookConvexMesh(const ConvexMeshDesc& desc, CookingResult* result);

namespace geometry {

// From the piece's vertices (computeHull) or from its stored polygons; null with a warning on failure.
std::shared_ptr<const CookedHull> createConvexMesh(const QvGeometryDescriptionComponent& description,
                                                   const QvMeshComponent& mesh, bool computeHull);
// Vertices multiplied per axis by scale; null with a warning for an empty or bad mesh.
std::shared_ptr<const CookedTriangleMesh> createTriangleMesh(const QvMeshComponent& mesh,
                                                             const Math::Vector3<double>& scale);
QvConvexMeshComponent convexMeshToComponent(const CookedHull& hull, bool hard);

} // namespace geometry

QvHullComponent convexMeshToHull(const CookedHull& hull);

// The stored hull of a mesh piece lives in its reserved arrays.
bool meshPieceIsHard(const QvMeshComponent& mesh);
const std::vector<std::uint32_t>& storedConvexIndices(const QvMeshComponent& mesh);
const std::vector<std::int32_t>& storedPolygonSizes(const QvMeshComponent& mesh);
const std::vector<Math::Vector4<double>>& storedPlanes(const QvMeshComponent& mesh);

} // namespace Quorvel
