// Cones, circles, discs, the arc, the wire cube and square, and the byte copy: counts, the first and last
// vertices, facing, and what no segment gives.
#include <quorvel/geometry.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace {

using Quorvel::Math::Vector3d;
using namespace Quorvel::Geometry;

double distance(const Vector3d& a, const Vector3d& b) {
    return (a - b).length();
}

// The cross product of the two edges leaving the triangle's first corner: it points to the side
// from which the corners run anticlockwise, and its length is twice the area. It is not
// normalised, so callers test signs, and a triangle without area gives about zero.
Vector3d turnOf(const QvMeshComponent& mesh, std::size_t t) {
    const Vector3d& p = mesh.vertices[mesh.indices[3 * t]];
    return Quorvel::Math::cross(mesh.vertices[mesh.indices[3 * t + 1]] - p, mesh.vertices[mesh.indices[3 * t + 2]] - p);
}

// An empty index list passes, which the rows without segments need.
bool indicesWithin(const QvMeshComponent& mesh) {
    return std::all_of(mesh.indices.begin(), mesh.indices.end(),
                       [&](std::uint32_t i) { return i < mesh.vertices.size(); });
}

TEST(WirePrimitives, CountsTable) {
    // The meshes are built while the table is initialised, before any trace is set.
    // Cone3DSolid(20) has two rims of 20, the apex and the base centre, 42 vertices, and 20 + 20
    // triangles, 120 indices. CircleSolid(60, true) has 58 triangles a side: 2 * 58 * 3 = 348.
    const struct {
        const char* name;
        QvMeshComponent mesh;
        std::size_t vertices;
        std::size_t indices;
        std::size_t normals;
        std::size_t colors;
    } cases[] = {
        {"Cone3DWireframe(20)", Cone3DWireframe(20), 21, 80, 0, 0},
        {"Cone3DWireframe(0)", Cone3DWireframe(0), 1, 0, 0, 0},
        {"Cone3DSolid(20)", Cone3DSolid(20), 42, 120, 42, 0},
        {"Cone3DSolid(0)", Cone3DSolid(0), 2, 0, 2, 0},
        {"CircleWireframe(60)", CircleWireframe(60), 60, 120, 0, 0},
        {"CircleWireframe(0)", CircleWireframe(0), 0, 0, 0, 0},
        {"CircleSolid(60, true)", CircleSolid(60, true), 120, 348, 120, 0},
        {"CircleSolid(60, false)", CircleSolid(60, false), 60, 174, 60, 0},
        {"CircleSolid(2, false)", CircleSolid(2, false), 2, 0, 2, 0},
        {"CircleSolid(2, true)", CircleSolid(2, true), 4, 0, 4, 0},
        {"CircleSolid(1, true)", CircleSolid(1, true), 2, 0, 2, 0},
        {"CircleSolid(0, true)", CircleSolid(0, true), 0, 0, 0, 0},
        {"Cube3DWireframe()", Cube3DWireframe(), 8, 24, 0, 8},
        {"SquareWireframe()", SquareWireframe(), 4, 8, 0, 0},
        // More vertices than any drawing needs.
        {"Cone3DWireframe(max)", Cone3DWireframe(0xffffffffu), 0, 0, 0, 0},
        {"Cone3DSolid(max)", Cone3DSolid(0xffffffffu), 0, 0, 0, 0},
        {"CircleWireframe(max)", CircleWireframe(0xffffffffu), 0, 0, 0, 0},
        {"CircleSolid(max)", CircleSolid(0xffffffffu, false), 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.mesh.vertices.size(), c.vertices);
        EXPECT_EQ(c.mesh.indices.size(), c.indices);
        EXPECT_EQ(c.mesh.normals.size(), c.normals);
        EXPECT_EQ(c.mesh.colors.size(), c.colors);
        EXPECT_TRUE(indicesWithin(c.mesh));
        // With no segment, or one, a step worked out by dividing the turn can become infinite or
        // NaN; the counts would still match, so the coordinates are checked too.
        for (const Vector3d& v : c.mesh.vertices)
            EXPECT_TRUE(std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()));
    }
}

TEST(WirePrimitives, TheWireConeJoinsItsRimAndApex) {
    const QvMeshComponent cone = Cone3DWireframe(20);
    // Vertex 5 of 20 is a quarter turn on from +Z, at +X. Sines and cosines of such angles are not
    // exactly 0 in doubles, hence the tolerance; the apex is compared exactly.
    EXPECT_LT(distance(cone.vertices[0], {0, 0, 1}), 1e-15);
    EXPECT_LT(distance(cone.vertices[5], {1, 0, 0}), 1e-15);
    EXPECT_EQ(cone.vertices[20], Vector3d(0, 1, 0));
    for (std::uint32_t i = 0; i < 20; ++i) {
        // The first 40 indices close the rim, with i = 19 joining vertex 19 back to 0; the next 40
        // run from each rim vertex to the apex at 20.
        EXPECT_EQ(cone.indices[2 * i], i);
        EXPECT_EQ(cone.indices[2 * i + 1], (i + 1) % 20);
        EXPECT_EQ(cone.indices[40 + 2 * i], i);
        EXPECT_EQ(cone.indices[40 + 2 * i + 1], 20u);
    }
}

TEST(WirePrimitives, TheSolidConeFacesOut) {
    const QvMeshComponent cone = Cone3DSolid(20);
    EXPECT_EQ(cone.vertices[40], Vector3d(0, 1, 0));
    EXPECT_EQ(cone.normals[40], Vector3d(0, 1, 0));
    EXPECT_EQ(cone.vertices[41], Vector3d(0, 0, 0));
    EXPECT_EQ(cone.normals[41], Vector3d(0, -1, 0));
    // The side falls from (0, 1, 0) to (0, 0, 1), so its outward normal there is (0, 1, 1) scaled
    // to length 1.
    EXPECT_LT(distance(cone.normals[0], {0, std::sqrt(0.5), std::sqrt(0.5)}), 1e-15);
    for (std::size_t v = 0; v < 40; ++v) {
        EXPECT_NEAR(cone.normals[v].length(), 1.0, 1e-15) << v;
        // The second ring repeats the positions of the first, so one rim point can carry two
        // different normals.
        EXPECT_EQ(cone.vertices[v], cone.vertices[v % 20]) << v;
    }
    // The side's triangles face away from the axis and up, the base's straight down.
    for (std::size_t t = 0; t < 40; ++t) {
        const Vector3d turn = turnOf(cone, t);
        if (t < 20) {
            // Rim points lie at height 0 around the axis, so a rim point's position is also its
            // outward direction. This counts on each side triangle starting with a rim vertex.
            const Vector3d& rim = cone.vertices[cone.indices[3 * t]];
            EXPECT_GT(Quorvel::Math::dot(turn, rim), 0.0) << t;
            EXPECT_GT(turn.y(), 0.0) << t;
        } else {
            EXPECT_LT(turn.y(), 0.0) << t;
            EXPECT_NEAR(turn.x(), 0.0, 1e-15) << t;
            EXPECT_NEAR(turn.z(), 0.0, 1e-15) << t;
        }
    }
}

TEST(WirePrimitives, CirclesRunFromZTowardsX) {
    const QvMeshComponent wire = CircleWireframe(60);
    EXPECT_EQ(wire.vertices[0], Vector3d(0, 0, 1));
    EXPECT_LT(distance(wire.vertices[15], {1, 0, 0}), 1e-9);
    // The sixtieth and last segment leads from vertex 59 back to 0 and closes the circle.
    EXPECT_EQ(wire.indices[118], 59u);
    EXPECT_EQ(wire.indices[119], 0u);
    for (const Vector3d& v : wire.vertices)
        EXPECT_NEAR(v.length(), 1.0, 1e-15);

    const QvMeshComponent disc = CircleSolid(60, true);
    // The fan's last rim vertex comes back round to the first.
    EXPECT_LT(distance(disc.vertices[59], disc.vertices[0]), 1e-9);
    // 348 indices make 116 triangles: 0 to 57 are the upper face, 58 to 115 the lower one.
    for (std::size_t t = 0; t < 116; ++t) {
        const bool back = t >= 58;
        const Vector3d turn = turnOf(disc, t);
        // The fan's last triangle spans the seam and has no area.
        if (t == 57 || t == 115)
            continue;
        // The lower face is wound the other way, so its turn points down and its sign is flipped
        // before the comparison.
        EXPECT_GT(back ? -turn.y() : turn.y(), 0.0) << t;
        for (int k = 0; k < 3; ++k) {
            // The faces share no vertices: 0 to 59 carry the normal up and 60 to 119 the normal
            // down.
            EXPECT_EQ(disc.indices[3 * t + k] >= 60, back) << t;
            EXPECT_EQ(disc.normals[disc.indices[3 * t + k]], Vector3d(0, back ? -1 : 1, 0)) << t;
        }
    }
    // A single vertex has no step to take and must still land on the starting point.
    const QvMeshComponent single = CircleSolid(1, false);
    ASSERT_EQ(single.vertices.size(), 1u);
    EXPECT_EQ(single.vertices[0], Vector3d(0, 0, 1));
}

TEST(WirePrimitives, TheArcRunsFromMinusToPlusTheAngle) {
    // A point at angle a is (0, cos a, sin a), so three points over a quarter turn each way fall
    // at -Z, +Y and +Z.
    const std::vector<Vector3d> arc = ArcLineStrip(std::numbers::pi / 2, 3);
    ASSERT_EQ(arc.size(), 3u);
    EXPECT_LT(distance(arc[0], {0, 0, -1}), 1e-15);
    EXPECT_LT(distance(arc[1], {0, 1, 0}), 1e-15);
    EXPECT_LT(distance(arc[2], {0, 0, 1}), 1e-15);
    EXPECT_TRUE(ArcLineStrip(1.0, 0).empty());
    // One point sits in the middle of the arc, at angle 0, not at its start.
    EXPECT_EQ(ArcLineStrip(1.0, 1), std::vector<Vector3d>{Vector3d(0, 1, 0)});
}

TEST(WirePrimitives, TheWireCubeHasTwelveEdgesAndItsColours) {
    const QvMeshComponent cube = Cube3DWireframe();
    // Colours go by vertex index and not by coordinates: corner 6 at (1, 1, 1) is white, but
    // corner 0 at (-1, -1, -1) is red.
    EXPECT_EQ(cube.colors[6], (QvColor{1, 1, 1, 1}));
    EXPECT_EQ(cube.colors[7], (QvColor{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(cube.colors[0], (QvColor{1, 0, 0, 1}));
    EXPECT_EQ(cube.vertices[0], Vector3d(-1, -1, -1));
    EXPECT_EQ(cube.vertices[6], Vector3d(1, 1, 1));
    std::vector<std::pair<std::uint32_t, std::uint32_t>> edges;
    for (std::size_t i = 0; i < 24; i += 2) {
        // Every edge joins two corners that differ on one axis only.
        const Vector3d along = cube.vertices[cube.indices[i + 1]] - cube.vertices[cube.indices[i]];
        // The corners are at -1 and 1, so an edge is exactly 2 long, while a face's diagonal would
        // be about 2.83.
        EXPECT_EQ(along.length(), 2.0) << i;
        // The smaller index goes first, so an edge drawn once in each direction would show up as a
        // duplicate.
        edges.emplace_back(std::min(cube.indices[i], cube.indices[i + 1]),
                           std::max(cube.indices[i], cube.indices[i + 1]));
    }
    // std::unique drops equal neighbours only, hence the sort. Twelve distinct pairs are all the
    // edges a cube has.
    std::sort(edges.begin(), edges.end());
    EXPECT_EQ(std::unique(edges.begin(), edges.end()), edges.end());

    const QvMeshComponent square = SquareWireframe();
    EXPECT_EQ(square.vertices, (std::vector<Vector3d>{{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}}));
    EXPECT_EQ(square.indices, (std::vector<std::uint32_t>{0, 1, 1, 2, 2, 3, 3, 0}));
}

TEST(WirePrimitives, BytesAreCopied) {
    const std::vector<std::uint8_t> source{0, 1, 255, 7};
    std::vector<std::uint8_t> copy = toBytes(source);
    EXPECT_EQ(copy, source);
    // Writing to the copy must leave the source as it was, so the two cannot share storage.
    copy[0] = 9;
    EXPECT_EQ(source[0], 0);
    EXPECT_TRUE(toBytes({}).empty());
}

} // namespace
