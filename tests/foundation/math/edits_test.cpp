/*
 * Checks the functions that edit a transform in place: setting, pre- and post-applying
 * translation, rotation and scale, and changing the scene scale. A pre edit multiplies on the
 * right and works in the transform's own axes, while a post edit multiplies on the left and works
 * in the parent's. The edits overwrite their argument, so the tests build a new matrix before each
 * one, often with placed, whose turned and scaled axes make the two sides give different results.
 */
#include "foundation/math/conversions.h"
#include "foundation/math/edits.h"

#include "qvtest/near.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

namespace {

using namespace Quorvel::Math;
using QvTest::near;

const Quaterniond kQuarterZ = Quaterniond::rotation(Rad<double>{piHalf<double>()}, Vector3d::zAxis());

TEST(SetRotation, ScalesActAlongTheParentAxesAfterTheTurn) {
    Matrix4d m = Matrix4d::translation({1.0, 2.0, 3.0}) * Matrix4d::scaling({2.0, 3.0, 4.0});
    Matrix4d& result = setRotation(m, kQuarterZ);
    EXPECT_EQ(&result, &m);
    // The turn takes X to +Y, where the parent's Y scale of 3 applies, giving (0, 3, 0); Y goes to
    // -X and gets 2. The column lengths therefore read (3, 2, 4) afterwards.
    EXPECT_TRUE(near(m[0].xyz(), Vector3d(0.0, 3.0, 0.0), 1e-15));
    EXPECT_TRUE(near(m[1].xyz(), Vector3d(-2.0, 0.0, 0.0), 1e-15));
    EXPECT_TRUE(near(m[2].xyz(), Vector3d(0.0, 0.0, 4.0), 1e-15));
    EXPECT_EQ(m[3], Vector4d(1.0, 2.0, 3.0, 1.0));
    EXPECT_TRUE(near(m.scaling(), Vector3d(3.0, 2.0, 4.0), 1e-15));
}

// A uniform scale commutes with the rotation, so the order of the two no longer matters. The old
// turn of 0.4 about X is replaced, not added to.
TEST(SetRotation, UniformScaleGivesTranslationRotationScale) {
    Matrix4d m = Matrix4d::translation({1.0, 2.0, 3.0}) * Matrix4d::rotationX(Rad<double>{0.4}) *
                 Matrix4d::scaling(Vector3d{2.0});
    setRotation(m, kQuarterZ);
    const Matrix4d expected =
        Matrix4d::translation({1.0, 2.0, 3.0}) * toMatrix(kQuarterZ) * Matrix4d::scaling(Vector3d{2.0});
    EXPECT_TRUE(near(m, expected, 1e-15));
}

// A transform at (1, 2, 3) whose X axis points along +Y with length 2.
Matrix4d placed() {
    return Matrix4d::translation({1.0, 2.0, 3.0}) * Matrix4d::rotationZ(Rad<double>{piHalf<double>()}) *
           Matrix4d::scaling(Vector3d{2.0});
}

TEST(Translate, PreMovesAlongOwnAxesAndPostAlongTheParents) {
    Matrix4d m = placed();
    setTranslation(m, {7.0, 8.0, 9.0});
    EXPECT_EQ(m[3], Vector4d(7.0, 8.0, 9.0, 1.0));

    m = placed();
    // One unit along the own X axis is two units along the parent's +Y, so y goes from 2 to 4. The
    // post form below adds the step directly, taking x from 1 to 2.
    preTranslate(m, {1.0, 0.0, 0.0});
    EXPECT_TRUE(near(m.translation(), Vector3d(1.0, 4.0, 3.0), 1e-15));
    EXPECT_TRUE(near(m.rotationScaling(), placed().rotationScaling(), 0.0));

    m = placed();
    postTranslate(m, {1.0, 0.0, 0.0});
    EXPECT_TRUE(near(m.translation(), Vector3d(2.0, 2.0, 3.0), 1e-15));
}

TEST(Rotate, PreTurnsAboutOwnOriginAndPostAboutTheParents) {
    Matrix4d m = Matrix4d::translation({5.0, 0.0, 0.0});
    preRotate(m, kQuarterZ);
    EXPECT_EQ(m.translation(), Vector3d(5.0, 0.0, 0.0));
    EXPECT_TRUE(near(m[0].xyz(), Vector3d::yAxis(), 1e-15));

    m = Matrix4d::translation({5.0, 0.0, 0.0});
    // The turn is about the parent's origin, so the position swings from (5, 0, 0) to (0, 5, 0) as
    // well.
    postRotate(m, kQuarterZ);
    EXPECT_TRUE(near(m.translation(), Vector3d(0.0, 5.0, 0.0), 1e-14));
    EXPECT_TRUE(near(m[0].xyz(), Vector3d::yAxis(), 1e-15));
}

TEST(Rotate, EulerFormsEqualTheQuaternionForms) {
    const QvEulerRotation e{0.1, -0.7, 1.3};
    Matrix4d byEuler = placed();
    Matrix4d byQuaternion = placed();
    // Both calls change their argument, so each form works on its own matrix.
    EXPECT_TRUE(near(preRotate(byEuler, e), preRotate(byQuaternion, toQuaternion(e)), 1e-15));
    byEuler = placed();
    byQuaternion = placed();
    EXPECT_TRUE(near(postRotate(byEuler, e), postRotate(byQuaternion, toQuaternion(e)), 1e-15));
}

TEST(Scale, SetPreAndPost) {
    Matrix4d m = placed();
    // Replaces the scale instead of multiplying it: the factor 2 from placed is gone afterwards.
    setScale(m, {1.0, 3.0, 0.5});
    const Matrix4d expected = Matrix4d::translation({1.0, 2.0, 3.0}) *
                              Matrix4d::rotationZ(Rad<double>{piHalf<double>()}) * Matrix4d::scaling({1.0, 3.0, 0.5});
    EXPECT_TRUE(near(m, expected, 1e-15));

    m = Matrix4d::translation({1.0, 2.0, 3.0});
    preScale(m, {2.0, 3.0, 4.0});
    EXPECT_EQ(m, Matrix4d::translation({1.0, 2.0, 3.0}) * Matrix4d::scaling({2.0, 3.0, 4.0}));

    m = Matrix4d::translation({1.0, 2.0, 3.0});
    // Applied on the parent's side, the scale also moves the position: (1 * 2, 2 * 3, 3 * 4) = (2,
    // 6, 12).
    postScale(m, {2.0, 3.0, 4.0});
    EXPECT_EQ(m, Matrix4d::scaling({2.0, 3.0, 4.0}) * Matrix4d::translation({1.0, 2.0, 3.0}));
    EXPECT_EQ(m.translation(), Vector3d(2.0, 6.0, 12.0));
}

TEST(SceneScale, OnlyTheTranslationChanges) {
    Matrix4d m = placed();
    // An unusual w shows how it is treated: a conversion resets it to 1 without dividing the
    // position by it, so x becomes 10 and not 5.
    m[3][3] = 2.0;

    Matrix4d physical = m;
    toPhysicalScale(&physical, 10.0);
    EXPECT_EQ(physical[3], Vector4d(10.0, 20.0, 30.0, 1.0));
    EXPECT_EQ(physical.rotationScaling(), m.rotationScaling());
    // This overload returns the converted matrix and leaves its argument alone, as the w of 2
    // still in m shows.
    EXPECT_EQ(toPhysicalScale(m, 10.0), physical);
    EXPECT_EQ(m[3], Vector4d(1.0, 2.0, 3.0, 2.0));

    Matrix4d application = m;
    toApplicationScale(&application, 10.0);
    EXPECT_TRUE(near(application[3], Vector4d(0.1, 0.2, 0.3, 1.0), 1e-16));

    Matrix4d untouched = m;
    // Dividing by a scale of zero has no result, so the matrix stays as it was, including its w.
    toApplicationScale(&untouched, 0.0);
    EXPECT_EQ(untouched, m);
}

} // namespace
