/*
 * Turns mesh descriptions into cooked collision geometry and cooked hulls back into components.
 * createConvexMesh fills a ConvexMeshDesc, has _isConvexMeshDescValid check it and passes it to
 * cookConvexMesh, which either takes the stored polygons or computes a hull from the points. A
 * computed hull may be quantised, shifted and cut down to the vertex limit before its faces are
 * gathered into polygons with outward planes. createTriangleMesh checks a mesh and builds a Bullet
 * tree over its own copy of the data. Failures come back as null pointers, with a logged warning
 * from the two create functions.
 */
#include "physics/bullet/mesh_cooking.h"

#include "foundation/logging.h"
#include "physics/bullet/bullet_conversion.h"
#include "records/geometry_description.h"

#include <LinearMath/btConvexHull.h>
#include <LinearMath/btConvexHullComputer.h>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace Quorvel {

namespace {

spdlog::logger& log() {
    return *Logging::get(QvLoggingName::kPhysicsSystem);
}

// Below this area (physical units squared) a hull face counts as degenerate.
constexpr float kAreaTestEpsilon = 0.00001f;

bool finite(const btVector3& v) {
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

bool finite(const Math::Vector3<double>& v) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// Snaps the points to ever coarser grids until at most `limit` distinct cells remain; each cell keeps the mean of
// its points.
std::vector<btVector3> quantise(const std::vector<btVector3>& points, std::uint32_t limit) {
    // Needs at least one point, since the bounds start from the first.
    btVector3 lo = points[0], hi = points[0];
    for (const btVector3& p : points) {
        lo.setMin(p);
        hi.setMax(p);
    }
    // The floor keeps the cell size above zero when all points coincide, so the division below
    // stays defined.
    const btScalar extent = std::max((hi - lo).length(), btScalar(1e-6));
    // Starts at 1/1024 of the box's diagonal and doubles. By the eleventh doubling the cell is
    // twice the diagonal, every point falls in cell zero and the loop must end, whatever the
    // limit.
    for (btScalar cell = extent / 1024;; cell *= 2) {
        std::unordered_map<std::uint64_t, std::pair<btVector3, int>> cells;
        for (const btVector3& p : points) {
            const btVector3 q = (p - lo) / cell;
            // Coordinates are counted from the low corner, so they are not negative and truncation
            // rounds down. They reach 1024 at most, well inside the 21 bits given to each axis, so
            // different cells cannot share a key.
            const std::uint64_t key =
                (std::uint64_t(q.x()) << 42) ^ (std::uint64_t(q.y()) << 21) ^ std::uint64_t(q.z());
            // An existing cell is left as it is and its running sum returned; a new one starts
            // from zero.
            auto& [sum, count] = cells.try_emplace(key, btVector3(0, 0, 0), 0).first->second;
            sum += p;
            ++count;
        }
        if (cells.size() <= limit || cell > extent) {
            std::vector<btVector3> reduced;
            reduced.reserve(cells.size());
            // The points come out in the hash map's order, not the input's, and a mean need not
            // coincide with any input point.
            for (const auto& [key, entry] : cells)
                reduced.push_back(entry.first / btScalar(entry.second));
            return reduced;
        }
    }
}

} // namespace

// Up to kMostLimitCandidates vertices are returned unchanged. Beyond that they are merged into
// cell means, which bounds the work left to limitVertices.
std::vector<btVector3> limitCandidates(const btVector3* hullVertices, std::size_t count) {
    std::vector<btVector3> candidates(hullVertices, hullVertices + count);
    if (candidates.size() > kMostLimitCandidates)
        candidates = quantise(candidates, kMostLimitCandidates);
    return candidates;
}

namespace {

// At most `limit` of the points that span the hull, chosen by Bullet's incremental hull, whose work grows with the
// square of what it is given.
std::vector<btVector3> limitVertices(const std::vector<btVector3>& points, std::uint16_t limit) {
    HullDesc desc(QF_TRIANGLES, static_cast<unsigned>(points.size()), points.data(), sizeof(btVector3));
    desc.mMaxVertices = limit;
    HullLibrary library;
    HullResult result;
    std::vector<btVector3> reduced;
    // A failed computation leaves the list empty, which computeHull treats like any result of
    // fewer than four points.
    if (library.CreateConvexHull(desc, result) == QE_OK) {
        for (unsigned i = 0; i < result.mNumOutputVertices; ++i)
            reduced.push_back(result.m_OutputVertices[static_cast<int>(i)]);
        // Frees the library's output arrays, so the vertices have to be copied out first.
        library.ReleaseResult(result);
    }
    return reduced;
}

// Polygons of a computed hull, each with its outward plane; the vertices are renumbered densely.
std::shared_ptr<CookedHull> hullFrom(const btConvexHullComputer& computer) {
    auto hull = std::make_shared<CookedHull>();
    for (int i = 0; i < computer.vertices.size(); ++i)
        hull->vertices.push_back(computer.vertices[i]);
    // The vertices' mean lies inside any hull with volume, which makes it the reference for
    // telling outward from inward below. It needs a hull with vertices; computeHull turns away
    // those with fewer than four.
    btVector3 centre(0, 0, 0);
    for (const btVector3& v : hull->vertices)
        centre += v;
    centre /= btScalar(hull->vertices.size());
    for (int f = 0; f < computer.faces.size(); ++f) {
        const btConvexHullComputer::Edge* first = &computer.edges[computer.faces[f]];
        const btConvexHullComputer::Edge* edge = first;
        const std::size_t base = hull->indices.size();
        // Follows the face's ring of half-edges until it returns to the first, taking each edge's
        // source so that every corner is listed once.
        do {
            hull->indices.push_back(static_cast<std::uint32_t>(edge->getSourceVertex()));
            edge = edge->getNextEdgeOfFace();
        } while (edge != first);
        const std::uint32_t count = static_cast<std::uint32_t>(hull->indices.size() - base);
        // Newell's normal, robust for polygons that are only nearly planar.
        btVector3 normal(0, 0, 0);
        btVector3 mean(0, 0, 0);
        // The modulo closes the loop from the last corner to the first. The sum's length is twice
        // the area: a unit square in the xy plane, counter-clockwise seen from +z, gives (0, 0,
        // 2).
        for (std::uint32_t k = 0; k < count; ++k) {
            const btVector3& a = hull->vertices[hull->indices[base + k]];
            const btVector3& b = hull->vertices[hull->indices[base + (k + 1) % count]];
            normal += btVector3((a.y() - b.y()) * (a.z() + b.z()), (a.z() - b.z()) * (a.x() + b.x()),
                                (a.x() - b.x()) * (a.y() + b.y()));
            mean += a;
        }
        mean /= btScalar(count);
        // Indices and normal are flipped together so that winding and plane agree; hullMass takes
        // the sign of its volumes from this winding. The current polygon is the tail of the index
        // list, so reversing up to the end touches no other.
        if (normal.dot(mean - centre) < 0) {
            std::reverse(hull->indices.begin() + static_cast<std::ptrdiff_t>(base), hull->indices.end());
            normal = -normal;
        }
        // A face without area keeps a zero normal instead of dividing by zero.
        const btScalar length = normal.length();
        if (length > 0)
            normal /= length;
        hull->polygonSizes.push_back(count);
        // The plane is stored as n.x + d = 0 with d negative for an origin on the inner side: an
        // outward +x face at x = 2 becomes (1, 0, 0, -2).
        hull->planes.push_back({normal.x(), normal.y(), normal.z(), -normal.dot(mean)});
    }
    return hull;
}

// Sums the cross products of a fan around each polygon's first corner, which gives twice the area
// of a planar face, so a unit square sums to length 2 and is halved to 1. The answer is true at
// the first face below the threshold.
bool hasZeroAreaFace(const CookedHull& hull) {
    std::size_t base = 0;
    for (const std::uint32_t count : hull.polygonSizes) {
        btVector3 twiceArea(0, 0, 0);
        const btVector3& origin = hull.vertices[hull.indices[base]];
        for (std::uint32_t k = 2; k < count; ++k)
            twiceArea += (hull.vertices[hull.indices[base + k - 1]] - origin)
                             .cross(hull.vertices[hull.indices[base + k]] - origin);
        if (0.5f * twiceArea.length() < kAreaTestEpsilon)
            return true;
        base += count;
    }
    return false;
}

// Points are read as an array of btVector3 and there must be at least one, because the mean and
// the pointer to the first point depend on it. The descriptor's points are copied, so the caller's
// data stays untouched.
std::shared_ptr<const CookedHull> computeHull(const ConvexMeshDesc& desc, CookingResult* result) {
    std::vector<btVector3> points(desc.points, desc.points + desc.pointCount);
    // Quantising is skipped when the points already fit the count, which leaves them exactly as
    // given.
    if (desc.flags & kQuantizeInput && points.size() > desc.quantizedCount)
        points = quantise(points, desc.quantizedCount);
    // Shifted to their mean before hulling, for precision far from the origin.
    btVector3 shift(0, 0, 0);
    if (desc.flags & kShiftVertices) {
        for (const btVector3& p : points)
            shift += p;
        shift /= btScalar(points.size());
        for (btVector3& p : points)
            p -= shift;
    }
    btConvexHullComputer computer;
    // The stride is that of btVector3, which carries a fourth, unused float. The two zeros ask for
    // no shrinking of the hull.
    computer.compute(points.data()->m_floats, sizeof(btVector3), static_cast<int>(points.size()), 0, 0);
    if (computer.vertices.size() > desc.vertexLimit) {
        // Only the hull's own vertices can span it; points inside it are no candidates.
        const std::vector<btVector3> candidates =
            limitCandidates(&computer.vertices[0], static_cast<std::size_t>(computer.vertices.size()));
        const std::vector<btVector3> reduced = limitVertices(candidates, desc.vertexLimit);
        // Four points are the least that can span a volume. With fewer, the hull computed above
        // stays in use with all its vertices.
        if (reduced.size() >= 4)
            computer.compute(reduced.data()->m_floats, sizeof(btVector3), static_cast<int>(reduced.size()), 0, 0);
    }
    // Fewer than four vertices or faces: the points are coplanar or collinear and span no volume.
    if (computer.vertices.size() < 4 || computer.faces.size() < 4) {
        *result = CookingResult::kZeroAreaTestFailed;
        return nullptr;
    }
    // The hull is gathered in shifted coordinates, where the normals and the centre are most
    // precise, and is moved back afterwards.
    std::shared_ptr<CookedHull> hull = hullFrom(computer);
    for (btVector3& v : hull->vertices)
        v += shift;
    for (std::size_t p = 0; p < hull->planes.size(); ++p) {
        auto& plane = hull->planes[p];
        // Moving a plane by the shift changes its offset alone: (1, 0, 0, -2) moved by 10 along x
        // becomes (1, 0, 0, -12). Without kShiftVertices the shift is zero and both loops change
        // nothing.
        plane[3] -= btVector3(plane[0], plane[1], plane[2]).dot(shift);
    }
    if (desc.flags & kCheckZeroAreaTriangles && hasZeroAreaFace(*hull)) {
        *result = CookingResult::kZeroAreaTestFailed;
        return nullptr;
    }
    *result = hull->planes.size() > desc.polygonLimit ? CookingResult::kPolygonsLimitReached : CookingResult::kSuccess;
    // A hull over the polygon limit is still returned whole; the result code alone tells the
    // caller, and createConvexMesh accepts it.
    return hull;
}

// The stored polygons taken as they are, once every index and count is known to lie within the data.
std::shared_ptr<const CookedHull> hullFromPolygons(const ConvexMeshDesc& desc, CookingResult* result) {
    // Vertices keep their order and number, so the stored indices stay valid without renumbering,
    // and points that no polygon uses remain in the hull.
    auto hull = std::make_shared<CookedHull>();
    hull->vertices.assign(desc.points, desc.points + desc.pointCount);
    for (std::uint32_t p = 0; p < desc.polygonCount; ++p) {
        const HullPolygon& polygon = desc.polygons[p];
        // The end of the polygon's range is computed in 32 bits, so a base of 65530 with 10
        // vertices compares as 65540 and does not wrap to 4.
        if (polygon.vertexCount < 3 || std::uint32_t(polygon.indexBase) + polygon.vertexCount > desc.indexCount) {
            *result = CookingResult::kFailure;
            return nullptr;
        }
        for (std::uint32_t k = 0; k < polygon.vertexCount; ++k) {
            const std::uint32_t index = desc.indices[polygon.indexBase + k];
            if (index >= desc.pointCount) {
                *result = CookingResult::kFailure;
                return nullptr;
            }
            hull->indices.push_back(index);
        }
        hull->polygonSizes.push_back(polygon.vertexCount);
        hull->planes.push_back(polygon.plane);
    }
    *result = CookingResult::kSuccess;
    return hull;
}

} // namespace

// Stops at the first rule broken, logs it and returns false. It looks at counts, strides, limits
// and flags; the coordinates and the polygons' index ranges are checked later, during cooking.
bool _isConvexMeshDescValid(const ConvexMeshDesc& desc) {
    auto fail = [](const std::string& message) {
        log().warn(message);
        return false;
    };
    const bool sixteenBit = (desc.flags & kSixteenBitIndices) != 0;
    // Sixteen-bit indices could not address more points than this.
    if (desc.pointCount < 3 || (desc.pointCount > 0xffff && sixteenBit))
        return fail("_isPxConvexMeshDescValid(): At least 1 trig's worth of desc.points");
    if (desc.points == nullptr)
        return fail("_isPxConvexMeshDescValid(): no points.data");
    if (desc.pointStride < 12)
        return fail("_isPxConvexMeshDescValid(): Should be at least one point's worth of data");
    if (desc.quantizedCount < 4)
        return fail("_isPxConvexMeshDescValid(): quantizedCount < 4");
    // Given polygons bring their own requirements. Without them the hull has to be computed, so
    // kComputeConvex must be set.
    if (desc.polygons != nullptr) {
        if (desc.polygonCount < 4)
            return fail("_isPxConvexMeshDescValid(): polygons.count < 4");
        if (desc.indices == nullptr)
            return fail("_isPxConvexMeshDescValid(): Indices must be provided together with polygons");
        // The smallest stride allowed is the width of one index in bytes.
        const std::uint32_t limit = sixteenBit ? 2 : 4;
        if (desc.indexStride < limit)
            return fail(fmt::format("_isPxConvexMeshDescValid(): indices.stride < {}", limit));
        if (desc.polygonStride < 20)
            return fail(fmt::format("_isPxConvexMeshDescValid(): polygons.stride < {}", 20));
    } else if (!(desc.flags & kComputeConvex)) {
        return fail("_isPxConvexMeshDescValid(): desc.flags != PxConvexFlag::eCOMPUTE_CONVEX");
    }
    // Plane shifting lowers the smallest permitted vertex limit from 8 to 4.
    const bool planeShifting = (desc.flags & kPlaneShifting) != 0;
    if (planeShifting && desc.vertexLimit < 4)
        return fail("_isPxConvexMeshDescValid(): flags & PxConvexFlag::ePLANE_SHIFTING && desc.vertexLimit < 4");
    if (!planeShifting && desc.vertexLimit < 8)
        return fail("_isPxConvexMeshDescValid(): !(flags & PxConvexFlag::ePLANE_SHIFTING) && desc.vertexLimit < 8");
    if (desc.vertexLimit > 255)
        return fail(fmt::format("_isPxConvexMeshDescValid(): vertexLimit > 255: {}", desc.vertexLimit));
    // Fewer than four planes cannot enclose a volume.
    if (desc.polygonLimit < 4)
        return fail("_isPxConvexMeshDescValid(): polygonLimit < 4");
    if (desc.polygonLimit > 255)
        return fail("_isPxConvexMeshDescValid(): polygonLimit > 255");
    return true;
}

// Both routes write the result on each way out, and a null return goes with a failure code. Call
// _isConvexMeshDescValid first: computeHull counts on having points.
std::shared_ptr<const CookedHull> cookConvexMesh(const ConvexMeshDesc& desc, CookingResult* result) {
    for (std::uint32_t i = 0; i < desc.pointCount; ++i) {
        // Repeats the test made on the doubles because narrowing to float can overflow: a finite
        // 1e300 becomes infinite.
        if (!finite(desc.points[i])) {
            *result = CookingResult::kFailure;
            return nullptr;
        }
    }
    // Polygons, when present, decide the route; the flags are not consulted here.
    return desc.polygons != nullptr ? hullFromPolygons(desc, result) : computeHull(desc, result);
}

// This and the three accessors below are how the cooking data kept in the component's reserved
// fields is read, so code here need not know which field holds what.
bool meshPieceIsHard(const QvMeshComponent& mesh) {
    return mesh.reserved1;
}
// Returns a reference into the mesh, valid no longer than the mesh itself.
const std::vector<std::uint32_t>& storedConvexIndices(const QvMeshComponent& mesh) {
    return mesh.reserved3;
}
const std::vector<std::int32_t>& storedPolygonSizes(const QvMeshComponent& mesh) {
    return mesh.reserved4;
}
const std::vector<Math::Vector4<double>>& storedPlanes(const QvMeshComponent& mesh) {
    return mesh.reserved5;
}

namespace geometry {

// With computeHull true the hull is built from the vertices; otherwise the sizes, planes and
// indices stored in the mesh are used. Returns null after a warning when the input is refused.
std::shared_ptr<const CookedHull> createConvexMesh(const QvGeometryDescriptionComponent& description,
                                                   const QvMeshComponent& mesh, bool computeHull) {
    for (const Math::Vector3<double>& v : mesh.vertices) {
        if (!finite(v)) {
            log().warn("createConvexMesh(): a vertex is not a finite number");
            return nullptr;
        }
    }
    std::vector<btVector3> points;
    points.reserve(mesh.vertices.size());
    for (const Math::Vector3<double>& v : mesh.vertices)
        points.push_back(toBtVector3(v));
    ConvexMeshDesc desc;
    // The descriptor merely points into the local vectors. The cooked hull holds copies, so
    // nothing in it refers to them after the return.
    desc.points = points.empty() ? nullptr : points.data();
    desc.pointCount = static_cast<std::uint32_t>(points.size());
    desc.vertexLimit = static_cast<std::uint16_t>(description.vertexLimit);
    // Counts below four leave quantisation off, matching the minimum that validation demands.
    if (description.inputGeometryQuantisedCount >= 4) {
        desc.quantizedCount = static_cast<std::uint16_t>(description.inputGeometryQuantisedCount);
        desc.flags |= kQuantizeInput;
    }
    if (description.inputGeometryCheckZeroAreaTriangles)
        desc.flags |= kCheckZeroAreaTriangles;
    // Declared outside the branch because the descriptor points into both until cooking has
    // finished.
    std::vector<HullPolygon> polygons;
    std::vector<std::uint32_t> indices;
    if (!computeHull) {
        // Without this flag a mesh with no stored polygons fails validation instead of quietly
        // having its hull computed.
        desc.flags &= ~std::uint32_t(kComputeConvex);
        const auto& sizes = storedPolygonSizes(mesh);
        const auto& planes = storedPlanes(mesh);
        std::uint32_t base = 0;
        // Stops at the shorter list, so a size without a plane, or a plane without a size, is left
        // out. The base runs along the flat index list: sizes 4, 4, 3 start at 0, 4, 8.
        for (std::size_t p = 0; p < sizes.size() && p < planes.size(); ++p) {
            const Math::Vector4<double>& plane = planes[p];
            polygons.push_back({{float(plane[0]), float(plane[1]), float(plane[2]), float(plane[3])},
                                static_cast<std::uint16_t>(sizes[p]),
                                static_cast<std::uint16_t>(base)});
            base += static_cast<std::uint32_t>(sizes[p]);
        }
        indices = storedConvexIndices(mesh);
        desc.polygons = polygons.empty() ? nullptr : polygons.data();
        desc.polygonCount = static_cast<std::uint32_t>(polygons.size());
        desc.indices = indices.empty() ? nullptr : indices.data();
        desc.indexCount = static_cast<std::uint32_t>(indices.size());
    }
    if (!_isConvexMeshDescValid(desc))
        return nullptr;
    CookingResult result = CookingResult::kFailure;
    std::shared_ptr<const CookedHull> hull = cookConvexMesh(desc, &result);
    switch (result) {
    case CookingResult::kSuccess:
    case CookingResult::kPolygonsLimitReached:
        return hull;
    case CookingResult::kZeroAreaTestFailed:
    case CookingResult::kFailure:
        log().warn("PxConvexMeshCooking: Zero area test failed");
        return nullptr;
    }
    // Reached when the result matches none of the cases above.
    log().warn("PxConvexMeshCooking: Something unrecoverable happened");
    return nullptr;
}

// Returns null after a warning for a mesh it refuses. The scale is baked into the vertices before
// the tree is built, so the shape itself needs no scaling for it.
std::shared_ptr<const CookedTriangleMesh> createTriangleMesh(const QvMeshComponent& mesh,
                                                             const Math::Vector3<double>& scale) {
    if (mesh.vertices.empty()) {
        log().warn("createTriangleMesh(): No vertices!");
        return nullptr;
    }
    if (mesh.indices.empty()) {
        log().warn("createTriangleMesh(): No indices!");
        return nullptr;
    }
    if (mesh.vertices.size() < 3) {
        log().warn("createTriangleMesh(): meshDesc is not valid");
        return nullptr;
    }
    // A host's mesh is checked whole before Bullet sees any of it: Bullet reads indices unchecked.
    if (mesh.indices.size() % 3 != 0) {
        log().warn("createTriangleMesh(): {} indices do not make whole triangles", mesh.indices.size());
        return nullptr;
    }
    const std::size_t vertexCount = mesh.vertices.size();
    // Bullet counts vertices and triangles in int, so larger sizes could not be passed on.
    if (vertexCount > std::size_t(std::numeric_limits<int>::max()) ||
        mesh.indices.size() > std::size_t(std::numeric_limits<int>::max())) {
        log().warn("createTriangleMesh(): the mesh is too large");
        return nullptr;
    }
    for (const std::uint32_t index : mesh.indices) {
        if (index >= vertexCount) {
            log().warn("createTriangleMesh(): index {} is out of range for {} vertices", index, vertexCount);
            return nullptr;
        }
    }
    auto cooked = std::make_shared<CookedTriangleMesh>();
    cooked->vertices.reserve(vertexCount);
    for (const Math::Vector3<double>& v : mesh.vertices) {
        const btVector3 scaled = toBtVector3({v[0] * scale[0], v[1] * scale[1], v[2] * scale[2]});
        // Tested after scaling and conversion, so an overflow in either is caught as well as a bad
        // input.
        if (!finite(scaled)) {
            log().warn("createTriangleMesh(): a vertex is not a finite number");
            return nullptr;
        }
        cooked->vertices.push_back(scaled);
    }
    cooked->indices.assign(mesh.indices.begin(), mesh.indices.end());
    // The part holds raw pointers into the cooked object's own vectors, so neither vector may grow
    // or be replaced once the shape exists.
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(cooked->indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(cooked->indices.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = static_cast<int>(vertexCount);
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(cooked->vertices.data());
    // Steps over the fourth float of each btVector3.
    part.m_vertexStride = sizeof(btVector3);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    // The shape keeps a pointer to this array, so the array is owned by the same object and must
    // outlive the shape.
    cooked->array = std::make_unique<btTriangleIndexVertexArray>();
    cooked->array->addIndexedMesh(part, PHY_INTEGER);
    // The constructor builds the bounding volume tree at once, which is why vertices and indices
    // have to be complete by now; true selects quantised bounds.
    cooked->shape = std::make_unique<btBvhTriangleMeshShape>(cooked->array.get(), true);
    return cooked;
}

// Derives render data from the hull: each vertex normal is the normalised sum of the normals of
// the polygons that use it, unweighted by area. At a cube's corner three unit normals add up to
// length sqrt(3), so each component becomes about 0.577.
QvConvexMeshComponent convexMeshToComponent(const CookedHull& hull, bool hard) {
    QvConvexMeshComponent component;
    for (const btVector3& v : hull.vertices)
        component.vertices.push_back(toQvPoint(v));
    component.normals.assign(hull.vertices.size(), Math::Vector3<double>{});
    component.convexIndices = hull.indices;
    std::size_t base = 0;
    for (std::size_t p = 0; p < hull.polygonSizes.size(); ++p) {
        const std::uint32_t m = hull.polygonSizes[p];
        const auto& plane = hull.planes[p];
        const Math::Vector3<double> normal{plane[0], plane[1], plane[2]};
        const std::uint32_t* v = hull.indices.data() + base;
        for (std::uint32_t j = 0; j < m; ++j)
            component.normals[v[j]] += normal;
        component.convexPlanes.push_back({normal, double(plane[3])});
        component.convexPolyVerts.push_back(m);
        for (std::uint32_t k = 2; k < m; ++k) {
            // The fan keeps the polygon's winding, since (k, 0, k - 1) is a cyclic turn of (0, k -
            // 1, k). Four corners give triangles (2, 0, 1) and (3, 0, 2), and twelve line indices
            // in which the shared diagonal appears twice.
            component.indices.insert(component.indices.end(), {v[k], v[0], v[k - 1]});
            component.lineIndices.insert(component.lineIndices.end(), {v[0], v[k], v[k], v[k - 1], v[k - 1], v[0]});
        }
        base += m;
    }
    // A vertex that no polygon uses keeps a zero normal rather than the NaN of normalising zero.
    for (Math::Vector3<double>& n : component.normals) {
        const double squared = Math::dot(n, n);
        if (squared > 0.0)
            n = n * (1.0 / std::sqrt(squared));
    }
    component.hard = hard;
    return component;
}

} // namespace geometry

// Polygons are flattened into one list, each as its vertex count followed by its indices: a quad
// and a triangle read 4, a, b, c, d, 3, e, f, g. Planes keep the same order as the polygons, so
// the two can be walked together.
QvHullComponent convexMeshToHull(const CookedHull& hull) {
    QvHullComponent component;
    for (const btVector3& v : hull.vertices)
        component.vertices.push_back(toQvVector(v));
    std::size_t base = 0;
    for (std::size_t p = 0; p < hull.polygonSizes.size(); ++p) {
        const auto& plane = hull.planes[p];
        component.planes.push_back({double(plane[0]), double(plane[1]), double(plane[2]), double(plane[3])});
        component.polygons.push_back(hull.polygonSizes[p]);
        component.polygons.insert(component.polygons.end(), hull.indices.begin() + static_cast<std::ptrdiff_t>(base),
                                  hull.indices.begin() + static_cast<std::ptrdiff_t>(base + hull.polygonSizes[p]));
        base += hull.polygonSizes[p];
    }
    return component;
}

} // namespace Quorvel
