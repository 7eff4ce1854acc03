#include "foundation/math/conversions.h"
#include "foundation/math/decompose.h"
#include "foundation/math/edits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>

namespace {

using namespace Quorvel::Math;

template <class V>::testing::AssertionResult elementsNear(const V& actual, const V& expected, double tolerance) {
    constexpr std::size_t count = sizeof(V) / sizeof(double);
    for (std::size_t i = 0; i < count; ++i)
        if (!(std::abs(actual.data()[i] - expected.data()[i]) <= tolerance))
            return ::testing::AssertionFailure()
                   << "element " << i << " is " << actual.data()[i] << ", expected " << expected.data()[i];
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult sameRotation(const Quaterniond& a, const Quaterniond& b, double tolerance) {
    const Quaterniond aligned = dot(a, b) < 0.0 ? -a : a;
    return elementsNear(Vector4d{aligned.vector(), aligned.scalar()}, Vector4d{b.vector(), b.scalar()}, tolerance);
}

const Quaterniond kTurn = Quaterniond::rotation(Rad<double>{0.8}, Vector3d{1.0, 2.0, 2.0} / 3.0);

Matrix4d trs(const Vector3d& scale) {
    return Matrix4d::translation({1.0, -2.0, 3.0}) * toMatrix(kTurn) * Matrix4d::scaling(scale);
}

TEST(ScaleFromMatrix, MirroringShowsAsNegativeZ) {
    const Matrix4d m = Matrix4d::scaling({-2.0, 3.0, 4.0});
    EXPECT_EQ(scaleFromMatrix(m), Vector3d(2.0, 3.0, -4.0));
    const Matrix4d descaled = descaleMatrix(m);
    EXPECT_EQ(descaled[0].xyz(), Vector3d(-1.0, 0.0, 0.0));
    EXPECT_EQ(descaled[2].xyz(), Vector3d(0.0, 0.0, -1.0));
}

TEST(DescaleMatrix, CopiesTheTranslationColumnAndClearsTheBottomRow) {
    Matrix4d m = trs({2.0, 3.0, 4.0});
    m[0][3] = 0.5;
    m[3][3] = 2.0;
    const Matrix4d descaled = descaleMatrix(m);
    EXPECT_EQ(descaled[3], m[3]);
    EXPECT_EQ(descaled[0][3], 0.0);
    EXPECT_TRUE(elementsNear(descaled.rotationScaling(), kTurn.toMatrix(), 1e-15));
}

TEST(DescaleMatrix, RemovesShearKeepingTheFirstAxis) {
    const Matrix4d sheared{{2.0, 0.0, 0.0, 0.0}, {1.0, 1.0, 0.0, 0.0}, {0.0, 0.0, 3.0, 0.0}, {0.0, 0.0, 0.0, 1.0}};
    EXPECT_EQ(descaleMatrix(sheared), Matrix4d{});
    EXPECT_TRUE(sameRotation(rotation(sheared), Quaterniond{}, 1e-16));
}

class Recomposition : public ::testing::TestWithParam<Vector3d> {};

TEST_P(Recomposition, DescaledBasisTimesScaleGivesTheMatrixBack) {
    const Matrix4d m = trs(GetParam());
    Matrix4d rebuilt = descaleMatrix(m);
    preScale(rebuilt, scaleFromMatrix(m));
    EXPECT_TRUE(elementsNear(rebuilt, m, 1e-14));
}

INSTANTIATE_TEST_SUITE_P(Scales, Recomposition,
                         ::testing::Values(Vector3d{1.0, 1.0, 1.0}, Vector3d{2.0, 3.0, 4.0}, Vector3d{-2.0, 3.0, 4.0},
                                           Vector3d{2.0, 3.0, -0.5}, Vector3d{-1.0, -1.0, -1.0},
                                           Vector3d{-1.0, -2.0, 3.0}));

TEST(Rotation, AllThreeFormsFindTheTurnOfAnUnmirroredMatrix) {
    for (const Vector3d& scale : {Vector3d{1.0, 1.0, 1.0}, Vector3d{2.0, 3.0, 4.0}, Vector3d{0.5, 7.0, 0.01}}) {
        const Matrix4d m = trs(scale);
        EXPECT_TRUE(sameRotation(rotation(m), kTurn, 1e-15));
        EXPECT_TRUE(sameRotation(rotationOf(m), kTurn, 1e-15));
        EXPECT_TRUE(sameRotation(rotationFast(m), kTurn, 1e-15));
    }
}

// A basis mirrored along X: rotationOf flips X back and finds no turn, while rotation keeps X and flips Z,
// which reads as a half turn about Y.
TEST(Rotation, MirroredBasisBetweenTheTwoDecompositions) {
    const Matrix4d mirroredX = Matrix4d::scaling({-1.0, 1.0, 1.0});
    EXPECT_TRUE(sameRotation(rotationOf(mirroredX), Quaterniond{}, 1e-16));
    EXPECT_TRUE(sameRotation(rotation(mirroredX), Quaterniond{{0.0, 1.0, 0.0}, 0.0}, 1e-16));

    const Matrix4d turnedAndMirrored = toMatrix(kTurn) * mirroredX;
    EXPECT_TRUE(sameRotation(rotationOf(turnedAndMirrored), kTurn, 1e-15));
    EXPECT_NEAR(rotationOf(turnedAndMirrored).length(), 1.0, 1e-15);
}

TEST(Axes, AreTheUnitColumns) {
    const Matrix4d m = trs({2.0, 3.0, 4.0});
    const Matrix3d r = kTurn.toMatrix();
    EXPECT_TRUE(elementsNear(xAxis(m), r[0], 1e-15));
    EXPECT_TRUE(elementsNear(yAxis(m), r[1], 1e-15));
    EXPECT_TRUE(elementsNear(zAxis(m), r[2], 1e-15));
}

TEST(Invert, ProductWithTheInverseIsIdentity) {
    const Matrix4d m = trs({2.0, -3.0, 0.25});
    EXPECT_TRUE(elementsNear(invert(m) * m, Matrix4d{}, 1e-14));
    EXPECT_TRUE(elementsNear(m * invert(m), Matrix4d{}, 1e-14));
}

} // namespace
