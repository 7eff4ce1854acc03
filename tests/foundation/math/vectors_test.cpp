/*
 * Pins down the numeric behaviour of the free functions on vectors, with one group of tests for
 * each kind of operation. Where the inputs give exactly representable results the checks use plain
 * equality, and elsewhere a few units of rounding are allowed. Edge inputs such as NaN, negative
 * zero, a zero-length vector and a value exactly on the tolerance fix which side of each
 * comparison they fall on. The tests share no state, so they can run in any order.
 */
#include "foundation/math/conversions.h"
#include "foundation/math/transforms.h"
#include "foundation/math/vectors.h"

#include "qvtest/near.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>

namespace {

using namespace Quorvel::Math;
using QvTest::near;

TEST(Distance, EuclideanInTwoAndThreeDimensions) {
    // The differences are (3, 4, 0), so the result is the square root of 25, which is exact in
    // double and allows plain equality.
    EXPECT_EQ(distance(Vector3d{1.0, 1.0, 1.0}, Vector3d{4.0, 5.0, 1.0}), 5.0);
    EXPECT_EQ(distance(Vector2d{1.0, 1.0}, Vector2d{-2.0, -3.0}), 5.0);
}

// The name becomes the suffix of the test's name, so it has to be unique in the suite and made of
// letters, digits or underscores.
struct AngleCase {
    const char* name;
    Vector3d a;
    Vector3d b;
    double expected;
};

class Angle : public ::testing::TestWithParam<AngleCase> {};

TEST_P(Angle, ArcCosineOfTheClampedDotProduct) {
    const AngleCase& c = GetParam();
    EXPECT_DOUBLE_EQ(angle(c.a, c.b), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, Angle,
    ::testing::Values(AngleCase{"perpendicular", Vector3d::xAxis(), Vector3d::yAxis(), piHalf<double>()},
                      AngleCase{"opposite", Vector3d::xAxis(), -Vector3d::xAxis(), pi<double>()},
                      // Rounding pushes the dot product past 1; the clamp keeps the result a number.
                      AngleCase{"pastOne", Vector3d::xAxis(), Vector3d{1.0000001, 0.0, 0.0}, 0.0},
                      AngleCase{"pastMinusOne", Vector3d::xAxis(), Vector3d{-1.0000001, 0.0, 0.0}, pi<double>()}),
    [](const auto& info) { return std::string{info.param.name}; });

TEST(Normalise, DividesByTheLength) {
    // The length is 5, so the components become 3/5 and 4/5; neither is exact in binary, hence the
    // small tolerance.
    EXPECT_TRUE(near(normalise({0.0, 3.0, 4.0}), Vector3d(0.0, 0.6, 0.8), 1e-15));
    // A zero vector divides 0 by 0 and yields NaN instead of throwing, so a caller has to rule out
    // zero length itself.
    EXPECT_TRUE(std::isnan(normalise({}).x()));
}

TEST(MinimumMaximum, PerComponent) {
    const Vector3f a{1.0f, 5.0f, 3.0f};
    const Vector3f b{2.0f, 4.0f, 3.0f};
    EXPECT_EQ(minimum(a, b), Vector3f(1.0f, 4.0f, 3.0f));
    EXPECT_EQ(maximum(a, b), Vector3f(2.0f, 5.0f, 3.0f));
}

struct ToleranceCase {
    const char* name;
    Vector3d v;
    double tolerance;
    bool zero;
};

class Tolerance : public ::testing::TestWithParam<ToleranceCase> {};

TEST_P(Tolerance, StrictlyBelowOnEveryComponent) {
    const ToleranceCase& c = GetParam();
    EXPECT_EQ(isZero(c.v, c.tolerance), c.zero);
    // The offsets are sums of powers of two, so adding and subtracting 1, 2 and 3 brings them back
    // exactly: 2.5 - 2 is 0.5 and still counts as unequal at tolerance 0.5. A NaN component fails
    // the comparison in both functions.
    EXPECT_EQ(isEqual(Vector3d{1.0, 2.0, 3.0} + c.v, Vector3d{1.0, 2.0, 3.0}, c.tolerance), c.zero);
}

INSTANTIATE_TEST_SUITE_P(Vectors, Tolerance,
                         ::testing::Values(ToleranceCase{"zero", {}, 1e-9, true},
                                           ToleranceCase{"within", {0.25, -0.25, 0.0}, 0.5, true},
                                           ToleranceCase{"onTheTolerance", {0.0, 0.5, 0.0}, 0.5, false},
                                           ToleranceCase{"negativeBeyond", {0.0, 0.0, -0.75}, 0.5, false},
                                           ToleranceCase{"nan", {std::nan(""), 0.0, 0.0}, 0.5, false}),
                         [](const auto& info) { return std::string{info.param.name}; });

TEST(IsZero, NumberAndIntegerEquality) {
    EXPECT_TRUE(isZero(-0.49, 0.5));
    EXPECT_FALSE(isZero(0.5, 0.5));
    EXPECT_TRUE(isEqual(Vector2i{3, -4}, Vector2i{3, -4}));
    EXPECT_FALSE(isEqual(Vector2i{3, -4}, Vector2i{3, 4}));
}

TEST(Signs, AnyNegativeAndAnyPositive) {
    EXPECT_FALSE(anyLessThanZero({0.0, 0.0, 0.0}));
    // Even -1e-300 counts as negative, so no tolerance is applied here.
    EXPECT_TRUE(anyLessThanZero({1.0, -1e-300, 1.0}));
    // One positive component is enough, although another one is negative.
    EXPECT_TRUE(greaterThanZero(Vector3d{-1.0, 0.0, 0.5}));
    // Negative zero compares equal to zero, so it is not positive.
    EXPECT_FALSE(greaterThanZero(Vector3d{-1.0, 0.0, -0.0}));
    EXPECT_TRUE(greaterThanZero(Vector3f{0.0f, 1e-30f, -5.0f}));
    EXPECT_FALSE(greaterThanZero(Vector3f{}));
}

TEST(TransformVector, IgnoresTranslationInEveryForm) {
    const Quaterniond quarterZ = Quaterniond::rotation(Rad<double>{piHalf<double>()}, Vector3d::zAxis());
    // The rotation is applied first and the translation second. If the translation leaked into the
    // result, (-2, 1, 3) would come out as (8, 21, 33).
    const Matrix4d m = Matrix4d::translation({10.0, 20.0, 30.0}) * toMatrix(quarterZ);
    const Vector3d v{1.0, 2.0, 3.0};
    const Vector3d turned{-2.0, 1.0, 3.0};
    EXPECT_TRUE(near(transformVector(m, v), turned, 1e-15));
    EXPECT_TRUE(near(transformVector(m.rotationScaling(), v), turned, 1e-15));
    EXPECT_TRUE(near(transformVector(quarterZ, v), turned, 1e-15));
    // The length of the quaternion must not scale the vector, so a factor of 3 gives the same
    // result as the unit quaternion.
    EXPECT_TRUE(near(transformVector(3.0 * quarterZ, v), turned, 1e-15));
    EXPECT_TRUE(near(transformVector(QvEulerRotation{0.0, 0.0, piHalf<double>()}, v), turned, 1e-15));
}

TEST(TransformPoint, DividesByTheResultingW) {
    EXPECT_EQ(transformPoint(Matrix4d::translation({1.0, 2.0, 3.0}), {1.0, 1.0, 1.0}), Vector3d(2.0, 3.0, 4.0));
    Matrix4d halving;
    // A default matrix is the identity, so this entry alone makes w equal to 2, and (2, 4, 6)
    // becomes (1, 2, 3) after the division.
    halving[3][3] = 2.0;
    EXPECT_EQ(transformPoint(halving, {2.0, 4.0, 6.0}), Vector3d(1.0, 2.0, 3.0));
}

} // namespace
