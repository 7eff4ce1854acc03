// The solid cube: its faces in their order, each with four corners on the face and the face's outward normal, and
// triangles that turn counter-clockwise seen from outside.
#include <quorvel/geometry.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using Quorvel::Math::Vector3d;

TEST(FixedPrimitives, TheSolidCubeHasFourVerticesPerFaceInTheFaceOrder) {
    const QvMeshComponent cube = Quorvel::Geometry::Cube3DSolid();
    ASSERT_EQ(cube.vertices.size(), 24u);
    ASSERT_EQ(cube.normals.size(), 24u);
    ASSERT_EQ(cube.indices.size(), 36u);
    EXPECT_TRUE(cube.colors.empty());

    const struct {
        Vector3d normal;
        Vector3d first;
    } faces[] = {
        {{0, 0, 1}, {-1, -1, 1}},  {{1, 0, 0}, {1, -1, 1}},    {{0, 1, 0}, {-1, 1, 1}},
        {{0, 0, -1}, {1, -1, -1}}, {{0, -1, 0}, {-1, -1, -1}}, {{-1, 0, 0}, {-1, -1, -1}},
    };
    for (std::uint32_t f = 0; f < 6; ++f) {
        SCOPED_TRACE(f);
        const std::uint32_t b = 4 * f;
        EXPECT_EQ(cube.vertices[b], faces[f].first);
        for (std::uint32_t k = b; k < b + 4; ++k) {
            EXPECT_EQ(cube.normals[k], faces[f].normal) << k;
            EXPECT_EQ(Quorvel::Math::dot(cube.vertices[k], faces[f].normal), 1.0) << k;
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_EQ(std::abs(cube.vertices[k][axis]), 1.0) << k;
        }
        const std::vector<std::uint32_t> expected{b, b + 1, b + 2, b, b + 2, b + 3};
        EXPECT_EQ(std::vector<std::uint32_t>(cube.indices.begin() + 6 * f, cube.indices.begin() + 6 * f + 6), expected);
        for (int t = 0; t < 2; ++t) {
            const Vector3d& p = cube.vertices[cube.indices[6 * f + 3 * t]];
            const Vector3d& q = cube.vertices[cube.indices[6 * f + 3 * t + 1]];
            const Vector3d& r = cube.vertices[cube.indices[6 * f + 3 * t + 2]];
            EXPECT_EQ(Quorvel::Math::cross(q - p, r - p), faces[f].normal * 4.0) << "triangle " << t;
        }
    }
}

TEST(FixedPrimitives, TheSolidCubeCoversEveryCornerThreeTimes) {
    const QvMeshComponent cube = Quorvel::Geometry::Cube3DSolid();
    for (double x : {-1.0, 1.0})
        for (double y : {-1.0, 1.0})
            for (double z : {-1.0, 1.0}) {
                int copies = 0;
                for (const Vector3d& v : cube.vertices)
                    copies += v == Vector3d{x, y, z} ? 1 : 0;
                EXPECT_EQ(copies, 3) << x << " " << y << " " << z;
            }
}

} // namespace
