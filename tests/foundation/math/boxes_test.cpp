/*
 * Checks the bounding box functions: containment, growth by points and boxes, transformation by a
 * matrix, centroid and fuzzy equality. The empty box, with its minimum at plus infinity and its
 * maximum at minus infinity, serves as the starting value for growth and as a special case for
 * transform. Containment and transform run over tables of named cases, whose names become the test
 * names; the others work through their numbers inline.
 */
#include "foundation/math/boxes.h"

#include "qvtest/near.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using namespace Quorvel::Math;

constexpr double kInf = std::numeric_limits<double>::infinity();

// With inverted infinite corners the first point replaces both: min(inf, 1) and max(-inf, 1) are
// both 1. A zero-sized box at the origin would wrongly keep the origin inside.
QvBoundingBox emptyBox() {
    return {Vector3d{kInf}, Vector3d{-kInf}};
}

struct ContainsCase {
    const char* name;
    Vector3d p;
    bool inside;
};

class Contains : public ::testing::TestWithParam<ContainsCase> {};

// A point on a face counts as outside: x = 0 fails against a minimum of 0, and z = 3 against a
// maximum of 3.
TEST_P(Contains, IsStrictOnEveryAxis) {
    const QvBoundingBox box{{0.0, 0.0, 0.0}, {1.0, 2.0, 3.0}};
    EXPECT_EQ(contains(box, GetParam().p), GetParam().inside);
}

INSTANTIATE_TEST_SUITE_P(Points, Contains,
                         ::testing::Values(ContainsCase{"inside", {0.5, 1.0, 1.5}, true},
                                           ContainsCase{"onMinFace", {0.0, 1.0, 1.5}, false},
                                           ContainsCase{"onMaxFace", {0.5, 1.0, 3.0}, false},
                                           ContainsCase{"outside", {0.5, -1.0, 1.5}, false}),
                         [](const auto& info) { return std::string{info.param.name}; });

TEST(Expand, GrowsFromEmptyByPointsAndBoxes) {
    QvBoundingBox box = emptyBox();
    QvBoundingBox& result = expand(box, {1.0, 2.0, 3.0});
    EXPECT_EQ(&result, &box);
    EXPECT_EQ(box.min, Vector3d(1.0, 2.0, 3.0));
    EXPECT_EQ(box.max, Vector3d(1.0, 2.0, 3.0));

    // Each axis grows on its own: x lowers the minimum to -1, y raises the maximum to 5, and z = 0
    // lowers the minimum from 3.
    expand(box, {-1.0, 5.0, 0.0});
    EXPECT_EQ(box.min, Vector3d(-1.0, 2.0, 0.0));
    EXPECT_EQ(box.max, Vector3d(1.0, 5.0, 3.0));

    expand(box, QvBoundingBox{{0.0, 0.0, -4.0}, {9.0, 3.0, 1.0}});
    EXPECT_EQ(box.min, Vector3d(-1.0, 0.0, -4.0));
    EXPECT_EQ(box.max, Vector3d(9.0, 5.0, 3.0));

    // Zero already lies within the y and z ranges, so only the NaN could change the box, and it
    // must not.
    expand(box, {std::nan(""), 0.0, 0.0});
    EXPECT_EQ(box.min, Vector3d(-1.0, 0.0, -4.0));
    EXPECT_EQ(box.max, Vector3d(9.0, 5.0, 3.0));
}

struct TransformCase {
    const char* name;
    QvBoundingBox box;
    Matrix4d m;
    QvBoundingBox expected;
};

class Transform : public ::testing::TestWithParam<TransformCase> {};

// All eight corners are moved and re-sorted, so the result stays a box around the moved volume.
TEST_P(Transform, BoxesTheEightMovedCorners) {
    const TransformCase& c = GetParam();
    QvBoundingBox box = c.box;
    transform(box, c.m);
    EXPECT_TRUE(QvTest::near(box.min, c.expected.min, 1e-14)) << "min";
    EXPECT_TRUE(QvTest::near(box.max, c.expected.max, 1e-14)) << "max";
}

// In mirrorAndScale, x runs from 1 to 4 and is multiplied by -2, giving -2 to -8, so the old
// maximum supplies the new minimum of -8.
INSTANTIATE_TEST_SUITE_P(
    Matrices, Transform,
    ::testing::Values(TransformCase{"translation",
                                    {{1.0, 2.0, 3.0}, {4.0, 6.0, 8.0}},
                                    Matrix4d::translation({1.0, -1.0, 0.5}),
                                    {{2.0, 1.0, 3.5}, {5.0, 5.0, 8.5}}},
                      TransformCase{"halfTurnZ",
                                    {{1.0, 2.0, 3.0}, {4.0, 6.0, 8.0}},
                                    Matrix4d::rotationZ(Rad<double>{pi<double>()}),
                                    {{-4.0, -6.0, 3.0}, {-1.0, -2.0, 8.0}}},
                      // Two corners alone would give a flat box on the diagonal; the cube's rotated extent is sqrt(2).
                      TransformCase{"eighthTurnZ",
                                    {{-1.0, -1.0, -1.0}, {1.0, 1.0, 1.0}},
                                    Matrix4d::rotationZ(Rad<double>{0.25 * pi<double>()}),
                                    {{-std::sqrt(2.0), -std::sqrt(2.0), -1.0}, {std::sqrt(2.0), std::sqrt(2.0), 1.0}}},
                      TransformCase{"mirrorAndScale",
                                    {{1.0, 2.0, 3.0}, {4.0, 6.0, 8.0}},
                                    Matrix4d::scaling({-2.0, 1.0, 0.5}),
                                    {{-8.0, 2.0, 1.5}, {-2.0, 6.0, 4.0}}}),
    [](const auto& info) { return std::string{info.param.name}; });

// Multiplying out infinite corners would give NaN, from infinity times zero or infinity minus
// infinity, so an empty box has to come back unchanged.
TEST(Transform, EmptyBoxStaysEmpty) {
    QvBoundingBox box = emptyBox();
    transform(box, Matrix4d::rotationZ(Rad<double>{0.3}));
    EXPECT_EQ(box.min, Vector3d{kInf});
    EXPECT_EQ(box.max, Vector3d{-kInf});
}

TEST(Centroid, IsTheMiddle) {
    // x is (-1 + 3) / 2 = 1; the box is flat in z, where the centre is the shared value 3.
    EXPECT_EQ(centroid({{-1.0, 2.0, 3.0}, {3.0, 4.0, 3.0}}), Vector3d(1.0, 3.0, 3.0));
}

TEST(BoundingBox, EqualityIsFuzzyOnBothCorners) {
    const QvBoundingBox box{{0.0, 1.0, 3.0}, {4.0, 5.0, 6.0}};
    // Rounding-sized differences on either corner still compare equal, whereas the 0.001 shifts
    // below do not. Each corner is shifted alone, so a comparison that skipped one would fail.
    EXPECT_TRUE(box == (QvBoundingBox{{1e-16, 1.0, 3.0}, {4.0, 5.0, 6.0 - 3e-15}}));
    EXPECT_FALSE(box == (QvBoundingBox{{0.0, 1.001, 3.0}, {4.0, 5.0, 6.0}}));
    EXPECT_FALSE(box == (QvBoundingBox{{0.0, 1.0, 3.0}, {4.0, 5.001, 6.0}}));
    EXPECT_TRUE(box != (QvBoundingBox{}));
}

} // namespace
