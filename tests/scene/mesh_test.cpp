/*
 * Checks how QvMesh behaves as a value and how QvMeshComponent turns into one, on small hand-made
 * triangles. The meshes come from triangle, which fills four arrays, and everyArrayFilled, which
 * adds the other six, so that an array left out by a move shows up when expectAllEmpty goes
 * through all ten. The arithmetic tests then fix which arrays a sum or a matrix product touches
 * and which stay as they were. One further test covers appending numbers to a string.
 */
#include "scene/mesh.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using Quorvel::Math::Matrix4d;
using Quorvel::Math::Vector3d;
using Quorvel::Math::Vector4d;

QvMesh triangle(double x) {
    QvMesh mesh;
    mesh.vertices = {{x, 0.0, 0.0}, {x + 1.0, 0.0, 0.0}, {x, 1.0, 0.0}};
    mesh.indices = {0, 1, 2};
    mesh.normals = {Vector3d::zAxis(), Vector3d::zAxis(), Vector3d::zAxis()};
    mesh.colors = {{1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}};
    return mesh;
}

QvMesh everyArrayFilled() {
    QvMesh mesh = triangle(0.0);
    mesh.reserved0 = {7};
    mesh.vertexChunks = {3};
    mesh.hard = {true, false, true};
    mesh.convexIndices = {0, 2, 1};
    mesh.convexPolyVerts = {3, 0, 1, 2};
    mesh.convexPlanes = {{0.0, 0.0, 1.0, -0.5}};
    return mesh;
}

void expectAllEmpty(const QvMesh& mesh) {
    EXPECT_TRUE(mesh.vertices.empty());
    EXPECT_TRUE(mesh.indices.empty());
    EXPECT_TRUE(mesh.normals.empty());
    EXPECT_TRUE(mesh.colors.empty());
    EXPECT_TRUE(mesh.reserved0.empty());
    EXPECT_TRUE(mesh.vertexChunks.empty());
    EXPECT_TRUE(mesh.hard.empty());
    EXPECT_TRUE(mesh.convexIndices.empty());
    EXPECT_TRUE(mesh.convexPolyVerts.empty());
    EXPECT_TRUE(mesh.convexPlanes.empty());
}

// A plain std::string would append each number as one character. The expected text splits into 42,
// -7, 0.500000 and 1.500000: floating values get six decimals.
TEST(TextAppend, NumbersInDecimal) {
    std::string text;
    text += 42ul;
    text += -7;
    text += 0.5;
    text += 1.5f;
    EXPECT_EQ(text, "42-70.5000001.500000");

    std::string unsignedText;
    unsignedText += 4294967295u;
    EXPECT_EQ(unsignedText, "4294967295");
}

TEST(Mesh, DefaultIsTenEmptyArrays) {
    expectAllEmpty(QvMesh{});
}

TEST(Mesh, CopyTakesEveryArrayAndMoveLeavesTheSourceEmpty) {
    QvMesh source = everyArrayFilled();
    const QvMesh copy = source;
    EXPECT_EQ(copy.hard, source.hard);
    EXPECT_EQ(copy.convexPlanes, source.convexPlanes);
    EXPECT_EQ(copy.reserved0, source.reserved0);

    const QvMesh constructed = std::move(source);
    // Read after the move on purpose: the source must be empty in every array, not merely valid.
    expectAllEmpty(source);
    EXPECT_EQ(constructed.convexPolyVerts, copy.convexPolyVerts);

    QvMesh assigned;
    QvMesh donor = everyArrayFilled();
    assigned = std::move(donor);
    expectAllEmpty(donor);
    EXPECT_EQ(assigned.vertices, copy.vertices);
    EXPECT_EQ(assigned.hard, copy.hard);
}

// The second mesh's indices are raised by the 3 vertices already there, so 0, 1, 2 become 3, 4, 5.
// Normals and colours are not joined: three of each remain, the colours being the left mesh's.
TEST(Mesh, SumAppendsVerticesAndOffsetIndices) {
    const QvMesh sum = triangle(0.0) + triangle(5.0);
    ASSERT_EQ(sum.vertices.size(), 6u);
    EXPECT_EQ(sum.vertices[3], Vector3d(5.0, 0.0, 0.0));
    EXPECT_EQ(sum.indices, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(sum.normals.size(), 3u);
    EXPECT_EQ(sum.colors, triangle(0.0).colors);
}

TEST(Mesh, ProductMovesVerticesOnly) {
    const QvMesh mesh = everyArrayFilled();
    const QvMesh moved = mesh * Matrix4d::translation({1.0, 2.0, 3.0});
    EXPECT_EQ(moved.vertices, (std::vector<Vector3d>{{1.0, 2.0, 3.0}, {2.0, 2.0, 3.0}, {1.0, 3.0, 3.0}}));
    EXPECT_EQ(moved.normals, mesh.normals);
    EXPECT_EQ(moved.colors, mesh.colors);
    EXPECT_EQ(moved.indices, mesh.indices);
    EXPECT_EQ(moved.convexPlanes, mesh.convexPlanes);
    EXPECT_EQ(mesh.vertices, everyArrayFilled().vertices);
}

TEST(Mesh, InPlaceProductDividesByW) {
    QvMesh mesh = triangle(4.0);
    Matrix4d halving;
    // The default matrix is the identity. With 2 in this corner every point gets w = 2, so (5, 0,
    // 0) ends as (2.5, 0, 0).
    halving[3][3] = 2.0;
    QvMesh& result = mesh *= halving;
    EXPECT_EQ(&result, &mesh);
    EXPECT_EQ(mesh.vertices, (std::vector<Vector3d>{{2.0, 0.0, 0.0}, {2.5, 0.0, 0.0}, {2.0, 0.5, 0.0}}));
}

TEST(MeshComponent, ConvertsItsFirstFourArrays) {
    QvMeshComponent component;
    component.vertices = triangle(0.0).vertices;
    component.indices = {0, 1, 2};
    component.normals = triangle(0.0).normals;
    component.colors = triangle(0.0).colors;
    component.reserved0[2] = 1.5;
    component.reserved1 = true;
    component.reserved3 = {9};

    const QvMesh mesh = component.toMesh();
    EXPECT_EQ(mesh.vertices, component.vertices);
    EXPECT_EQ(mesh.indices, component.indices);
    EXPECT_EQ(mesh.normals, component.normals);
    EXPECT_EQ(mesh.colors, component.colors);
    EXPECT_TRUE(mesh.vertexChunks.empty());
    EXPECT_TRUE(mesh.convexIndices.empty());

    const QvMeshComponent moved = std::move(component);
    // toMesh has no place for the component's reserved fields, but a move of the component itself
    // has to carry them.
    EXPECT_EQ(moved.reserved0[2], 1.5);
    EXPECT_TRUE(moved.reserved1);
    EXPECT_EQ(moved.reserved3, std::vector<std::uint32_t>{9});
}

} // namespace
