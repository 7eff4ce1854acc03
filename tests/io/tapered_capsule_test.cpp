// The double sphere and the drawn tapered capsule: their sizes, where their spheres and band rings lie, and what
// counts too small to close a surface give.
#include "io/geometry/tapered_capsule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

using namespace Quorvel;

// Starts inverted, so the first vertex measured replaces both bounds; an empty range leaves low
// above high.
struct Extent {
    double low{1e300};
    double high{-1e300};
};

// Spans the X values of the half-open vertex range [first, last), so one part of a joined mesh can
// be measured alone.
Extent alongX(const QvMeshComponent& mesh, std::size_t first, std::size_t last) {
    Extent extent;
    for (std::size_t i = first; i < last; ++i) {
        extent.low = std::min(extent.low, mesh.vertices[i].x());
        extent.high = std::max(extent.high, mesh.vertices[i].x());
    }
    return extent;
}

TEST(TaperedCapsule, TheDoubleSphereIsTwoSeparateSpheresAtTheEnds) {
    // Length 2 puts the centres at x = -1 and 1, so radius 0.5 spans -1.5 to -0.5 and radius 0.25
    // spans 0.75 to 1.25.
    const QvMeshComponent mesh = Geometry::CSphere(2, 0.5, 0.25, 0);
    ASSERT_EQ(mesh.vertices.size(), 1988u);
    ASSERT_EQ(mesh.normals.size(), 1988u);
    ASSERT_EQ(mesh.indices.size(), 11904u);
    const Extent first = alongX(mesh, 0, 994);
    const Extent second = alongX(mesh, 994, 1988);
    EXPECT_NEAR(first.low, -1.5, 1e-12);
    EXPECT_NEAR(first.high, -0.5, 1e-12);
    EXPECT_NEAR(second.low, 0.75, 1e-12);
    EXPECT_NEAR(second.high, 1.25, 1e-12);
    // The second sphere's indices are shifted past the first one's 994 vertices, and no triangle
    // joins the two spheres.
    for (std::size_t i = 0; i < mesh.indices.size(); ++i)
        EXPECT_EQ(mesh.indices[i] >= 994u, i >= 5952u) << i;
    // Normals depend on neither radius nor centre, so the two halves match exactly.
    for (std::size_t i = 0; i < 994; ++i)
        EXPECT_EQ(mesh.normals[i], mesh.normals[i + 994]);
    EXPECT_TRUE(mesh.colors.empty());

    const QvMeshComponent counted = Geometry::CSphere(2, 0.5, 0.25, 17);
    EXPECT_EQ(counted.vertices, mesh.vertices);
    EXPECT_EQ(counted.indices, mesh.indices);
}

TEST(TaperedCapsule, TheDrawnCapsuleHasTwoSpheresAndATaperedBand) {
    const QvMeshComponent mesh = Geometry::TaperedCapsule(2, 0.5, 0.25, 8, 3);
    // 8 segments give 9 vertices a ring, as the seam is stored twice: 9 * (5 + 4 + 5) = 126.
    // Between the rings lie 4 + 3 + 4 strips of 8 quads, and 6 * 8 * 11 = 528.
    ASSERT_EQ(mesh.vertices.size(), 126u);
    ASSERT_EQ(mesh.normals.size(), 126u);
    EXPECT_EQ(mesh.indices.size(), 528u);
    EXPECT_TRUE(std::all_of(mesh.indices.begin(), mesh.indices.end(), [](std::uint32_t i) { return i < 126u; }));
    // The band follows the start sphere's 5 rings of 9 vertices: 4 rings from x = -1 to 1, radii 0.5 to 0.25.
    const double xs[] = {-1, -1.0 / 3, 1.0 / 3, 1};
    const double radii[] = {0.5, 0.5 - 0.25 / 3, 0.5 - 0.5 / 3, 0.25};
    for (int ring = 0; ring < 4; ++ring) {
        for (int j = 0; j <= 8; ++j) {
            const Math::Vector3d& v = mesh.vertices[std::size_t(45 + ring * 9 + j)];
            EXPECT_NEAR(v.x(), xs[ring], 1e-12);
            EXPECT_NEAR(std::hypot(v.y(), v.z()), radii[ring], 1e-12);
        }
    }
    for (const Math::Vector3d& n : mesh.normals)
        EXPECT_NEAR(n.length(), 1.0, 1e-12);
}

TEST(TaperedCapsule, CountsThatCloseNoSurfaceAreHandled) {
    // With H = segments / 2 rounded down, each sphere has H + 1 rings and the band has rings + 1,
    // so 7 segments and 1 ring give 8 * (4 + 2 + 4) = 80 vertices. Without rings the band's
    // vertices go too: 9 * (5 + 5) = 90.
    const struct {
        const char* what;
        std::int32_t segments;
        std::int32_t rings;
        double startRadius;
        std::size_t vertices;
        std::size_t indices;
    } cases[] = {
        {"an odd segment count: H = 3", 7, 1, 0.5, 8 * (6 + 1 + 3), 6 * 7 * (6 + 1)},
        {"fewer than 2 segments: nothing", 1, 3, 0.5, 0, 0},
        {"negative segments: nothing", -4, 3, 0.5, 0, 0},
        {"no rings: no band", 8, 0, 0.5, 9 * 10, 6 * 8 * 8},
        {"negative rings: no band", 8, -1, 0.5, 9 * 10, 6 * 8 * 8},
        {"a sphere of radius 0 still has unit normals", 8, 3, 0.0, 126, 528},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        const QvMeshComponent mesh = Geometry::TaperedCapsule(2, row.startRadius, 0.25, row.segments, row.rings);
        EXPECT_EQ(mesh.vertices.size(), row.vertices);
        EXPECT_EQ(mesh.indices.size(), row.indices);
        for (const Math::Vector3d& n : mesh.normals)
            EXPECT_NEAR(n.length(), 1.0, 1e-12);
        EXPECT_TRUE(std::all_of(mesh.indices.begin(), mesh.indices.end(),
                                [&](std::uint32_t i) { return i < mesh.vertices.size(); }));
    }
}

} // namespace
