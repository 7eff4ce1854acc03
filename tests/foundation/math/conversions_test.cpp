/*
 * Checks the conversions between Euler angles, quaternions, matrices and rotation vectors, and
 * between degrees and radians. Fixed expectations, worked by hand or built from elementary matrix
 * rotations, pin the turning order; round trips then show that converting back recovers the
 * angles. The poles at Y = ±90 degrees have their own cases, because the angles are not unique
 * there and only the rotation can be recovered. Quaternions are mostly compared as rotations,
 * since q and -q describe the same turn.
 */
#include "foundation/math/conversions.h"
#include "foundation/math/transforms.h"

#include "qvtest/near.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <type_traits>

namespace {

using namespace Quorvel::Math;
using QvTest::near;
using QvTest::sameRotation;

// Sine and cosine of 45 degrees, the half angle that a quaternion stores for a 90 degree turn.
constexpr double kHalfSqrt2 = 0.70710678118654752440;

QvEulerRotation degrees(double x, double y, double z) {
    return {degreesToRadians(x), degreesToRadians(y), degreesToRadians(z)};
}

TEST(EulerRotation, TurnsAboutXThenYThenZOfTheParent) {
    // X first takes Y to Z, then Y takes Z to X. The other order would leave Y on Y and then take it to Z.
    const QvEulerRotation e = degrees(90.0, 90.0, 0.0);
    EXPECT_TRUE(near(transformVector(e, Vector3d::yAxis()), Vector3d::xAxis(), 1e-15));
    // The X turn takes Z to -Y, and the Y turn then leaves it there because it lies on the axis.
    EXPECT_TRUE(near(transformVector(e, Vector3d::zAxis()), -Vector3d::yAxis(), 1e-15));
    // qy * qx worked by hand: ((0, s, 0), c) * ((s, 0, 0), c) with s = c = sqrt(1/2).
    EXPECT_TRUE(near(toQuaternion(e), Quaterniond{{0.5, 0.5, -0.5}, 0.5}, 1e-15));
    EXPECT_TRUE(near(toQuaternion(degrees(90.0, 0.0, 0.0)), Quaterniond{{kHalfSqrt2, 0.0, 0.0}, kHalfSqrt2}, 1e-15));
}

class EulerAngles : public ::testing::TestWithParam<Vector3d> {};

// With column vectors the rightmost factor acts first, so Rz * Ry * Rx turns about X, then Y, then
// Z. The direct route and the one through the quaternion must both agree with it.
TEST_P(EulerAngles, MatrixIsRzRyRx) {
    const Vector3d a = GetParam();
    const QvEulerRotation e = degrees(a.x(), a.y(), a.z());
    const Matrix4d expected = Matrix4d::rotationZ(Rad<double>{e.z()}) * Matrix4d::rotationY(Rad<double>{e.y()}) *
                              Matrix4d::rotationX(Rad<double>{e.x()});
    EXPECT_TRUE(near(toMatrix(e), expected, 1e-15));
    EXPECT_TRUE(near(toMatrix(toQuaternion(e)), expected, 1e-15));
}

TEST_P(EulerAngles, QuaternionRoundTripGivesTheAnglesBack) {
    const Vector3d a = GetParam();
    const QvEulerRotation e = degrees(a.x(), a.y(), a.z());
    // The tolerance is wider than elsewhere because near the poles a tiny error in the quaternion
    // becomes a much larger one in the angles.
    EXPECT_TRUE(near(Vector3d{toEulerRotation(toQuaternion(e))}, Vector3d{e}, 1e-9));
}

// Y stays strictly between -90 and 90 degrees, where the angles are unique. At 89.9999 the
// original X and Z must still come back and not be merged as they are at the pole.
INSTANTIATE_TEST_SUITE_P(Angles, EulerAngles,
                         ::testing::Values(Vector3d{0.0, 0.0, 0.0}, Vector3d{10.0, 20.0, 30.0},
                                           Vector3d{-45.0, 60.0, 170.0}, Vector3d{179.0, -10.0, -179.0},
                                           Vector3d{30.0, 89.9999, 20.0}, Vector3d{30.0, -89.9999, 20.0}));

struct GimbalCase {
    const char* name;
    Vector3d input;
    Vector3d expected;
};

class EulerGimbal : public ::testing::TestWithParam<GimbalCase> {};

// At Y = -90 degrees X and Z add up, at +90 degrees Z minus X counts; either way X becomes 0 and Z takes the rest,
// and the angles still make the same rotation.
TEST_P(EulerGimbal, GivesAllOfTheFreeAngleToZ) {
    const GimbalCase& c = GetParam();
    const Quaterniond q = toQuaternion(degrees(c.input.x(), c.input.y(), c.input.z()));
    const QvEulerRotation back = toEulerRotation(q);
    // Compared exactly: at a pole X must be zero itself and not a small remainder.
    EXPECT_EQ(back.x(), 0.0);
    EXPECT_TRUE(near(radiansToDegrees(Vector3d{back}), c.expected, 1e-9));
    EXPECT_TRUE(sameRotation(toQuaternion(back), q, 1e-15));
}

// With X = 30 and Z = 20, the lower pole gives Z = 30 + 20 = 50 and the upper one Z = 20 - 30 =
// -10.
INSTANTIATE_TEST_SUITE_P(Poles, EulerGimbal,
                         ::testing::Values(GimbalCase{"minus90", {30.0, -90.0, 20.0}, {0.0, -90.0, 50.0}},
                                           GimbalCase{"plus90", {30.0, 90.0, 20.0}, {0.0, 90.0, -10.0}}),
                         [](const auto& info) { return std::string{info.param.name}; });

TEST(EulerRotation, ConversionsIgnoreAndClearTheOrderField) {
    QvEulerRotation e = degrees(10.0, 20.0, 30.0);
    // A non-zero order must neither alter the quaternion nor survive a conversion back to Euler
    // angles.
    e.order = 5;
    QvEulerRotation plain = e;
    plain.order = 0;
    EXPECT_EQ(toQuaternion(e), toQuaternion(plain));
    EXPECT_EQ(toEulerRotation(toQuaternion(e)).order, 0);
    EXPECT_EQ(toEulerRotation(toMatrix(e)).order, 0);
}

TEST(EulerRotation, FromMatrixIgnoresScaleAndTranslation) {
    const QvEulerRotation e = degrees(10.0, -20.0, 30.0);
    // The scale stands to the right of the rotation, so it only stretches the rotated columns and
    // adds no shear; bringing them to unit length is enough to recover the angles.
    const Matrix4d m = Matrix4d::translation({4.0, 5.0, 6.0}) * toMatrix(e) * Matrix4d::scaling({2.0, 3.0, 0.5});
    EXPECT_TRUE(near(Vector3d{toEulerRotation(m)}, Vector3d{e}, 1e-12));
}

struct RotationVectorCase {
    const char* name;
    Quaterniond q;
    Vector3d rotationVector;
};

class RotationVector : public ::testing::TestWithParam<RotationVectorCase> {};

// The vector points along the axis and its length is the angle in radians. Two cases with opposite
// quaternions share one vector, so the way back can only be compared as a rotation.
TEST_P(RotationVector, AxisTimesAngleBothWays) {
    const RotationVectorCase& c = GetParam();
    EXPECT_TRUE(near(toRotationVector(c.q), c.rotationVector, 1e-15));
    EXPECT_TRUE(sameRotation(fromRotationVector(c.rotationVector), c.q, 1e-15));
}

INSTANTIATE_TEST_SUITE_P(
    Rotations, RotationVector,
    ::testing::Values(RotationVectorCase{"identity", Quaterniond{}, Vector3d{}},
                      RotationVectorCase{"quarterZ",
                                         Quaterniond::rotation(Rad<double>{piHalf<double>()}, Vector3d::zAxis()),
                                         {0.0, 0.0, piHalf<double>()}},
                      // The negated quaternion is the same rotation and gives the same vector.
                      RotationVectorCase{"negatedQuarterZ",
                                         -Quaterniond::rotation(Rad<double>{piHalf<double>()}, Vector3d::zAxis()),
                                         {0.0, 0.0, piHalf<double>()}},
                      RotationVectorCase{"halfTurnX",
                                         Quaterniond::rotation(Rad<double>{pi<double>()}, Vector3d::xAxis()),
                                         {pi<double>(), 0.0, 0.0}},
                      RotationVectorCase{"tiny", Quaterniond{{1e-14, 0.0, 0.0}, 1.0}, {2e-14, 0.0, 0.0}}),
    [](const auto& info) { return std::string{info.param.name}; });

TEST(RotationVector, TinyVectorGivesUnitQuaternion) {
    // The half angle is 1e-13, whose sine equals it to double precision, while the cosine differs
    // from 1 by about 5e-27 and rounds to 1.
    const Quaterniond q = fromRotationVector({2e-13, 0.0, 0.0});
    EXPECT_DOUBLE_EQ(q.x(), 1e-13);
    EXPECT_DOUBLE_EQ(q.w(), 1.0);
    EXPECT_TRUE(q.isNormalized());
}

TEST(Degrees, ConversionsInEachPrecision) {
    EXPECT_DOUBLE_EQ(degreesToRadians(180.0), pi<double>());
    EXPECT_FLOAT_EQ(degreesToRadians(90.0f), piHalf<float>());
    // An integer argument yields float and not double; the const in the asserted type comes from
    // the variable's own declaration.
    const auto fromInt = degreesToRadians(180);
    static_assert(std::is_same_v<decltype(fromInt), const float>);
    EXPECT_FLOAT_EQ(fromInt, pi<float>());
    EXPECT_DOUBLE_EQ(radiansToDegrees(piHalf<double>()), 90.0);
    EXPECT_FLOAT_EQ(radiansToDegrees(pi<float>()), 180.0f);
    EXPECT_TRUE(
        near(radiansToDegrees(Vector3d{pi<double>(), -piHalf<double>(), 0.0}), Vector3d(180.0, -90.0, 0.0), 1e-13));
}

} // namespace
