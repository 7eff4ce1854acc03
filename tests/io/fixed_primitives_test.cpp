// The fixed primitives: the axis lines and plane outlines as their tables; the solid cube's faces in their order,
// each with four corners on the face and the face's outward normal, and triangles that turn counter-clockwise seen
// from outside; the square, the annulus and the cylinder by their counts, facing and extents.
#include <quorvel/geometry.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace {

using Quorvel::Math::Vector3d;
using namespace Quorvel::Geometry;

// Red, green and blue stand for the x, y and z axes. Grey marks the outline edges without an axis
// colour, two in each plane outline.
const QvColor kRed{1, 0, 0, 1};
const QvColor kGreen{0, 1, 0, 1};
const QvColor kBlue{0, 0, 1, 1};
const QvColor kGrey{0.5f, 0.5f, 0.5f, 1};

// The cross product of the two edges that leave the triangle's first corner: it points to the side
// from which the triangle turns counter-clockwise, and its length is twice the area. The square's
// triangle 0-2-1 has edges (2, 0, 2) and (2, 0, 0), so the result is (0, 4, 0): facing up, area 2.
// Indices are not checked here.
Vector3d turnOf(const QvMeshComponent& mesh, std::size_t t) {
    const Vector3d& p = mesh.vertices[mesh.indices[3 * t]];
    return Quorvel::Math::cross(mesh.vertices[mesh.indices[3 * t + 1]] - p, mesh.vertices[mesh.indices[3 * t + 2]] - p);
}

TEST(FixedPrimitives, LinesAndPlaneOutlinesTable) {
    const struct {
        const char* name;
        QvMeshComponent mesh;
        std::vector<Vector3d> vertices;
        std::vector<QvColor> colors;
    } cases[] = {
        {"LineX", LineX(), {{-1, 0, 0}, {1, 0, 0}}, {kRed, kRed}},
        {"LineY", LineY(), {{0, -1, 0}, {0, 1, 0}}, {kGreen, kGreen}},
        {"LineZ", LineZ(), {{0, 0, -1}, {0, 0, 1}}, {kBlue, kBlue}},
        {"PlaneYZWireframe",
         PlaneYZWireframe(),
         {{0, 1, 1}, {0, -1, 1}, {0, -1, 1}, {0, -1, -1}, {0, -1, -1}, {0, 1, -1}, {0, 1, -1}, {0, 1, 1}},
         {kGreen, kGreen, kGrey, kGrey, kGrey, kGrey, kBlue, kBlue}},
        {"PlaneXZWireframe",
         PlaneXZWireframe(),
         {{1, 0, 1}, {-1, 0, 1}, {-1, 0, 1}, {-1, 0, -1}, {-1, 0, -1}, {1, 0, -1}, {1, 0, -1}, {1, 0, 1}},
         {kRed, kRed, kBlue, kBlue, kGrey, kGrey, kGrey, kGrey}},
        {"PlaneXYWireframe",
         PlaneXYWireframe(),
         {{1, 1, 0}, {-1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}, {-1, -1, 0}, {1, -1, 0}, {1, -1, 0}, {1, 1, 0}},
         {kRed, kRed, kGreen, kGreen, kGrey, kGrey, kGrey, kGrey}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.mesh.vertices, c.vertices);
        EXPECT_EQ(c.mesh.colors, c.colors);
        EXPECT_TRUE(c.mesh.normals.empty());
        // A corner is listed once for each edge that meets there, so that each edge keeps one
        // colour over its length. The index list therefore has nothing to reuse and must count 0,
        // 1, 2 and so on.
        std::vector<std::uint32_t> inOrder(c.vertices.size());
        for (std::uint32_t k = 0; k < inOrder.size(); ++k)
            inOrder[k] = k;
        EXPECT_EQ(c.mesh.indices, inOrder);
        // Each segment runs along one axis, with that axis's colour or grey.
        for (std::size_t k = 0; k < c.vertices.size(); k += 2) {
            // From here the checks read the expected table, not the mesh, and so guard the table's
            // own rows. From (0, 1, 1) to (0, -1, 1) the difference is (0, -2, 0): green, with a
            // sum of 2.
            const Vector3d along = c.vertices[k + 1] - c.vertices[k];
            const QvColor axisColor = along.x() != 0 ? kRed : along.y() != 0 ? kGreen : kBlue;
            EXPECT_TRUE(c.colors[k] == axisColor || c.colors[k] == kGrey) << k;
            EXPECT_EQ(std::abs(along.x()) + std::abs(along.y()) + std::abs(along.z()), 2.0) << k;
        }
    }
}

TEST(FixedPrimitives, TheSolidSquareFacesUpAndOnDemandDown) {
    const QvMeshComponent single = SquareSolid(false);
    EXPECT_EQ(single.vertices, (std::vector<Vector3d>{{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}}));
    EXPECT_EQ(single.indices, (std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2}));
    EXPECT_EQ(single.normals, std::vector<Vector3d>(4, {0, 1, 0}));

    const QvMeshComponent both = SquareSolid(true);
    ASSERT_EQ(both.vertices.size(), 8u);
    ASSERT_EQ(both.indices.size(), 12u);
    for (std::size_t t = 0; t < 4; ++t) {
        // Triangles 0 and 1 are the upper side, 2 and 3 the lower. Each is half of a 2 by 2
        // square, so its turn has length 4, and whole-number corners allow an exact comparison.
        const double side = t < 2 ? 1.0 : -1.0;
        EXPECT_EQ(turnOf(both, t), Vector3d(0, 4 * side, 0)) << t;
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(both.normals[both.indices[3 * t + k]], Vector3d(0, side, 0)) << t;
    }
    // A vertex carries one normal, so the lower side needs its own four vertices, 4 to 7, and may
    // not reuse those of the upper side.
    for (std::size_t i = 6; i < 12; ++i)
        EXPECT_GE(both.indices[i], 4u);
}

TEST(FixedPrimitives, AnnulusTable) {
    // Each side has two vertices and two triangles per segment, so 60 segments on two sides give
    // 60 * 2 * 2 = 240 vertices and 60 * 6 * 2 = 720 indices, with no repeated step at the seam.
    // NaN has its own row because it compares false with every bound, and the largest segment
    // count because it would need about 17 billion vertices, more than a 32-bit index can reach.
    const struct {
        std::uint32_t segments;
        double inner;
        bool doubleSided;
        std::size_t vertices;
        std::size_t indices;
    } cases[] = {
        {3, 0.0, false, 6, 18},
        {60, 0.8, true, 240, 720},
        {60, 0.8, false, 120, 360},
        {4, 0.5, true, 16, 48},
        // Too few segments, or an inner radius outside [0, 1), draw no ring.
        {2, 0.5, false, 0, 0},
        {3, 1.0, false, 0, 0},
        {3, -0.1, true, 0, 0},
        {3, std::nan(""), false, 0, 0},
        {0xffffffffu, 0.5, true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.segments << ", " << c.inner << ", " << c.doubleSided);
        const QvMeshComponent mesh = AnnulusSolid(c.segments, c.inner, c.doubleSided);
        ASSERT_EQ(mesh.vertices.size(), c.vertices);
        ASSERT_EQ(mesh.normals.size(), c.vertices);
        ASSERT_EQ(mesh.indices.size(), c.indices);
        EXPECT_TRUE(mesh.colors.empty());
        if (c.vertices == 0)
            continue;
        EXPECT_EQ(mesh.vertices[0], Vector3d(0, 0, 1));
        EXPECT_EQ(mesh.vertices[1], Vector3d(0, 0, c.inner));
        // The product is formed in 32 bits, but the rows that get this far have at most 60
        // segments, so it does not wrap.
        const std::size_t front = 2 * c.segments;
        for (std::size_t v = 0; v < c.vertices; ++v) {
            EXPECT_NEAR(mesh.vertices[v].length(), v % 2 == 0 ? 1.0 : c.inner, 1e-15) << v;
            EXPECT_EQ(mesh.normals[v], Vector3d(0, v < front ? 1 : -1, 0)) << v;
        }
        double area = 0.0;
        for (std::size_t t = 0; t < c.indices / 3; ++t) {
            const bool back = t >= 2 * c.segments;
            const Vector3d turn = turnOf(mesh, t);
            // With an inner radius of 0 the inner vertices meet at the centre, and every second triangle is a line.
            if (c.inner == 0.0 && t % 2 == 1 && turn.y() == 0.0)
                continue;
            EXPECT_EQ(turn.x(), 0.0);
            EXPECT_EQ(turn.z(), 0.0);
            EXPECT_GT(back ? -turn.y() : turn.y(), 0.0) << "triangle " << t;
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(mesh.indices[3 * t + k] >= front, back) << t;
            // Half the turn is the triangle's area. The lower side covers the same ring again and
            // is left out, and the triangles skipped above would have added 0.
            if (!back)
                area += turn.y() / 2;
        }
        // The ring's area, from the polygon of the segments: n/2 sin(2 pi / n) (1 - r^2).
        const double n = c.segments;
        // Four segments with an inner radius of 0.5 give 4 / 2 * sin(90 degrees) * (1 - 0.25) =
        // 1.5.
        EXPECT_NEAR(area, n / 2 * std::sin(2 * std::numbers::pi / n) * (1 - c.inner * c.inner), 1e-12);
    }
}

TEST(FixedPrimitives, CylinderTable) {
    const struct {
        std::uint32_t segments;
        float radius;
        float halfHeight;
    } cases[] = {{32, 1.0f, 1.0f}, {32, 2.0f, 0.5f}, {3, 1.0f, 2.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.segments << ", " << c.radius << ", " << c.halfHeight);
        const std::uint32_t n = c.segments;
        const QvMeshComponent mesh = Cylinder3DSolid(n, c.radius, c.halfHeight);
        // The side takes 2 (n + 1) vertices, its first step repeated at the end, and each cap n +
        // 2, the first of them its centre. With n = 3 that is 8 + 5 + 5 = 18, the cap centres
        // being vertices 8 and 13. The 12 n indices are 2 n side triangles and n for each cap.
        ASSERT_EQ(mesh.vertices.size(), 4 * n + 6);
        ASSERT_EQ(mesh.normals.size(), 4 * n + 6);
        ASSERT_EQ(mesh.indices.size(), 12 * n);
        EXPECT_TRUE(mesh.colors.empty());
        const double rho = c.radius;
        const double h = c.halfHeight;
        // The side's seam: the last step repeats the first at the angle 2 pi, up to single precision.
        EXPECT_NEAR((mesh.vertices[2 * n] - mesh.vertices[0]).length(), 0.0, 2e-6 * rho);
        EXPECT_NEAR((mesh.vertices[2 * n + 1] - mesh.vertices[1]).length(), 0.0, 2e-6 * rho);
        EXPECT_EQ(mesh.vertices[2 * n + 2], Vector3d(0, h, 0));
        EXPECT_EQ(mesh.vertices[3 * n + 4], Vector3d(0, -h, 0));
        for (std::size_t v = 0; v < mesh.vertices.size(); ++v) {
            const Vector3d& p = mesh.vertices[v];
            const double radial = std::hypot(p.x(), p.z());
            if (v != 2 * n + 2 && v != 3 * n + 4) {
                EXPECT_NEAR(radial, rho, 1e-6 * rho) << v;
            }
            EXPECT_EQ(std::abs(p.y()), h) << v;
            if (v < 2 * n + 2) {
                // Side normals are as long as the radius, not 1, so code that needs unit normals
                // has to scale them. With both lengths near rho, a dot product of rho squared
                // means that the normal points straight away from the axis at its own vertex.
                EXPECT_NEAR(mesh.normals[v].length(), rho, 1e-6 * rho) << v;
                EXPECT_EQ(mesh.normals[v].y(), 0.0) << v;
                EXPECT_NEAR(Quorvel::Math::dot(mesh.normals[v], p), rho * rho, 1e-5) << v;
            } else {
                EXPECT_EQ(mesh.normals[v], Vector3d(0, v < 3 * n + 4 ? 1 : -1, 0)) << v;
            }
        }
        // The triangle loop below uses the indices unchecked, so a bad one must end the test
        // first.
        for (std::size_t i = 0; i < mesh.indices.size(); ++i)
            ASSERT_LT(mesh.indices[i], mesh.vertices.size());
        // Clockwise seen from outside, every triangle, as the renderer's cylinder is wound.
        for (std::size_t t = 0; t < 4 * n; ++t) {
            const Vector3d turn = turnOf(mesh, t);
            Vector3d centre;
            for (int k = 0; k < 3; ++k)
                centre += mesh.vertices[mesh.indices[3 * t + k]];
            centre /= 3.0;
            // A side triangle is measured against the horizontal part of its centre, a cap
            // triangle against the vertical part, because a cap triangle's centre also lies off
            // the axis. A turn against that direction is clockwise, the reverse of the cube and
            // the square.
            const Vector3d outward = t < 2 * n ? Vector3d{centre.x(), 0, centre.z()} : Vector3d{0, centre.y(), 0};
            EXPECT_LT(Quorvel::Math::dot(turn, outward), 0.0) << "triangle " << t;
        }
    }
    const QvMeshComponent none = Cylinder3DSolid(0, 1.0f, 1.0f);
    EXPECT_TRUE(none.vertices.empty() && none.indices.empty() && none.normals.empty());
    // In 32 bits 4 n + 6 would wrap to 2 for this count, so a size check made after the
    // multiplication would see a tiny mesh.
    EXPECT_TRUE(Cylinder3DSolid(0xffffffffu, 1.0f, 1.0f).vertices.empty());
}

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
            // The dot product puts the vertex on the face's plane; with three coordinates of size
            // 1 it is then one of the face's corners.
            EXPECT_EQ(Quorvel::Math::dot(cube.vertices[k], faces[f].normal), 1.0) << k;
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_EQ(std::abs(cube.vertices[k][axis]), 1.0) << k;
        }
        // Two triangles fan out from the face's first vertex: for face 2, b is 8 and they are
        // 8-9-10 and 8-10-11.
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
                // Three faces meet at a corner and each brings its own copy, so the 8 corners use
                // up the 24 vertices. The coordinates are exactly 1 or -1, so == is enough.
                int copies = 0;
                for (const Vector3d& v : cube.vertices)
                    copies += v == Vector3d{x, y, z} ? 1 : 0;
                EXPECT_EQ(copies, 3) << x << " " << y << " " << z;
            }
}

} // namespace
