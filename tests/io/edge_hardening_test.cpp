// Edge hardening on hand-made meshes: the shared-corner cube splits into its faces at 50 degrees and stays whole at
// 180, the already split cube comes out unchanged, unused vertices and their colours go, per-vertex lists of the
// wrong length stay as they were, degenerate triangles group with (0, 1, 0), and a mesh that is not whole
// triangles within its vertices is left alone. Flat shading gives three vertices per triangle.
#include <quorvel/geometry.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

namespace {

using Quorvel::Math::Vector3d;
using namespace Quorvel::Geometry;

// The solid cube with its 24 face vertices merged into the 8 corners: 12 triangles sharing them.
QvMeshComponent sharedCornerCube() {
    const QvMeshComponent faces = Cube3DSolid();
    QvMeshComponent cube;
    std::vector<std::uint32_t> cornerOf;
    for (const Vector3d& v : faces.vertices) {
        const auto found = std::find(cube.vertices.begin(), cube.vertices.end(), v);
        cornerOf.push_back(static_cast<std::uint32_t>(found - cube.vertices.begin()));
        if (found == cube.vertices.end())
            cube.vertices.push_back(v);
    }
    for (const std::uint32_t i : faces.indices)
        cube.indices.push_back(cornerOf[i]);
    return cube;
}

Vector3d turnOf(const QvMeshComponent& mesh, std::size_t t) {
    const Vector3d& p = mesh.vertices[mesh.indices[3 * t]];
    return Quorvel::Math::cross(mesh.vertices[mesh.indices[3 * t + 1]] - p, mesh.vertices[mesh.indices[3 * t + 2]] - p);
}

// Output vertices are numbered in the order the corners first reach them.
void expectNumberedByFirstUse(const QvMeshComponent& mesh) {
    std::uint32_t next = 0;
    for (const std::uint32_t i : mesh.indices) {
        ASSERT_LE(i, next);
        if (i == next)
            ++next;
    }
    EXPECT_EQ(next, mesh.vertices.size());
}

void expectUnchanged(const QvMeshComponent& before, const QvMeshComponent& after) {
    EXPECT_EQ(after.vertices, before.vertices);
    EXPECT_EQ(after.indices, before.indices);
    EXPECT_EQ(after.normals, before.normals);
    EXPECT_EQ(after.colors, before.colors);
    EXPECT_EQ(after.reserved2, before.reserved2);
}

TEST(EdgeHardening, TheSharedCubeSplitsIntoItsFacesAt50Degrees) {
    const QvMeshComponent input = sharedCornerCube();
    ASSERT_EQ(input.vertices.size(), 8u);
    QvMeshComponent mesh = input;
    HardenEdgesInPlace(mesh, 50.0);
    ASSERT_EQ(mesh.vertices.size(), 24u);
    ASSERT_EQ(mesh.normals.size(), 24u);
    ASSERT_EQ(mesh.indices.size(), 36u);
    expectNumberedByFirstUse(mesh);
    for (std::size_t t = 0; t < 12; ++t) {
        const Vector3d faceNormal = turnOf(mesh, t).normalized();
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t v = mesh.indices[3 * t + k];
            EXPECT_EQ(mesh.normals[v], faceNormal) << t;
            EXPECT_EQ(mesh.vertices[v], input.vertices[input.indices[3 * t + k]]) << t;
        }
    }
    // The faces' own vertices, so the split cube is the solid cube's 24 in the order its triangles reach them.
    EXPECT_EQ(mesh.vertices, Cube3DSolid().vertices);
    EXPECT_EQ(mesh.normals, Cube3DSolid().normals);
}

TEST(EdgeHardening, At180DegreesTheCubeKeepsItsCornersWithAreaWeightedNormals) {
    const QvMeshComponent input = sharedCornerCube();
    QvMeshComponent mesh = input;
    HardenEdgesInPlace(mesh, 180.0);
    ASSERT_EQ(mesh.vertices.size(), 8u);
    expectNumberedByFirstUse(mesh);
    // Every triangle of the cube has area 2; a corner's normal sums 4 times the unit normal of each face, once per
    // triangle of that face that uses the corner.
    std::map<std::uint32_t, Vector3d> sums;
    for (std::size_t t = 0; t < 12; ++t) {
        const Vector3d faceNormal = turnOf(input, t).normalized();
        for (int k = 0; k < 3; ++k)
            sums[input.indices[3 * t + k]] += 4.0 * faceNormal;
    }
    for (std::size_t c = 0; c < 36; ++c) {
        const Vector3d& position = mesh.vertices[mesh.indices[c]];
        EXPECT_EQ(position, input.vertices[input.indices[c]]);
        const Vector3d expected = sums[input.indices[c]].normalized();
        EXPECT_LT((mesh.normals[mesh.indices[c]] - expected).length(), 1e-15) << c;
        EXPECT_GT(Quorvel::Math::dot(mesh.normals[mesh.indices[c]], position), 0.0) << c;
    }
}

TEST(EdgeHardening, TheSplitCubeComesOutUnchanged) {
    const QvMeshComponent cube = Cube3DSolid();
    QvMeshComponent mesh = cube;
    HardenEdgesInPlace(mesh, 50.0);
    expectUnchanged(cube, mesh);
}

TEST(EdgeHardening, UnusedVerticesAndTheirEntriesGo) {
    QvMeshComponent mesh;
    mesh.vertices = {{0, 0, 0}, {9, 9, 9}, {1, 0, 0}, {0, 0, -1}};
    mesh.indices = {0, 3, 2};
    mesh.colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
    mesh.reserved2 = {10, 11, 12, 13};
    HardenEdgesInPlace(mesh, 50.0);
    EXPECT_EQ(mesh.vertices, (std::vector<Vector3d>{{0, 0, 0}, {0, 0, -1}, {1, 0, 0}}));
    EXPECT_EQ(mesh.indices, (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_EQ(mesh.normals, std::vector<Vector3d>(3, {0, -1, 0}));
    EXPECT_EQ(mesh.colors, (std::vector<QvColor>{{1, 0, 0, 1}, {1, 1, 1, 1}, {0, 0, 1, 1}}));
    EXPECT_EQ(mesh.reserved2, (std::vector<std::int32_t>{10, 13, 12}));
}

TEST(EdgeHardening, ListsOfTheWrongLengthStayAsTheyWere) {
    for (const std::size_t colors : {0u, 2u, 5u}) {
        QvMeshComponent mesh = sharedCornerCube();
        mesh.colors.assign(colors, QvColor{0.25f, 0.5f, 0.75f, 1.0f});
        mesh.reserved2.assign(colors == 0 ? 8 : 3, 7);
        const std::vector<QvColor> before = mesh.colors;
        HardenEdgesInPlace(mesh, 50.0);
        EXPECT_EQ(mesh.vertices.size(), 24u);
        EXPECT_EQ(mesh.colors, before) << colors;
        EXPECT_EQ(mesh.reserved2.size(), colors == 0 ? 24u : 3u) << colors;
    }
}

TEST(EdgeHardening, DegenerateTrianglesGroupWithUp) {
    // A quad facing +X, and a triangle whose corners lie on one line sharing vertex 0.
    QvMeshComponent base;
    base.vertices = {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}};
    base.indices = {0, 1, 2, 0, 2, 3};

    QvMeshComponent mesh = base;
    mesh.indices.insert(mesh.indices.end(), {0, 4, 5});
    HardenEdgesInPlace(mesh, 50.0);
    // Vertex 0 splits: its copy for the line has the fallback normal, since nothing was summed into its group.
    ASSERT_EQ(mesh.vertices.size(), 7u);
    EXPECT_EQ(mesh.normals[mesh.indices[0]], Vector3d(1, 0, 0));
    EXPECT_EQ(mesh.normals[mesh.indices[6]], Vector3d(0, 1, 0));
    EXPECT_NE(mesh.indices[6], mesh.indices[0]);
    EXPECT_EQ(mesh.vertices[mesh.indices[6]], Vector3d(0, 0, 0));

    // Next to faces that do face up, the line joins their group and leaves their normal alone.
    QvMeshComponent up;
    up.vertices = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    up.indices = {0, 1, 2, 0, 2, 3, 0, 4, 5};
    HardenEdgesInPlace(up, 50.0);
    EXPECT_EQ(up.vertices.size(), 6u);
    EXPECT_EQ(up.indices[6], up.indices[0]);
    EXPECT_EQ(up.normals[up.indices[0]], Vector3d(0, 1, 0));
}

TEST(EdgeHardening, MeshesThatAreNotWholeTrianglesAreLeftAlone) {
    QvMeshComponent valid = sharedCornerCube();
    valid.normals.assign(8, Vector3d{0, 0, 1});
    valid.colors.assign(8, QvColor{1, 0, 0, 1});
    const struct {
        const char* name;
        std::vector<std::uint32_t> indices;
        std::size_t vertices;
    } cases[] = {
        {"four indices", {0, 1, 2, 3}, 8}, {"an index past the last vertex", {0, 1, 2, 0, 2, 8}, 8},
        {"two indices", {0, 1}, 8},        {"no indices", {}, 8},
        {"no vertices", {0, 1, 2}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QvMeshComponent input = valid;
        input.indices = c.indices;
        input.vertices.resize(c.vertices);
        QvMeshComponent mesh = input;
        HardenEdgesInPlace(mesh, 50.0);
        expectUnchanged(input, mesh);
        HardenAllEdgesInPlace(mesh);
        expectUnchanged(input, mesh);
    }
}

TEST(EdgeHardening, AnyAngleGivesAValidMesh) {
    for (const double degrees : {0.0, -30.0, 1e-9, 90.0, 360.0, std::nan("")}) {
        SCOPED_TRACE(degrees);
        QvMeshComponent mesh = sharedCornerCube();
        HardenEdgesInPlace(mesh, degrees);
        EXPECT_GE(mesh.vertices.size(), 8u);
        EXPECT_LE(mesh.vertices.size(), 36u);
        ASSERT_EQ(mesh.normals.size(), mesh.vertices.size());
        ASSERT_EQ(mesh.indices.size(), 36u);
        expectNumberedByFirstUse(mesh);
        for (const Vector3d& n : mesh.normals)
            EXPECT_NEAR(n.length(), 1.0, 1e-12);
    }
}

TEST(EdgeHardening, FlatShadingGivesEveryTriangleItsOwnVertices) {
    QvMeshComponent mesh = sharedCornerCube();
    mesh.vertices.push_back({5, 5, 5});
    mesh.colors.assign(9, QvColor{0, 0, 0, 1});
    mesh.colors[6] = QvColor{1, 1, 1, 1};
    mesh.reserved2 = {1, 2};
    const QvMeshComponent input = mesh;
    HardenAllEdgesInPlace(mesh);
    ASSERT_EQ(mesh.vertices.size(), 36u);
    ASSERT_EQ(mesh.normals.size(), 36u);
    ASSERT_EQ(mesh.colors.size(), 36u);
    EXPECT_EQ(mesh.reserved2, input.reserved2);
    for (std::uint32_t c = 0; c < 36; ++c) {
        EXPECT_EQ(mesh.indices[c], c);
        EXPECT_EQ(mesh.vertices[c], input.vertices[input.indices[c]]);
        EXPECT_EQ(mesh.colors[c], input.colors[input.indices[c]]);
        EXPECT_EQ(mesh.normals[c], turnOf(input, c / 3).normalized());
    }
}

} // namespace
