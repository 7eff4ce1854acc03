/*
 * Checks how a matrix is split into scale, rotation and axes, and how it is inverted. Most
 * matrices come from trs, which combines a fixed translation and turn with the scale under test,
 * so the expected parts are known beforehand. Mirrored matrices get the closest attention, because
 * a reflection can be assigned to different axes: scaleFromMatrix and descaleMatrix must agree on
 * that choice for their product to restore the input.
 */
#include "foundation/math/conversions.h"
#include "foundation/math/decompose.h"
#include "foundation/math/edits.h"

#include "qvtest/near.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>

namespace {

using namespace Quorvel::Math;
using QvTest::near;
using QvTest::sameRotation;

// The axis (1, 2, 2) has length 3, so dividing by 3 makes it a unit vector with no zero component.
const Quaterniond kTurn = Quaterniond::rotation(Rad<double>{0.8}, Vector3d{1.0, 2.0, 2.0} / 3.0);

Matrix4d trs(const Vector3d& scale) {
    return Matrix4d::translation({1.0, -2.0, 3.0}) * toMatrix(kTurn) * Matrix4d::scaling(scale);
}

TEST(ScaleFromMatrix, MirroringShowsAsNegativeZ) {
    const Matrix4d m = Matrix4d::scaling({-2.0, 3.0, 4.0});
    // X is the mirrored axis, yet its scale reads 2 and its descaled column -1. The sign moves to
    // Z, where a column of -1 times a scale of -4 gives back the original 4.
    EXPECT_EQ(scaleFromMatrix(m), Vector3d(2.0, 3.0, -4.0));
    const Matrix4d descaled = descaleMatrix(m);
    EXPECT_EQ(descaled[0].xyz(), Vector3d(-1.0, 0.0, 0.0));
    EXPECT_EQ(descaled[2].xyz(), Vector3d(0.0, 0.0, -1.0));
}

TEST(DescaleMatrix, CopiesTheTranslationColumnAndClearsTheBottomRow) {
    Matrix4d m = trs({2.0, 3.0, 4.0});
    // The first index is the column and the second the row, so this dirties the bottom row. The
    // first three columns lose such values, while the translation column keeps even its w of 2.
    m[0][3] = 0.5;
    m[3][3] = 2.0;
    const Matrix4d descaled = descaleMatrix(m);
    EXPECT_EQ(descaled[3], m[3]);
    EXPECT_EQ(descaled[0][3], 0.0);
    EXPECT_TRUE(near(descaled.rotationScaling(), kTurn.toMatrix(), 1e-15));
}

TEST(DescaleMatrix, RemovesShearKeepingTheFirstAxis) {
    // The second column is (1, 1, 0). Taking away its part along X leaves (0, 1, 0), so the
    // descaled matrix is the identity.
    const Matrix4d sheared{{2.0, 0.0, 0.0, 0.0}, {1.0, 1.0, 0.0, 0.0}, {0.0, 0.0, 3.0, 0.0}, {0.0, 0.0, 0.0, 1.0}};
    EXPECT_EQ(descaleMatrix(sheared), Matrix4d{});
    EXPECT_TRUE(sameRotation(rotation(sheared), Quaterniond{}, 1e-16));
}

class Recomposition : public ::testing::TestWithParam<Vector3d> {};

TEST_P(Recomposition, DescaledBasisTimesScaleGivesTheMatrixBack) {
    const Matrix4d m = trs(GetParam());
    Matrix4d rebuilt = descaleMatrix(m);
    // Multiplies the columns by the signed scales, which undoes the descaling only if both
    // functions put the mirror on the same axis.
    preScale(rebuilt, scaleFromMatrix(m));
    EXPECT_TRUE(near(rebuilt, m, 1e-14));
}

// An odd number of negative scales is a mirror. An even number, as in (-1, -2, 3), is a half turn
// with positive scales.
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

    // The flipped X column is turned along with the rest, so turning X back must leave exactly
    // kTurn.
    const Matrix4d turnedAndMirrored = toMatrix(kTurn) * mirroredX;
    EXPECT_TRUE(sameRotation(rotationOf(turnedAndMirrored), kTurn, 1e-15));
    EXPECT_NEAR(rotationOf(turnedAndMirrored).length(), 1.0, 1e-15);
}

TEST(Axes, AreTheUnitColumns) {
    const Matrix4d m = trs({2.0, 3.0, 4.0});
    const Matrix3d r = kTurn.toMatrix();
    EXPECT_TRUE(near(xAxis(m), r[0], 1e-15));
    EXPECT_TRUE(near(yAxis(m), r[1], 1e-15));
    EXPECT_TRUE(near(zAxis(m), r[2], 1e-15));
}

TEST(Invert, ProductWithTheInverseIsIdentity) {
    // The negative Y scale brings a mirrored matrix into the check as well.
    const Matrix4d m = trs({2.0, -3.0, 0.25});
    EXPECT_TRUE(near(invert(m) * m, Matrix4d{}, 1e-14));
    EXPECT_TRUE(near(m * invert(m), Matrix4d{}, 1e-14));
}

} // namespace
