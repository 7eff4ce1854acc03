// The penetration of two convex shapes in the anchoring's convention: moving the first shape by the depth along the
// direction separates the two.
#include "samples/convex_penetration.h"

#include "qvtest/near.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Quorvel::Math::Quaternion;
using Quorvel::Math::Vector3;

// Sizes that a kind doesn't use stay 0. For a hull only the vertex count is stored here; the
// vertices themselves are passed with each call.
QvCollisionShape shape(QvCollisionShapeKind kind, double radius = 0.0, double halfHeight = 0.0,
                       Vector3<double> halfExtents = {}, std::uint32_t vertexCount = 0) {
    QvCollisionShape made;
    made.kind = kind;
    made.radius = radius;
    made.halfHeight = halfHeight;
    made.halfExtents = halfExtents;
    made.vertexCount = vertexCount;
    return made;
}

// The direction is the way the first shape has to move, so it points away from the second. With
// the other sphere at x = 1.5 it is -x, and the depth is 1 + 1 - 1.5 = 0.5.
TEST(ConvexPenetration, DirectionAndDepthSeparateTheFirstShape) {
    // A unit cube as a hull.
    std::vector<Vector3<double>> cube;
    // Gives the eight corners of the cube, which must agree with the vertex count of 8 in the hull
    // case.
    for (const double x : {-0.5, 0.5})
        for (const double y : {-0.5, 0.5})
            for (const double z : {-0.5, 0.5})
                cube.push_back({x, y, z});
    struct Case {
        std::string name;
        QvCollisionShape a;
        QvCollisionShape b;
        Vector3<double> at;
        Vector3<double> direction;
        double depth;
    };
    // The other depths follow the same sum of extents less the distance: 1 + 0.5 - 1.3 = 0.2 for
    // the box and 0.5 + 1 - 1.4 = 0.1 for the hull. The capsule lies along x, so x = 1.5 is still
    // within its half height of 2 and only z counts: 0.5 + 1 - 1.25 = 0.25.
    const std::vector<Case> cases{
        {"spheres",
         shape(QvCollisionShapeKind::kSphere, 1),
         shape(QvCollisionShapeKind::kSphere, 1),
         {1.5, 0, 0},
         {-1, 0, 0},
         0.5},
        {"sphere over a box",
         shape(QvCollisionShapeKind::kSphere, 1),
         shape(QvCollisionShapeKind::kBox, 0, 0, {2, 0.5, 2}),
         {0, -1.3, 0},
         {0, 1, 0},
         0.2},
        {"capsule across a sphere",
         shape(QvCollisionShapeKind::kCapsule, 0.5, 2),
         shape(QvCollisionShapeKind::kSphere, 1),
         {1.5, 0, 1.25},
         {0, 0, -1},
         0.25},
        {"hull on a sphere",
         shape(QvCollisionShapeKind::kConvex, 0, 0, {}, 8),
         shape(QvCollisionShapeKind::kSphere, 1),
         {0, 0, -1.4},
         {0, 0, 1},
         0.1},
    };
    // One object serves all cases, so a result must not depend on what the previous call left in
    // it.
    Quorvel::ConvexPenetration penetration;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QvCollisionPose origin{};
        const QvCollisionPose other{Quaternion<double>{}, c.at};
        Vector3<double> direction;
        double depth = 0.0;
        // Stops at a miss, because direction and depth mean nothing unless the call returns true.
        ASSERT_TRUE(penetration(c.a, origin, c.b, other, cube.data(), direction, depth));
        // EPA approximates round shapes by a polytope: directions to a few hundredths, depths to a millimetre.
        EXPECT_TRUE(QvTest::near(direction, c.direction, 0.03));
        EXPECT_NEAR(depth, c.depth, 1e-3);

        // Three times the offset clears every pair; the spheres, for example, are then 4.5 apart
        // with radii that add up to 2.
        const QvCollisionPose apart{Quaternion<double>{}, c.at * 3.0};
        EXPECT_FALSE(penetration(c.a, origin, c.b, apart, cube.data(), direction, depth));
    }
}

// Both shapes sit at the origin, where solid ones would overlap, so the refusal comes from the
// kind and not from the distance.
TEST(ConvexPenetration, PlanesAndOtherKindsNeverPenetrate) {
    Quorvel::ConvexPenetration penetration;
    Vector3<double> direction;
    double depth = 0.0;
    const QvCollisionPose origin{};
    for (const QvCollisionShapeKind kind : {QvCollisionShapeKind::kPlane, QvCollisionShapeKind::kOther})
        EXPECT_FALSE(penetration(shape(kind), origin, shape(QvCollisionShapeKind::kSphere, 1), origin, nullptr,
                                 direction, depth));
    // The vertex pointer is null and the count is 0, so the call has to give up before it reads a
    // vertex.
    EXPECT_FALSE(penetration(shape(QvCollisionShapeKind::kConvex), origin, shape(QvCollisionShapeKind::kSphere, 1),
                             origin, nullptr, direction, depth))
        << "a hull without vertices";
}

} // namespace
