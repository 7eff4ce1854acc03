// The built-in meshes and the convex clean-up through the shared library alone. None needs a running core.
#include "api_fixture.h"

#include <quorvel/quorvel.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace {

using Quorvel::Math::Vector3d;
using Quorvel::Math::Vector4d;

using QvApiTest::expectNear;

// Twice the signed area of a triangle seen along its outward direction is positive for a counter-clockwise one.
bool facesOutward(const QvMesh& mesh, std::size_t triangle, const Vector3d& centre) {
    // Each run of three entries in indices is one triangle, so triangle 2 reads entries 6, 7 and
    // 8. Nothing here checks bounds: the caller must pass a triangle number below indices.size() /
    // 3 and a mesh whose indices all lie inside vertices.
    const Vector3d& a = mesh.vertices[mesh.indices[3 * triangle]];
    const Vector3d& b = mesh.vertices[mesh.indices[3 * triangle + 1]];
    const Vector3d& c = mesh.vertices[mesh.indices[3 * triangle + 2]];
    const Vector3d normal = Quorvel::Math::cross(b - a, c - a);
    // Only the sign matters, so the normal is left unnormalised. For the cube's first triangle the
    // normal is (0, 0, 1) and the centroid has z 0.5, giving 0.5 > 0. The strict comparison also
    // rejects a triangle of zero area, whose normal is zero. The test suits shapes that bulge away
    // from centre, as a cube or sphere does.
    return Quorvel::Math::dot(normal, (a + b + c) / 3.0 - centre) > 0.0;
}

TEST(PublicGeometry, CubeIsExactlyTheListedMesh) {
    const QvMesh cube = QvGeometryCube();
    const std::vector<Vector3d> vertices = {
        {-0.5, -0.5, 0.5},  {0.5, -0.5, 0.5},  {0.5, 0.5, 0.5},  {-0.5, 0.5, 0.5},
        {-0.5, -0.5, -0.5}, {0.5, -0.5, -0.5}, {0.5, 0.5, -0.5}, {-0.5, 0.5, -0.5},
    };
    // The order is compared as well as the content, so a mesh with the same faces listed
    // differently fails.
    const std::vector<std::uint32_t> indices = {0, 1, 2, 2, 3, 0, 1, 5, 6, 6, 2, 1, 5, 4, 7, 7, 6, 5,
                                                4, 0, 3, 3, 7, 4, 3, 2, 6, 6, 7, 3, 4, 5, 1, 1, 0, 4};
    EXPECT_EQ(cube.vertices, vertices);
    EXPECT_EQ(cube.indices, indices);
    EXPECT_TRUE(cube.colors.empty());
    EXPECT_TRUE(cube.normals.empty());
    // 36 indices make 12 triangles, two for each of the six faces.
    for (std::size_t t = 0; t < 12; ++t)
        EXPECT_TRUE(facesOutward(cube, t, {})) << "triangle " << t;
}

TEST(PublicGeometry, SphereCountsPolesAndWinding) {
    struct Case {
        int rings, segments;
        std::size_t vertices, indices;
    };
    // The expected sizes follow from one vertex per pole plus rings - 1 circles of segments
    // vertices: 4 by 3 gives 3 * 3 + 2 = 11. The indices are 6 * segments * (rings - 1), here 6 *
    // 3 * 3 = 54. The row 2 by 3 is a single circle of three vertices between the poles.
    for (const Case& c : std::vector<Case>{{32, 32, 994, 5952}, {4, 3, 11, 54}, {2, 3, 5, 18}}) {
        const QvMesh sphere = QvGeometrySphere(c.rings, c.segments);
        // Fatal on a mismatch, because front() and back() below need a mesh that is not empty.
        ASSERT_EQ(sphere.vertices.size(), c.vertices) << c.rings << "x" << c.segments;
        ASSERT_EQ(sphere.indices.size(), c.indices);
        EXPECT_TRUE(sphere.normals.empty()) << "only positions and indices are carried over";
        // The poles lie on the x axis, at the first and last vertex.
        EXPECT_EQ(sphere.vertices.front(), (Vector3d{-1, 0, 0}));
        EXPECT_EQ(sphere.vertices.back(), (Vector3d{1, 0, 0}));
        for (const Vector3d& v : sphere.vertices)
            EXPECT_NEAR(v.length(), 1.0, 1e-12);
        for (const std::uint32_t i : sphere.indices)
            EXPECT_LT(i, sphere.vertices.size());
        for (std::size_t t = 0; t < sphere.indices.size() / 3; ++t)
            EXPECT_TRUE(facesOutward(sphere, t, {})) << "triangle " << t;
    }

    const QvMesh small = QvGeometrySphere(4, 3);
    // The first three triangles form the fan around pole 0, and the third joins vertex 3 back to
    // vertex 1 to close the circle.
    EXPECT_EQ(std::vector<std::uint32_t>(small.indices.begin(), small.indices.begin() + 9),
              (std::vector<std::uint32_t>{2, 0, 1, 3, 0, 2, 1, 0, 3}));
    // The angle of the first circle after the pole at -x: one step of pi / 32 up from -pi / 2.
    // Vertex 1 is therefore near (-0.995, 0, 0.098).
    const double a = std::numbers::pi / 32 - std::numbers::pi / 2;
    expectNear(QvGeometrySphere(32, 32).vertices[1], {std::sin(a), 0, std::cos(a)});
}

TEST(PublicGeometry, DegenerateSpheresAreEmpty) {
    // Each row breaks one limit only: fewer than two rings, or fewer than three segments.
    for (const auto& [rings, segments] : std::vector<std::pair<int, int>>{{0, 8}, {1, 8}, {8, 2}, {8, 0}, {-4, 8}}) {
        const QvMesh sphere = QvGeometrySphere(rings, segments);
        EXPECT_TRUE(sphere.vertices.empty()) << rings << "x" << segments;
        EXPECT_TRUE(sphere.indices.empty());
    }
}

TEST(PublicGeometry, ArcRunsFromMinusToPlusTheAngle) {
    // Three points split the range from -pi / 2 to pi / 2 into angles -90, 0 and 90 degrees, each
    // placed at (0, cos, sin).
    const QvMesh arc = QvGeometryArcLineStrip(std::numbers::pi / 2, 3);
    ASSERT_EQ(arc.vertices.size(), 3u);
    expectNear(arc.vertices[0], {0, 0, -1});
    expectNear(arc.vertices[1], {0, 1, 0});
    expectNear(arc.vertices[2], {0, 0, 1});
    EXPECT_TRUE(arc.indices.empty());

    // One point leaves no interval to step through, and it is expected at the middle of the arc,
    // not at -1 radian.
    const QvMesh single = QvGeometryArcLineStrip(1.0, 1);
    ASSERT_EQ(single.vertices.size(), 1u);
    expectNear(single.vertices[0], {0, 1, 0});
    EXPECT_TRUE(QvGeometryArcLineStrip(1.0, 0).vertices.empty());
    EXPECT_TRUE(QvGeometryArcLineStrip(1.0, -3).vertices.empty());
    for (const Vector3d& p : QvGeometryArcLineStrip(2.0, 17).vertices) {
        EXPECT_EQ(p.x(), 0.0);
        EXPECT_NEAR(p.length(), 1.0, 1e-12);
    }
}

// A square of two triangles whose shared corners were emitted twice, as cooking does per polygon.
QvConvexMeshComponent splitSquare() {
    QvConvexMeshComponent piece;
    // Vertex 5 repeats vertex 0 exactly, while vertex 3 differs from vertex 2 by 4e-7 in z, so
    // merging them takes a tolerance.
    piece.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 4e-7}, {0, 1, 0}, {0, 0, 0}};
    // Vertices 2 and 3 carry different normals, which makes the blending of merged normals
    // visible.
    piece.normals = {{0, 0, 1}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 1}};
    piece.indices = {0, 1, 2, 3, 4, 5};
    piece.lineIndices = {0, 1, 1, 2, 3, 4, 4, 5};
    // Set so that the collapse can be seen to clear it.
    piece.hard = true;
    piece.convexIndices = {0, 1, 2, 4};
    // A corner count for the one polygon, not a vertex index, so remapping must leave it at 4.
    piece.convexPolyVerts = {4};
    piece.convexPlanes = {Vector4d{0, 0, 1, 0}};
    return piece;
}

TEST(PublicGeometry, CollapseMergesDuplicatesAndRemaps) {
    // The six old vertices map to 0, 1, 2, 2, 3, 0, and every index list below is the old one
    // passed through that map.
    const QvConvexMeshComponent merged = QvCollapseConvexMeshComponent(splitSquare());
    EXPECT_EQ(merged.vertices, (std::vector<Vector3d>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
    EXPECT_EQ(merged.indices, (std::vector<std::uint32_t>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(merged.lineIndices, (std::vector<std::uint32_t>{0, 1, 1, 2, 2, 3, 3, 0}));
    EXPECT_EQ(merged.convexIndices, (std::vector<std::uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(merged.convexPolyVerts, std::vector<std::uint32_t>{4});
    EXPECT_EQ(merged.convexPlanes.size(), 1u);
    EXPECT_FALSE(merged.hard);
    ASSERT_EQ(merged.normals.size(), 4u);
    // Vertex 2 merged (1, 0, 0) and (0, 1, 0): their sum, normalised.
    expectNear(merged.normals[2], {std::sqrt(0.5), std::sqrt(0.5), 0});
    // Vertices 0 and 5 shared this normal, so their sum (0, 0, 2) has to come back to unit length.
    expectNear(merged.normals[0], {0, 0, 1});
}

TEST(PublicGeometry, CollapseRefusesMalformedPieces) {
    QvConvexMeshComponent outOfRange = splitSquare();
    // The piece has six vertices, so 6 is the first index out of range. Each piece here has a
    // single defect, so every check is exercised by itself.
    outOfRange.indices.push_back(6);
    QvConvexMeshComponent badEdge = splitSquare();
    badEdge.lineIndices.back() = 100;
    QvConvexMeshComponent badPolygon = splitSquare();
    badPolygon.convexIndices.push_back(0xffffffffu);
    QvConvexMeshComponent fewNormals = splitSquare();
    // Leaves five normals for six vertices.
    fewNormals.normals.pop_back();
    for (const QvConvexMeshComponent& piece : {outOfRange, badEdge, badPolygon, fewNormals}) {
        const QvConvexMeshComponent result = QvCollapseConvexMeshComponent(piece);
        EXPECT_TRUE(result.vertices.empty());
        EXPECT_TRUE(result.indices.empty());
    }
    EXPECT_TRUE(QvCollapseConvexMeshComponent({}).vertices.empty());
}

} // namespace
