// The display meshes of collision shapes: box, sphere, capsule and cylinder sizes by the scale components their
// kind reads, the order of the rotation, the offset through the scale matrix, the pieces of hulls and the hard
// pieces of every kind, hardening at the option's angle, and shapes that cannot be drawn.
#include "io/geometry/shape_mesh.h"

#include "foundation/registry/globals.h"
#include "records/marker_enumerations.h"
#include "scene/host/option_cache.h"

#include <quorvel/geometry.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace {

using Quorvel::Geometry::ShapeFromDescription;
using Quorvel::Math::Vector3d;
using Pieces = std::vector<QvConvexMeshComponent>;

// The kind is stored as a 16-bit integer, so a value outside the enumeration can be passed as
// well; the last test does so with 42.
QvGeometryDescriptionComponent shape(QvGeometryType type) {
    QvGeometryDescriptionComponent description;
    description.type = static_cast<std::int16_t>(type);
    return description;
}

QvScaleComponent scaled(const Vector3d& value) {
    QvScaleComponent scale;
    scale.value = value;
    scale.derive();
    return scale;
}

// Starts inside out, so the first vertex sets both ends. With no vertices low stays above high.
struct Bounds {
    Vector3d low{1e300, 1e300, 1e300};
    Vector3d high{-1e300, -1e300, -1e300};
};

Bounds boundsOf(const std::vector<Vector3d>& vertices) {
    Bounds b;
    for (const Vector3d& v : vertices) {
        for (int axis = 0; axis < 3; ++axis) {
            b.low[axis] = std::min(b.low[axis], v[axis]);
            b.high[axis] = std::max(b.high[axis], v[axis]);
        }
    }
    return b;
}

// Compares the distance between the points, not each axis. A NaN in either fails, since the
// comparison is then false.
void expectNear(const Vector3d& actual, const Vector3d& expected, double tolerance = 1e-12) {
    EXPECT_LT((actual - expected).length(), tolerance) << actual.x() << " " << actual.y() << " " << actual.z();
}

// A closed piece of 8 corners: the solid cube's faces over shared corners, moved by `at`, every normal (0, 0, 1)
// so that a hardened piece shows by its normals.
QvConvexMeshComponent cornerPiece(const Vector3d& at, bool hard) {
    const QvMeshComponent faces = Quorvel::Geometry::Cube3DSolid();
    QvConvexMeshComponent piece;
    std::vector<std::uint32_t> cornerOf;
    // The cube has four corners of its own per face, 24 in all; equal positions are merged here
    // into 8, and the 36 indices are turned to the merged ones below. Exact comparison works
    // because equal corners get the same sum v + at.
    for (const Vector3d& v : faces.vertices) {
        const auto found = std::find(piece.vertices.begin(), piece.vertices.end(), v + at);
        // Taken before the push, which may invalidate found. For a new corner found is the end, so
        // the distance is the index it is about to get: 3 when three are stored.
        cornerOf.push_back(static_cast<std::uint32_t>(found - piece.vertices.begin()));
        if (found == piece.vertices.end())
            piece.vertices.push_back(v + at);
    }
    for (const std::uint32_t i : faces.indices)
        piece.indices.push_back(cornerOf[i]);
    piece.normals.assign(piece.vertices.size(), Vector3d{0, 0, 1});
    piece.hard = hard;
    return piece;
}

class ShapeMeshTest : public ::testing::Test {
protected:
    // Each test gets a new option cache, so an angle set by one does not reach the next.
    void SetUp() override { QvGlobals->ctx().emplace<QvOptionCache>(); }
    void TearDown() override { QvGlobals->ctx().erase<QvOptionCache>(); }
    static void setHardEdgeDegrees(double degrees) { QvGlobals->ctx().get<QvOptionCache>().hardEdgeDegrees = degrees; }
};

TEST_F(ShapeMeshTest, ABoxIsTheCubeScaledByItsExtents) {
    QvGeometryDescriptionComponent box = shape(QvGeometryType::kBox);
    // The cube reaches from -1 to 1, so the factors are half the extents: 1, 2 and 3. These are
    // exact in binary, and the vertices can be compared with equality.
    box.extents = {2.0f, 4.0f, 6.0f};
    const QvMeshComponent mesh = ShapeFromDescription(box, scaled({1, 1, 1}), {});
    const QvMeshComponent cube = Quorvel::Geometry::Cube3DSolid();
    ASSERT_EQ(mesh.vertices.size(), 24u);
    EXPECT_EQ(mesh.indices, cube.indices);
    EXPECT_EQ(mesh.normals, cube.normals);
    for (std::size_t v = 0; v < 24; ++v)
        EXPECT_EQ(mesh.vertices[v], Vector3d(cube.vertices[v].x(), 2 * cube.vertices[v].y(), 3 * cube.vertices[v].z()));
    EXPECT_TRUE(mesh.colors.empty());
    EXPECT_FALSE(mesh.reserved1);

    // The absolute scale multiplies the extents per axis.
    const Bounds b = boundsOf(ShapeFromDescription(box, scaled({-2, 1, 0.5}), {}).vertices);
    expectNear(b.low, {-2, -2, -1.5});
    expectNear(b.high, {2, 2, 1.5});
}

TEST_F(ShapeMeshTest, OnlyTheXScaleSizesASphere) {
    QvGeometryDescriptionComponent sphere = shape(QvGeometryType::kSphere);
    sphere.radius = 0.5f;
    // 0.5 * 2 gives a radius of 1; the 7 and 9 would show if Y or Z were read. At radius 1 about
    // the origin each normal equals its vertex, which the loop below uses.
    const QvMeshComponent mesh = ShapeFromDescription(sphere, scaled({2, 7, 9}), {});
    // 31 rings of 32 vertices and two poles make 994. The closed surface has 2 * 994 - 4 = 1984
    // triangles, or 5952 indices.
    ASSERT_EQ(mesh.vertices.size(), 994u);
    ASSERT_EQ(mesh.indices.size(), 5952u);
    ASSERT_EQ(mesh.normals.size(), 994u);
    // The poles on Y.
    expectNear(mesh.vertices.front(), {0, -1, 0});
    expectNear(mesh.vertices.back(), {0, 1, 0});
    for (std::size_t v = 0; v < mesh.vertices.size(); ++v) {
        EXPECT_NEAR(mesh.vertices[v].length(), 1.0, 1e-12) << v;
        expectNear(mesh.normals[v], mesh.vertices[v]);
    }
    const QvMeshComponent sphere32 = Quorvel::Geometry::Sphere3DSolid(32, 32);
    EXPECT_EQ(mesh.indices, sphere32.indices);
}

TEST_F(ShapeMeshTest, ACapsuleOfNoLengthIsTheSphere) {
    QvGeometryDescriptionComponent capsule = shape(QvGeometryType::kCapsule);
    capsule.length = 0.0f;
    capsule.radius = 0.75f;
    QvGeometryDescriptionComponent sphere = shape(QvGeometryType::kSphere);
    sphere.radius = 0.75f;
    // Both radii become 0.75 * 1.5 = 1.125. Equality is exact and covers the indices, so a capsule
    // mesh with its straight part shrunk to nothing would fail: that has 514 vertices, not 994.
    const QvScaleComponent scale = scaled({1.5, 2, 1});
    const QvMeshComponent a = ShapeFromDescription(capsule, scale, {});
    const QvMeshComponent b = ShapeFromDescription(sphere, scale, {});
    EXPECT_EQ(a.vertices, b.vertices);
    EXPECT_EQ(a.indices, b.indices);
    EXPECT_EQ(a.normals, b.normals);
}

TEST_F(ShapeMeshTest, CapsuleLengthAndRadiusTakeTheirScaleComponents) {
    // With alongY the length takes the Y scale and the radius the X scale; without it they change
    // places. Z is not read, as the 5 in the last row shows. Third row: 2 * 1 / 2 = 1 for half the
    // straight part, 0.5 * 2 = 1 for the radius.
    const struct {
        Vector3d scale;
        bool alongY;
        double halfStraight;
        double radius;
    } cases[] = {
        {{1, 1, 1}, true, 1.0, 0.5},
        {{1, 2, 1}, true, 2.0, 0.5},
        {{1, 2, 1}, false, 1.0, 1.0},
        {{3, 1, 5}, false, 3.0, 0.5},
    };
    for (const QvGeometryType type : {QvGeometryType::kCapsule, QvGeometryType::kCylinder}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << static_cast<int>(type) << " " << c.scale.x() << " " << c.scale.y() << " " << c.alongY);
            QvGeometryDescriptionComponent capsule = shape(type);
            capsule.length = 2.0f;
            capsule.radius = 0.5f;
            capsule.capsuleLengthAlongY = c.alongY;
            const QvMeshComponent mesh = ShapeFromDescription(capsule, scaled(c.scale), {});
            ASSERT_EQ(mesh.vertices.size(), 514u);
            ASSERT_EQ(mesh.indices.size(), 3072u);
            // Along X whichever component scaled the length.
            const Bounds b = boundsOf(mesh.vertices);
            EXPECT_NEAR(b.low.x(), -(c.halfStraight + c.radius), 1e-6);
            EXPECT_NEAR(b.high.x(), c.halfStraight + c.radius, 1e-6);
            for (const Vector3d& v : mesh.vertices) {
                // How far the vertex lies past the straight part, zero beside it. The next line
                // then takes its distance from the nearest point of the axis segment, which is the
                // radius on the side and on the caps alike.
                const double beyond = std::max(std::abs(v.x()) - c.halfStraight, 0.0);
                EXPECT_NEAR(std::hypot(beyond, std::hypot(v.y(), v.z())), c.radius, 1e-6);
            }
        }
    }
    // The cylinder is drawn as the capsule.
    QvGeometryDescriptionComponent cylinder = shape(QvGeometryType::kCylinder);
    QvGeometryDescriptionComponent capsule = shape(QvGeometryType::kCapsule);
    cylinder.length = capsule.length = 1.5f;
    cylinder.radius = capsule.radius = 0.25f;
    EXPECT_EQ(ShapeFromDescription(cylinder, scaled({1, 1, 1}), {}).vertices,
              ShapeFromDescription(capsule, scaled({1, 1, 1}), {}).vertices);
}

TEST_F(ShapeMeshTest, TheRotationTurnsAboutXFirst) {
    QvGeometryDescriptionComponent box = shape(QvGeometryType::kBox);
    box.extents = {2.0f, 2.0f, 2.0f};
    // (0, 0, 1) turned 90 degrees about X is (0, -1, 0), and the turn about Y leaves that alone.
    // With Y first it would end at (1, 0, 0).
    box.rotation = {std::numbers::pi / 2, std::numbers::pi / 2, 0.0};
    const QvMeshComponent mesh = ShapeFromDescription(box, scaled({1, 1, 1}), {});
    ASSERT_EQ(mesh.vertices.size(), 24u);
    // The +Z face (its centre is the shape point (0, 0, 1)) ends up facing -Y.
    Vector3d centre;
    for (std::size_t v = 0; v < 4; ++v)
        centre += mesh.vertices[v] / 4.0;
    expectNear(centre, {0, -1, 0});
    expectNear(mesh.normals[0], {0, -1, 0});
}

TEST_F(ShapeMeshTest, TheOffsetGoesThroughTheScaleMatrix) {
    QvGeometryDescriptionComponent sphere = shape(QvGeometryType::kSphere);
    sphere.radius = 1.0f;
    // (1, 0, 0) becomes (3, 0, 0) through the matrix. The radius also takes the X scale, 1 * 3, so
    // the sphere measures 6 on every axis about that centre.
    sphere.offset = {1, 0, 0};
    QvScaleComponent scale = scaled({3, 1, 1});
    // The matrix's translation column is no part of the offset.
    scale.matrix[3] = {100, 200, 300, 1};
    const Bounds b = boundsOf(ShapeFromDescription(sphere, scale, {}).vertices);
    expectNear((b.low + b.high) / 2.0, {3, 0, 0}, 1e-9);
    expectNear(b.high - b.low, {6, 6, 6}, 1e-9);
}

TEST_F(ShapeMeshTest, HullsCollectTheirPiecesThenHardPiecesFollowEveryKind) {
    // Set before the call, as the angle is read when the mesh is made. At the default angle the
    // corners would be split and the lists below would not match.
    setHardEdgeDegrees(180.0);
    const QvConvexMeshComponent first = cornerPiece({0, 0, 0}, false);
    const QvConvexMeshComponent second = cornerPiece({5, 0, 0}, false);
    const QvConvexMeshComponent hard = cornerPiece({0, 9, 0}, true);
    // The hard piece is passed in the middle and still comes out last: soft pieces are collected
    // first, and hard ones are added after them.
    const QvMeshComponent hull =
        ShapeFromDescription(shape(QvGeometryType::kConvexHull), scaled({2, 2, 2}), Pieces{first, hard, second});
    // At 180 degrees the hardening keeps every corner: the pieces as stored, the second's indices raised by 8 and
    // the hard piece's by 16, untransformed by the scale.
    ASSERT_EQ(hull.vertices.size(), 24u);
    std::vector<Vector3d> vertices = first.vertices;
    vertices.insert(vertices.end(), second.vertices.begin(), second.vertices.end());
    vertices.insert(vertices.end(), hard.vertices.begin(), hard.vertices.end());
    EXPECT_EQ(hull.vertices, vertices);
    std::vector<std::uint32_t> indices = first.indices;
    for (const std::uint32_t i : second.indices)
        indices.push_back(i + 8);
    for (const std::uint32_t i : hard.indices)
        indices.push_back(i + 16);
    EXPECT_EQ(hull.indices, indices);
    // Hardened: the stored normals are replaced by outward ones.
    EXPECT_GT(Quorvel::Math::dot(hull.normals[0], hull.vertices[0]), 0.0);
    // The first piece is centred on the origin, so an outward normal at a corner has a positive
    // dot product with the corner's position, as checked above.
    EXPECT_NE(hull.normals[0], Vector3d(0, 0, 1));

    EXPECT_TRUE(ShapeFromDescription(shape(QvGeometryType::kConvexHull), scaled({1, 1, 1}), {}).vertices.empty());

    // A sphere keeps its own 994 vertices first; the hard piece follows, unhardened.
    QvGeometryDescriptionComponent sphere = shape(QvGeometryType::kSphere);
    // Only the hard piece is added; the soft one has no part in a sphere. It brings 8 vertices and
    // 36 indices, which are raised by 994.
    const QvMeshComponent withHard = ShapeFromDescription(sphere, scaled({1, 1, 1}), Pieces{first, hard});
    ASSERT_EQ(withHard.vertices.size(), 994u + 8u);
    EXPECT_EQ(withHard.indices.size(), 5952u + 36u);
    EXPECT_EQ(withHard.indices[5952], hard.indices[0] + 994);
    EXPECT_EQ(withHard.normals.back(), Vector3d(0, 0, 1));
}

TEST_F(ShapeMeshTest, PlanesAndDoubleSpheresDrawOnlyTheirHardPieces) {
    const QvConvexMeshComponent soft = cornerPiece({0, 0, 0}, false);
    const QvConvexMeshComponent hard = cornerPiece({1, 2, 3}, true);
    for (const QvGeometryType type : {QvGeometryType::kPlane, QvGeometryType::kCSphere}) {
        SCOPED_TRACE(static_cast<int>(type));
        // Neither kind has a mesh of its own, so a soft piece alone gives nothing. A hard one
        // keeps its indices unshifted, as no vertices come before it.
        EXPECT_TRUE(ShapeFromDescription(shape(type), scaled({1, 1, 1}), Pieces{soft}).vertices.empty());
        const QvMeshComponent mesh = ShapeFromDescription(shape(type), scaled({1, 1, 1}), Pieces{soft, hard});
        EXPECT_EQ(mesh.vertices, hard.vertices);
        EXPECT_EQ(mesh.indices, hard.indices);
        EXPECT_EQ(mesh.normals, hard.normals);
    }
    // A tapered capsule draws its pieces, unhardened.
    const QvMeshComponent tapered =
        ShapeFromDescription(shape(QvGeometryType::kTaperedCapsule), scaled({1, 1, 1}), Pieces{soft});
    EXPECT_EQ(tapered.vertices, soft.vertices);
    EXPECT_EQ(tapered.normals, soft.normals);
}

TEST_F(ShapeMeshTest, BoxesAndHullsHardenAtTheOptionsAngle) {
    QvGeometryDescriptionComponent box = shape(QvGeometryType::kBox);
    EXPECT_EQ(ShapeFromDescription(box, scaled({1, 1, 1}), {}).vertices.size(), 24u);
    const QvConvexMeshComponent piece = cornerPiece({0, 0, 0}, false);
    const QvGeometryDescriptionComponent hull = shape(QvGeometryType::kConvexHull);
    // Faces of a cube meet at 90 degrees. That is above the default of 50, so each corner is split
    // for its three faces, 8 * 3 = 24; at 100 the edges stay smooth and the 8 corners remain.
    EXPECT_EQ(ShapeFromDescription(hull, scaled({1, 1, 1}), Pieces{piece}).vertices.size(), 24u);
    setHardEdgeDegrees(100.0);
    EXPECT_EQ(ShapeFromDescription(hull, scaled({1, 1, 1}), Pieces{piece}).vertices.size(), 8u);

    // Without an option cache the angle is the option's default, 50 degrees.
    QvGlobals->ctx().erase<QvOptionCache>();
    EXPECT_EQ(ShapeFromDescription(hull, scaled({1, 1, 1}), Pieces{piece}).vertices.size(), 24u);
    QvGlobals->ctx().emplace<QvOptionCache>();
}

TEST_F(ShapeMeshTest, ShapesThatCannotBeDrawnGiveNoNaN) {
    QvGeometryDescriptionComponent capsule = shape(QvGeometryType::kCapsule);
    capsule.radius = 0.0f;
    EXPECT_TRUE(ShapeFromDescription(capsule, scaled({1, 1, 1}), {}).vertices.empty());
    capsule.radius = 1.0f;
    capsule.length = std::nanf("");
    EXPECT_TRUE(ShapeFromDescription(capsule, scaled({1, 1, 1}), {}).vertices.empty());

    // Pieces whose indices are not whole triangles within their own vertices are left out.
    QvConvexMeshComponent partial = cornerPiece({0, 0, 0}, true);
    partial.indices.pop_back();
    QvConvexMeshComponent pastTheEnd = cornerPiece({0, 0, 0}, true);
    // With 8 vertices the highest index is 7, so 8 is one too far and the whole piece is dropped.
    pastTheEnd.indices[5] = 8;
    QvConvexMeshComponent noNormals = cornerPiece({0, 0, 0}, true);
    // A piece without normals is kept and gets (0, 1, 0) for each vertex.
    noNormals.normals.clear();
    // A plane draws only hard pieces, so whatever is in the mesh came from these three. The two
    // left out add no vertices, so the last keeps its own indices.
    const QvMeshComponent mesh =
        ShapeFromDescription(shape(QvGeometryType::kPlane), scaled({1, 1, 1}), Pieces{partial, pastTheEnd, noNormals});
    EXPECT_EQ(mesh.vertices, noNormals.vertices);
    EXPECT_EQ(mesh.indices, noNormals.indices);
    EXPECT_EQ(mesh.normals, std::vector<Vector3d>(8, {0, 1, 0}));
    EXPECT_TRUE(ShapeFromDescription(shape(static_cast<QvGeometryType>(42)), scaled({1, 1, 1}), {}).vertices.empty());
}

} // namespace
