// The solid sphere: its counts, poles, first ring and a closed surface facing out. The solid capsule: its counts, its
// extent along X, a surface at distance 1 from the axis segment with outward normals and outward triangles, the
// cylinder rings' normals, and the counts that close no surface.
#include "io/geometry/spheroid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <utility>
#include <vector>

namespace {

using Quorvel::Geometry::Capsule3DSolid;
using Quorvel::Geometry::Sphere3DSolid;
using Quorvel::Math::Vector3d;

// The nearest point of the capsule's axis segment from -h to h on X.
Vector3d axisPoint(const Vector3d& v, double h) {
    return {std::clamp(v.x(), -h, h), 0.0, 0.0};
}

TEST(Spheroid, SpheresTable) {
    const double pi = std::numbers::pi;
    const struct {
        std::uint32_t rings;
        std::uint32_t segments;
        std::size_t vertices;
        std::size_t indices;
        std::vector<std::uint32_t> firstIndices;
    } cases[] = {
        {32, 32, 994, 5952, {2, 0, 1, 3, 0, 2}},
        {4, 3, 11, 54, {2, 0, 1, 3, 0, 2, 1, 0, 3}},
        {2, 3, 5, 18, {2, 0, 1, 3, 0, 2, 1, 0, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rings << ", " << c.segments);
        const QvMeshComponent mesh = Sphere3DSolid(c.rings, c.segments);
        ASSERT_EQ(mesh.vertices.size(), c.vertices);
        ASSERT_EQ(mesh.normals.size(), c.vertices);
        ASSERT_EQ(mesh.indices.size(), c.indices);
        EXPECT_TRUE(std::equal(c.firstIndices.begin(), c.firstIndices.end(), mesh.indices.begin()));
        EXPECT_EQ(mesh.vertices.front(), Vector3d(-1, 0, 0));
        EXPECT_EQ(mesh.vertices.back(), Vector3d(1, 0, 0));
        // The first ring's first vertex lies one ring step above the bottom pole, at segment angle 0.
        const double a = pi / c.rings - pi / 2;
        EXPECT_NEAR((mesh.vertices[1] - Vector3d(std::sin(a), 0, std::cos(a))).length(), 0.0, 1e-15);
        for (std::size_t k = 0; k < mesh.vertices.size(); ++k) {
            EXPECT_NEAR(mesh.vertices[k].length(), 1.0, 1e-12) << k;
            EXPECT_EQ(mesh.normals[k], mesh.vertices[k]) << k;
        }
        // Closed: every edge is walked once in each direction, so no triangle faces against its neighbours.
        std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
        for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t from = mesh.indices[t + k];
                const std::uint32_t to = mesh.indices[t + (k + 1) % 3];
                ASSERT_LT(std::max(from, to), c.vertices);
                ++edges[{from, to}];
            }
            const Vector3d& p = mesh.vertices[mesh.indices[t]];
            const Vector3d turn =
                Quorvel::Math::cross(mesh.vertices[mesh.indices[t + 1]] - p, mesh.vertices[mesh.indices[t + 2]] - p);
            EXPECT_GT(Quorvel::Math::dot(turn, p), 0.0) << "triangle " << t / 3 << " faces inward";
        }
        for (const auto& [edge, count] : edges) {
            EXPECT_EQ(count, 1);
            EXPECT_EQ(edges.count({edge.second, edge.first}), 1u) << edge.first << " " << edge.second;
        }
    }
}

TEST(Spheroid, CapsulesTable) {
    const struct {
        std::uint32_t hemisphereRings;
        std::uint32_t cylinderRings;
        std::uint32_t segments;
        double halfHeight;
        std::size_t vertices;
        std::size_t indices;
    } cases[] = {
        {16, 1, 16, 2.0, 514, 3072},          {16, 1, 16, 1.0, 514, 3072}, {16, 1, 16, 0.0, 514, 3072},
        {2, 3, 5, 0.5, 2 + 5 * 6, 6 * 5 * 6}, {1, 1, 3, 1.0, 8, 36},       {3, 4, 7, 0.25, 2 + 7 * 9, 6 * 7 * 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hemisphereRings << ", " << c.cylinderRings << ", " << c.segments << ", "
                                        << c.halfHeight);
        const QvMeshComponent mesh = Capsule3DSolid(c.hemisphereRings, c.cylinderRings, c.segments, c.halfHeight);
        ASSERT_EQ(mesh.vertices.size(), c.vertices);
        ASSERT_EQ(mesh.normals.size(), c.vertices);
        ASSERT_EQ(mesh.indices.size(), c.indices);
        EXPECT_TRUE(mesh.colors.empty());
        EXPECT_EQ(mesh.vertices.front(), Vector3d(-(c.halfHeight + 1), 0, 0));
        EXPECT_EQ(mesh.vertices.back(), Vector3d(c.halfHeight + 1, 0, 0));

        const double h = c.halfHeight;
        double low = 1e300;
        double high = -1e300;
        for (std::size_t k = 0; k < mesh.vertices.size(); ++k) {
            const Vector3d& v = mesh.vertices[k];
            low = std::min(low, v.x());
            high = std::max(high, v.x());
            const Vector3d outward = v - axisPoint(v, h);
            EXPECT_NEAR(outward.length(), 1.0, 1e-12) << k;
            // Every normal points straight out of the surface, whatever its length.
            const Vector3d& n = mesh.normals[k];
            EXPECT_NEAR(Quorvel::Math::dot(n, outward), n.length(), 1e-12) << k;
        }
        EXPECT_NEAR(low, -(h + 1), 1e-12);
        EXPECT_NEAR(high, h + 1, 1e-12);

        for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
            ASSERT_LT(*std::max_element(mesh.indices.begin() + t, mesh.indices.begin() + t + 3), c.vertices) << t;
            const Vector3d& a = mesh.vertices[mesh.indices[t]];
            const Vector3d& b = mesh.vertices[mesh.indices[t + 1]];
            const Vector3d& d = mesh.vertices[mesh.indices[t + 2]];
            const Vector3d centre = (a + b + d) / 3.0;
            const Vector3d turn = Quorvel::Math::cross(b - a, d - a);
            // With no straight part the two cylinder rings coincide, and the band between them has no area.
            if (h == 0.0 && turn.length() < 1e-12)
                continue;
            EXPECT_GT(Quorvel::Math::dot(turn, centre - axisPoint(centre, h)), 0.0)
                << "triangle " << t / 3 << " faces inward";
        }
    }
}

TEST(Spheroid, TheCylinderRingsCarryNormalsAsLongAsTheAxialStep) {
    // 1 + 15 rings of the lower hemisphere, then the two cylinder rings of 16 vertices at x = -2 and 2.
    const QvMeshComponent mesh = Capsule3DSolid(16, 1, 16, 2.0);
    for (std::size_t k = 1 + 15 * 16; k < 1 + 17 * 16; ++k) {
        EXPECT_NEAR(std::abs(mesh.vertices[k].x()), 2.0, 1e-12) << k;
        EXPECT_NEAR(mesh.normals[k].length(), 4.0, 1e-12) << k;
        EXPECT_EQ(mesh.normals[k].x(), 0.0) << k;
    }
    for (std::size_t k : {std::size_t{0}, std::size_t{1}, std::size_t{240}, std::size_t{273}, std::size_t{513}})
        EXPECT_NEAR(mesh.normals[k].length(), 1.0, 1e-12) << k;
}

TEST(Spheroid, ACapsuleOfNoLengthHasUnitNormalsOnItsEquator) {
    const QvMeshComponent mesh = Capsule3DSolid(16, 1, 16, 0.0);
    for (std::size_t k = 0; k < mesh.normals.size(); ++k)
        EXPECT_NEAR(mesh.normals[k].length(), 1.0, 1e-12) << k;
    EXPECT_EQ(mesh.normals[1 + 15 * 16], Vector3d(0, 0, 1));
}

TEST(Spheroid, CountsThatCloseNoSurfaceGiveAnEmptyCapsule) {
    const struct {
        std::uint32_t hemisphereRings;
        std::uint32_t cylinderRings;
        std::uint32_t segments;
    } cases[] = {
        {0, 0, 2},
        {0, 0, 16},
        {0, 1, 16},
        {1, 0, 16},
        {16, 0, 16},
        {1, 1, 2},
        {16, 1, 0},
        // Too many vertices to be worth the memory; the counts are refused before anything is built.
        {1u << 31, 1, 1u << 31},
        {4096, 1, 4096},
        {1, 0xffffffffu, 3},
    };
    for (const auto& c : cases) {
        const QvMeshComponent mesh = Capsule3DSolid(c.hemisphereRings, c.cylinderRings, c.segments, 1.0);
        EXPECT_TRUE(mesh.vertices.empty() && mesh.indices.empty() && mesh.normals.empty())
            << c.hemisphereRings << ", " << c.cylinderRings << ", " << c.segments;
    }
}

} // namespace
