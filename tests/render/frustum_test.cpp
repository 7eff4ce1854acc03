// The box and frustum tests against hand-worked cases: the identity view-projection's planes, boxes and points on
// both sides of them, and the box algebra.
#include "render/frustum.h"

#include <gtest/gtest.h>

namespace {

using namespace Quorvel;
using Renderer3D::AABB;
using Renderer3D::Frustum;
using V = Math::Vector3f;

TEST(Aabb, CentreAreaAndGrowth) {
    AABB box{{0, 0, 0}, {2, 4, 6}};
    EXPECT_EQ(box.center, (V{1, 2, 3}));
    // Half the surface, one face of each pair: 2 x 4 + 4 x 6 + 6 x 2 = 44.
    EXPECT_FLOAT_EQ(box.Area(), 44.0f);

    AABB grown{{0, 0, 0}, {1, 1, 1}};
    grown.Grow(V{5, -1, 0});
    EXPECT_EQ(grown.min, (V{0, -1, 0}));
    EXPECT_EQ(grown.max, (V{5, 1, 1}));
    // Growing also has to refresh the stored centre: (0 + 5) / 2 = 2.5 along x.
    EXPECT_EQ(grown.center, (V{2.5f, 0, 0.5f}));

    // Minimum above maximum marks a box that holds nothing. Growing by it must change nothing,
    // although its corners taken as points would stretch the box to 1e30.
    const AABB empty{{1e30f, 1e30f, 1e30f}, {-1e30f, -1e30f, -1e30f}};
    box.Grow(empty);
    EXPECT_EQ(box.min, (V{0, 0, 0}));
    EXPECT_EQ(box.max, (V{2, 4, 6}));

    // The other box's corners count whichever way round they are.
    box.Grow(AABB{{3, -1, 0}, {-2, 1, 7}});
    EXPECT_EQ(box.min, (V{-2, -1, 0}));
    EXPECT_EQ(box.max, (V{3, 4, 7}));
}

TEST(Frustum, IdentityPlanesPointsAndBoxes) {
    Frustum frustum;
    frustum.Update(Math::Matrix4<float>{});
    // Each row is a, b, c, d of a plane with a x + b y + c z + d >= 0 inside, so the first one
    // says x >= -1. The order of the planes is part of the check.
    const float expected[6][4] = {{1, 0, 0, 1}, {-1, 0, 0, 1}, {0, -1, 0, 1},
                                  {0, 1, 0, 1}, {0, 0, 1, 1},  {0, 0, -1, 1}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frustum.planes[i].normal, (V{expected[i][0], expected[i][1], expected[i][2]}));
        EXPECT_EQ(frustum.planes[i].distance, expected[i][3]);
    }

    struct PointCase {
        V point;
        bool inside;
    };
    // A point exactly on a plane, such as x = 1, counts as inside.
    for (const PointCase& c : {PointCase{{0.5f, 0, 0}, true}, PointCase{{2, 0, 0}, false}, PointCase{{1, 0, 0}, true},
                               PointCase{{0, 0, -1.5f}, false}}) {
        SCOPED_TRACE(c.point[0]);
        EXPECT_EQ(frustum.IntersectsPoint(c.point), c.inside);
    }

    struct BoxCase {
        AABB box;
        bool visible;
    };
    // The box from -5 to 5 has no corner inside the cube but encloses it, so testing corners for
    // containment would wrongly drop it.
    for (const BoxCase& c : {BoxCase{{{2, 2, 0}, {3, 3, 0.5f}}, false}, BoxCase{{{0.5f, 0.5f, 0}, {3, 3, 0.5f}}, true},
                             BoxCase{{{-5, -5, -5}, {5, 5, 5}}, true}, BoxCase{{{0, 0, 1.5f}, {1, 1, 2}}, false}}) {
        SCOPED_TRACE(c.box.min[0]);
        EXPECT_EQ(frustum.IntersectsAABB(c.box), c.visible);
    }
}

TEST(Frustum, PlanesAreNormalised) {
    Math::Matrix4<float> scaled;
    scaled[0][0] = 2.0f;
    Frustum frustum;
    frustum.Update(scaled);
    // 2 x + w >= 0 becomes x + 0.5 >= 0: divided by the length of (a, b, c) only.
    EXPECT_FLOAT_EQ(frustum.planes[0].normal[0], 1.0f);
    EXPECT_FLOAT_EQ(frustum.planes[0].distance, 0.5f);
    // The points lie 0.01 on either side of the right-hand plane, -x + 0.5 >= 0.
    EXPECT_TRUE(frustum.IntersectsPoint({0.49f, 0, 0}));
    EXPECT_FALSE(frustum.IntersectsPoint({0.51f, 0, 0}));
}

} // namespace
