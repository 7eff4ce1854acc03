/*
 * Pins down interpolateMatrix at its ends and between them. At or past an end the input matrix
 * must come back exactly; in between, translation blends linearly and rotation follows the shorter
 * arc, while scale and mirroring drop out. Expected matrices are built from translations and
 * turnZ, so each result can be checked by hand.
 */
#include "foundation/math/conversions.h"
#include "foundation/math/interpolate.h"

#include "qvtest/near.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

namespace {

using namespace Quorvel::Math;
using QvTest::near;

Matrix4d turnZ(double degrees) {
    return Matrix4d::rotationZ(Rad<double>{degreesToRadians(degrees)});
}

TEST(InterpolateMatrix, EndPointsComeBackUntouched) {
    // Both inputs carry scale, which the blend would drop, so exact equality shows that the ends
    // bypass it.
    const Matrix4d a = Matrix4d::translation({1.0, 2.0, 3.0}) * turnZ(30.0) * Matrix4d::scaling({2.0, 2.0, 2.0});
    const Matrix4d b = turnZ(-70.0) * Matrix4d::scaling({-1.0, 3.0, 0.5});
    // A t outside 0 to 1 is clamped, not extrapolated.
    for (double t : {0.0, -0.5})
        EXPECT_EQ(interpolateMatrix(a, b, t), a) << "t = " << t;
    for (double t : {1.0, 1.5})
        EXPECT_EQ(interpolateMatrix(a, b, t), b) << "t = " << t;
}

TEST(InterpolateMatrix, BlendsTranslationLinearlyAndRotationAlongTheArc) {
    const Matrix4d b = Matrix4d::translation({10.0, 0.0, 0.0}) * turnZ(90.0);
    const Matrix4d expected = Matrix4d::translation({5.0, 0.0, 0.0}) * turnZ(45.0);
    EXPECT_TRUE(near(interpolateMatrix(Matrix4d{}, b, 0.5), expected, 1e-15));
    EXPECT_TRUE(
        near(interpolateMatrix(Matrix4d{}, b, 0.25), Matrix4d::translation({2.5, 0.0, 0.0}) * turnZ(22.5), 1e-15));
}

TEST(InterpolateMatrix, TakesTheShorterWayRound) {
    // 270 degrees is the same rotation as -90, so halfway is -45 rather than 135.
    EXPECT_TRUE(near(interpolateMatrix(Matrix4d{}, turnZ(270.0), 0.5), turnZ(-45.0), 1e-15));
}

TEST(InterpolateMatrix, BetweenTheEndsCarriesNoScaleAndNoMirroring) {
    const Matrix4d a = Matrix4d::scaling(Vector3d{2.0});
    const Matrix4d b = turnZ(90.0) * Matrix4d::scaling(Vector3d{2.0});
    // Both inputs have columns of length 2, yet the expected columns have length 1.
    EXPECT_TRUE(near(interpolateMatrix(a, b, 0.5).rotationScaling(), turnZ(45.0).rotationScaling(), 1e-15));

    // A basis mirrored along X is read as its unmirrored rotation, here none at all.
    const Matrix4d mirrored = Matrix4d::scaling({-1.0, 1.0, 1.0});
    EXPECT_TRUE(near(interpolateMatrix(mirrored, Matrix4d{}, 0.5), Matrix4d{}, 1e-15));
}

} // namespace
