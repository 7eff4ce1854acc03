/*
 * Checks the free functions lookAt, rotation and reflect against hand-worked matrices and
 * quaternions. Degenerate directions are covered as well as ordinary ones. Reflection is tested
 * twice on the same table, once by components and once through matrices, and its matrix overload
 * is then held to the quaternion one.
 */
#include "foundation/math/conversions.h"
#include "foundation/math/decompose.h"
#include "foundation/math/orientation.h"

#include "qvtest/near.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <string>

namespace {

using namespace Quorvel::Math;
using QvTest::near;

constexpr double kHalfSqrt2 = 0.70710678118654752440;

TEST(LookAt, XAxisAlongTheDirection) {
    // The second argument is a direction, not a target: (0, 0, 2) is normalized into the X column.
    // Z takes the up vector and Y is up x direction = (1, 0, 0).
    const Matrix4d forward = lookAt({1.0, 2.0, 3.0}, {0.0, 0.0, 2.0}, Vector3d::yAxis());
    // The extra parentheses keep the preprocessor from splitting the braced matrix at its commas.
    EXPECT_EQ(forward,
              (Matrix4d{{0.0, 0.0, 1.0, 0.0}, {1.0, 0.0, 0.0, 0.0}, {0.0, 1.0, 0.0, 0.0}, {1.0, 2.0, 3.0, 1.0}}));

    const Matrix4d sideways = lookAt({}, {3.0, 0.0, 0.0}, Vector3d::yAxis());
    EXPECT_EQ(sideways[0].xyz(), Vector3d(1.0, 0.0, 0.0));
    EXPECT_EQ(sideways[1].xyz(), Vector3d(0.0, 0.0, -1.0));
    EXPECT_EQ(sideways[2].xyz(), Vector3d(0.0, 1.0, 0.0));
}

TEST(LookAt, UpParallelToTheDirectionIsNotFinite) {
    // Parallel vectors have a zero cross product, so no Y axis can be derived and that column
    // comes out as not-a-number.
    EXPECT_TRUE(std::isnan(lookAt({}, Vector3d::yAxis(), Vector3d::yAxis())[1].x()));
}

struct BetweenCase {
    const char* name;
    Vector3d from;
    Vector3d to;
    Quaterniond expected;
};

class RotationBetween : public ::testing::TestWithParam<BetweenCase> {};

TEST_P(RotationBetween, TurnsFromOntoTo) {
    const BetweenCase& c = GetParam();
    EXPECT_TRUE(near(rotation(c.from, c.to), c.expected, 1e-15));
}

// Zero and not-a-number directions must give the identity rather than spread into the result.
// Lengths do not matter: (2, 0, 0) onto (0, 3, 0) is still a quarter turn, whose half angle of 45
// degrees gives sine and cosine kHalfSqrt2.
INSTANTIATE_TEST_SUITE_P(
    Directions, RotationBetween,
    ::testing::Values(BetweenCase{"zeroFrom", {}, Vector3d::yAxis(), Quaterniond{}},
                      BetweenCase{"zeroTo", Vector3d::xAxis(), {}, Quaterniond{}},
                      BetweenCase{"notANumber", {std::nan(""), 0.0, 0.0}, Vector3d::yAxis(), Quaterniond{}},
                      BetweenCase{"sameDirection", {1.0, 0.0, 0.0}, {2.0, 0.0, 0.0}, Quaterniond{}},
                      BetweenCase{
                          "quarterTurn", {2.0, 0.0, 0.0}, {0.0, 3.0, 0.0}, {{0.0, 0.0, kHalfSqrt2}, kHalfSqrt2}},
                      // a x (1, 0, 0) vanishes along X, so the half turn is about a x (0, 1, 0) = +Z.
                      BetweenCase{"oppositeAlongX",
                                  {1.0, 0.0, 0.0},
                                  {-1.0, 0.0, 0.0},
                                  Quaterniond::rotation(Rad<double>{pi<double>()}, Vector3d::zAxis())},
                      // a x (1, 0, 0) = (0, 0, -1) for a = +Y.
                      BetweenCase{"oppositeAlongY",
                                  {0.0, 1.0, 0.0},
                                  {0.0, -1.0, 0.0},
                                  Quaterniond::rotation(Rad<double>{pi<double>()}, -Vector3d::zAxis())}),
    [](const auto& info) { return std::string{info.param.name}; });

TEST(RotationBetween, MapsTheDirection) {
    const Vector3d from{1.0, 2.0, -0.5};
    const Vector3d to{-3.0, 0.5, 2.0};
    // A rotation keeps length, and from and to differ in theirs, so both sides are normalized
    // first.
    EXPECT_TRUE(near(rotation(from, to).transformVector(from.normalized()), to.normalized(), 1e-15));
}

// Four different nonzero components make a swapped pair or a wrong sign visible. Their squares sum
// to 0.95, hence the normalizing.
const Quaterniond kQ = Quaterniond{{0.1, 0.2, 0.3}, 0.9}.normalized();

struct ReflectCase {
    const char* name;
    QvAxis axis;
    // Scaling by -1 along the axis, which is its own inverse.
    Matrix4d mirror;
    Quaterniond expected;
};

class Reflect : public ::testing::TestWithParam<ReflectCase> {};

// q1 * (0, -1, 0, 0), worked by hand for q = (x, y, z, w) and the axis' mirrored q1.
TEST_P(Reflect, HandComputedComponents) {
    const ReflectCase& c = GetParam();
    EXPECT_TRUE(near(reflect(kQ, c.axis), c.expected, 1e-15));
}

// The mirror image of a rotation R across a plane with reflection M is M R M; the result then turns half about -Y.
TEST_P(Reflect, IsTheMirroredRotationThenAHalfTurnAboutMinusY) {
    const ReflectCase& c = GetParam();
    const Matrix4d halfTurn = Matrix4d::rotationY(Rad<double>{-pi<double>()});
    const Matrix4d expected = c.mirror * toMatrix(kQ) * c.mirror * halfTurn;
    // A quaternion and its negative give the same matrix, so this checks the rotation itself,
    // whichever sign reflect returns.
    EXPECT_TRUE(near(toMatrix(reflect(kQ, c.axis)), expected, 1e-15));
}

// Must stay below kQ: variables at namespace scope in one source file are initialized in order of
// definition.
const double qx = kQ.x(), qy = kQ.y(), qz = kQ.z(), qw = kQ.w();

// Mirroring keeps w and the component along the axis and negates the other two. For X, q1 = (x,
// -y, -z, w), and q1 * (0, -1, 0, 0) = (z1, -w1, -x1, y1) = (-z, -w, -x, -y).
INSTANTIATE_TEST_SUITE_P(
    Axes, Reflect,
    ::testing::Values(ReflectCase{"x", QvAxis::kX, Matrix4d::scaling({-1.0, 1.0, 1.0}), {{-qz, -qw, -qx}, -qy}},
                      ReflectCase{"y", QvAxis::kY, Matrix4d::scaling({1.0, -1.0, 1.0}), {{-qz, -qw, qx}, qy}},
                      ReflectCase{"z", QvAxis::kZ, Matrix4d::scaling({1.0, 1.0, -1.0}), {{qz, -qw, qx}, -qy}}),
    [](const auto& info) { return std::string{info.param.name}; });

TEST(Reflect, ZMirrorsZRatherThanX) {
    EXPECT_FALSE(near(reflect(kQ, QvAxis::kZ), reflect(kQ, QvAxis::kX), 1e-3));
    // A turn about Z lies in the mirror plane's normal direction and survives mirroring across Z unchanged.
    const Quaterniond aboutZ = Quaterniond::rotation(Rad<double>{0.6}, Vector3d::zAxis());
    const Quaterniond halfTurn = Quaterniond::rotation(Rad<double>{-pi<double>()}, Vector3d::yAxis());
    EXPECT_TRUE(near(reflect(aboutZ, QvAxis::kZ), aboutZ * halfTurn, 1e-15));
}

TEST(Reflect, MatrixKeepsTranslationAndColumnLengths) {
    const Matrix4d m = Matrix4d::translation({1.0, 2.0, 3.0}) * toMatrix(kQ) * Matrix4d::scaling(Vector3d{2.0});
    const Matrix4d reflected = reflect(m, QvAxis::kX);
    EXPECT_EQ(reflected.translation(), m.translation());
    EXPECT_TRUE(near(reflected.scaling(), Vector3d{2.0}, 1e-15));
    // The factor 2 has to be taken out before the comparison, because the expected matrix is built
    // without scale.
    EXPECT_TRUE(near(descaleMatrix(reflected),
                     descaleMatrix(Matrix4d::translation({1.0, 2.0, 3.0}) * toMatrix(reflect(kQ, QvAxis::kX))), 1e-15));
}

} // namespace
