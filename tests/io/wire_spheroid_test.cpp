// The line drawings of spheres and capsules: their counts, that every point lies on the capsule's surface, that
// every pair names two points of the list joined along the surface, and the counts that draw nothing.
#include "io/geometry/spheroid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

using Quorvel::Geometry::Capsule3DWireframe;
using Quorvel::Geometry::Sphere3DWireframe;
using Quorvel::Math::Vector3d;

double distanceFromAxisSegment(const Vector3d& v, double h) {
    return (v - Vector3d{std::clamp(v.x(), -h, h), 0.0, 0.0}).length();
}

TEST(WireSpheroid, CountsTable) {
    const struct {
        std::uint32_t hemisphereRings;
        std::uint32_t cylinderRings;
        std::uint32_t segments;
        double halfHeight;
        std::size_t vertices;
        std::size_t pairs;
    } cases[] = {
        // Sphere3DWireframe (9, 32) and (32, 32) are the capsules (rings, 1, segments, 0).
        {9, 1, 32, 0.0, 130, 136},
        {32, 1, 32, 0.0, 314, 320},
        {8, 1, 16, 1.0, 122, 132},
        {1, 1, 8, 0.0, 18, 24},
        // An odd segment count is halved: 6 and 7 both give circles of 12 points.
        {2, 1, 6, 0.0, 2 + 8 + 12, 4 + 4 + 12 + 4 + 4},
        {2, 1, 7, 0.0, 2 + 8 + 12, 4 + 4 + 12 + 4 + 4},
        // No straight part to draw when the half height is 0, whatever the cylinder rings.
        {3, 5, 8, 0.0, 2 + 16 + 16, 8 + 16 + 8 + 8},
        {3, 2, 8, 0.5, 2 + 16 + 3 * 16, 8 + 3 * 16 + 2 * 4 + 8 + 8},
        {1, 0, 4, 0.0, 2 + 8, 4 + 8 + 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hemisphereRings << ", " << c.cylinderRings << ", " << c.segments << ", "
                                        << c.halfHeight);
        const QvMeshComponent mesh = Capsule3DWireframe(c.hemisphereRings, c.cylinderRings, c.segments, c.halfHeight);
        ASSERT_EQ(mesh.vertices.size(), c.vertices);
        ASSERT_EQ(mesh.indices.size(), 2 * c.pairs);
        EXPECT_TRUE(mesh.normals.empty());
        EXPECT_TRUE(mesh.colors.empty());
        const double h = c.halfHeight;
        EXPECT_EQ(mesh.vertices.front(), Vector3d(-h - 1, 0, 0));
        EXPECT_EQ(mesh.vertices.back(), Vector3d(h + 1, 0, 0));
        for (std::size_t k = 0; k < mesh.vertices.size(); ++k)
            EXPECT_NEAR(distanceFromAxisSegment(mesh.vertices[k], h), 1.0, 1e-12) << k;
        // A quarter arc step or a circle step is at most a quarter turn, a straight line at most the step along
        // the axis: no pair crosses the drawing.
        const double quarterChord = std::sqrt(2.0) + 1e-12;
        const double longest = std::max(quarterChord, c.cylinderRings ? 2 * h / c.cylinderRings : 0.0);
        for (std::size_t i = 0; i < mesh.indices.size(); i += 2) {
            ASSERT_LT(mesh.indices[i], c.vertices);
            ASSERT_LT(mesh.indices[i + 1], c.vertices);
            EXPECT_NE(mesh.indices[i], mesh.indices[i + 1]) << "pair " << i / 2;
            const double length = (mesh.vertices[mesh.indices[i]] - mesh.vertices[mesh.indices[i + 1]]).length();
            EXPECT_LE(length, longest + 1e-12) << "pair " << i / 2;
            EXPECT_GT(length, 0.0) << "pair " << i / 2;
        }
    }
}

TEST(WireSpheroid, TheWireSphereIsTheCapsuleOfNoLength) {
    const QvMeshComponent sphere = Sphere3DWireframe(9, 32);
    const QvMeshComponent capsule = Capsule3DWireframe(9, 1, 32, 0.0);
    EXPECT_EQ(sphere.vertices, capsule.vertices);
    EXPECT_EQ(sphere.indices, capsule.indices);
}

TEST(WireSpheroid, TheCircleStartsAtZAndTurnsTowardsY) {
    // (1, 1, 8, 0): the bottom cap, one circle of 16 points at x = 0, the top cap.
    const QvMeshComponent mesh = Capsule3DWireframe(1, 1, 8, 0.0);
    const Vector3d expected[] = {{0, 0, 1}, {0, 1, 0}, {0, 0, -1}, {0, -1, 0}};
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR((mesh.vertices[1 + k] - expected[k]).length(), 0.0, 1e-15) << k;
    // The caps join the circle's first four points.
    for (std::uint32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(mesh.indices[2 * k], 0u);
        EXPECT_EQ(mesh.indices[2 * k + 1], k + 1);
        EXPECT_EQ(mesh.indices[mesh.indices.size() - 8 + 2 * k], k + 1);
        EXPECT_EQ(mesh.indices[mesh.indices.size() - 8 + 2 * k + 1], 17u);
    }
}

TEST(WireSpheroid, CountsThatDrawNothingGiveAnEmptyMesh) {
    const struct {
        std::uint32_t hemisphereRings;
        std::uint32_t cylinderRings;
        std::uint32_t segments;
    } cases[] = {
        {0, 0, 16},
        {0, 1, 16},
        {1, 1, 1},
        {1, 1, 0},
        {4, 2, 1},
        // A straight part with no circle at its top end.
        {4, 0, 16},
        // More points than any drawing needs.
        {1u << 30, 1, 16},
        {1, 1, 0xffffffffu},
        {1, 0xffffffffu, 64},
    };
    for (const auto& c : cases) {
        const QvMeshComponent mesh = Capsule3DWireframe(c.hemisphereRings, c.cylinderRings, c.segments, 1.0);
        EXPECT_TRUE(mesh.vertices.empty() && mesh.indices.empty())
            << c.hemisphereRings << ", " << c.cylinderRings << ", " << c.segments;
    }
    EXPECT_TRUE(Sphere3DWireframe(0, 32).vertices.empty());
}

} // namespace
