// The exported maths helpers through the shared library alone. They are pure, so this suite never starts the core:
// it also shows they work before QvInit.
#include "api_fixture.h"

#include <quorvel/quorvel.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace {

using Quorvel::Math::Deg;
using Quorvel::Math::Matrix4d;
using Quorvel::Math::Quaterniond;
using Quorvel::Math::Rad;
using Quorvel::Math::Vector2d;
using Quorvel::Math::Vector3d;
using Quorvel::Math::Vector3f;

using QvApiTest::expectNear;

TEST(PublicMaths, FitRemapsWithoutClamping) {
    struct Case {
        double value, a, b, c, d, expected;
    };
    // The target range a to b comes before the source range c to d. In the last case 2 lies
    // halfway through 1 to 3, so the result is halfway from 1 to -1, which is 0.
    const std::vector<Case> cases = {
        {5, 0, 1, 0, 10, 0.5}, {15, 0, 1, 0, 10, 1.5}, {-5, 0, 1, 0, 10, -0.5},
        {0, 10, 20, 0, 1, 10}, {2, 1, -1, 1, 3, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(QvMathFit(c.value, c.a, c.b, c.c, c.d), c.expected) << c.value;
    // A source range of zero width divides by zero: 5 - 3 over 0 is infinite, while 3 - 3 over 0
    // is not a number.
    EXPECT_FALSE(std::isfinite(QvMathFit(5, 0, 1, 3, 3)));
    EXPECT_TRUE(std::isnan(QvMathFit(3, 0, 1, 3, 3)));
}

TEST(PublicMaths, ScaleConversionsOfVectorsAndMatrices) {
    struct Case {
        double factor;
        Vector3d physical, application;
    };
    const Vector3d v{2.0, -4.0, 6.0};
    // Physical scale multiplies by the factor and application scale divides by it. A factor of 0
    // is the exception: the division gives zeros, not infinities.
    const std::vector<Case> cases = {
        {2.0, {4.0, -8.0, 12.0}, {1.0, -2.0, 3.0}},
        {0.5, {1.0, -2.0, 3.0}, {4.0, -8.0, 12.0}},
        {0.0, {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QvToPhysicalScale(v, c.factor), c.physical) << c.factor;
        EXPECT_EQ(QvToApplicationScale(v, c.factor), c.application) << c.factor;
    }

    // Only the translation follows the factor; rotation and scale stay.
    const Matrix4d m = Matrix4d::translation({1.0, 2.0, 3.0}) * Matrix4d::rotationZ(Rad<double>{0.5}) *
                       Matrix4d::scaling({2.0, 2.0, 2.0});
    const Matrix4d scaled = QvToPhysicalScale(m, 10.0);
    expectNear(scaled.translation(), {10.0, 20.0, 30.0});
    // Columns 0 to 2 carry rotation and scale. They are compared exactly, since scaling the
    // translation has no reason to touch them.
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(scaled[c], m[c]);
    Matrix4d inPlace = m;
    QvToPhysicalScale(&inPlace, 10.0);
    EXPECT_EQ(inPlace, scaled);
    // A null matrix pointer is accepted and the call simply returns.
    QvToPhysicalScale(static_cast<Matrix4d*>(nullptr), 10.0);
}

TEST(PublicMaths, LinePlaneIntersection) {
    Vector3d point{7.0, 7.0, 7.0};
    double t = -9.0;
    // The line meets z = 5 beyond the segment's end: the outputs are written, the answer is no.
    EXPECT_FALSE(QvMathLinePlaneIntersection({0, 0, 1}, {0, 0, 5}, {0, 0, -1}, {0, 0, 3}, point, t));
    // The line runs from z = -1 to z = 3, so t = (5 + 1) / (3 + 1) = 1.5, past the end at t = 1.
    EXPECT_DOUBLE_EQ(t, 1.5);
    expectNear(point, {0, 0, 5});

    EXPECT_TRUE(QvMathLinePlaneIntersection({0, 0, 1}, {0, 0, 5}, {1, 2, 0}, {1, 2, 10}, point, t));
    EXPECT_DOUBLE_EQ(t, 0.5);
    expectNear(point, {1, 2, 5});

    // Degenerate and parallel lines write nothing.
    point = {7.0, 7.0, 7.0};
    // The first line below has two equal ends and the second runs along X at z = 1. The odd
    // starting values of point and t reveal any write.
    t = -9.0;
    EXPECT_FALSE(QvMathLinePlaneIntersection({0, 0, 1}, {0, 0, 5}, {0, 0, 1}, {0, 0, 1}, point, t));
    EXPECT_FALSE(QvMathLinePlaneIntersection({0, 0, 1}, {0, 0, 5}, {0, 0, 1}, {4, 0, 1}, point, t));
    EXPECT_EQ(point, (Vector3d{7.0, 7.0, 7.0}));
    EXPECT_EQ(t, -9.0);
}

TEST(PublicMaths, LineLineIntersectionGivesThePointOnTheFirstLine) {
    // These lines never meet: the first lies at z = 0 and the second crosses above it at z = 1.
    // The closest points are (1, 0, 0) and (1, 0, 1), and the former is returned.
    expectNear(QvMathLineLineIntersection({0, 0, 0}, {2, 0, 0}, {1, -1, 1}, {1, 1, 1}, 1e-6f), {1, 0, 0});
}

TEST(PublicMaths, RotationsBetweenDirectionsAndFromMatrices) {
    // A zero vector has no direction, so the answer is no rotation. Lengths play no part either: 2
    // and 5 along the same axis also give the identity.
    EXPECT_TRUE(Quorvel::Math::fuzzyEqual(QvRotation(Vector3d{}, Vector3d{1, 0, 0}), Quaterniond{}));
    EXPECT_TRUE(Quorvel::Math::fuzzyEqual(QvRotation(Vector3d{0, 2, 0}, Vector3d{0, 5, 0}), Quaterniond{}));
    // Opposite directions: a half turn that still takes from onto to.
    const Quaterniond half = QvRotation(Vector3d{1, 0, 0}, Vector3d{-1, 0, 0});
    expectNear(QvTransformVector(half, Vector3d{1, 0, 0}), {-1, 0, 0});

    const Quaterniond quarter = Quaterniond::rotation(Rad<double>{std::numbers::pi / 2}, {0, 0, 1});
    // The uneven scale makes the extraction earn its result: a rotation read from columns that
    // still hold 2, 3 and 4 would be wrong. The quarter turn about Z takes X to Y.
    const Matrix4d m = Matrix4d::translation({1, 2, 3}) * QvToMatrix(quarter) * Matrix4d::scaling({2, 3, 4});
    for (const Quaterniond& q : {QvRotation(m), QvMathRotation(m), QvRotationFast(m)})
        expectNear(QvTransformVector(q, Vector3d{1, 0, 0}), {0, 1, 0});
    expectNear(QvScaleFromMatrix(m), {2, 3, 4});
    // The axes are directions: unit length whatever the scale.
    expectNear(QvXAxis(m), {0, 1, 0});
    expectNear(QvYAxis(m), {-1, 0, 0});
    expectNear(QvZAxis(m), {0, 0, 1});
    // Scale acts first, then rotation, then translation: (1, 0, 0) becomes (2, 0, 0), then (0, 2,
    // 0), then (1, 4, 3). The vector on the next line skips the translation and stops at (0, 2,
    // 0).
    expectNear(QvTransformPoint(m, {1, 0, 0}), {1, 4, 3});
    expectNear(QvTransformVector(m, {1, 0, 0}), {0, 2, 0});
    expectNear(QvTransformPoint(QvInvert(m), QvTransformPoint(m, {0.25, -3, 7})), {0.25, -3, 7}, 1e-12);
}

TEST(PublicMaths, MirroredScaleAndSetRotation) {
    const Matrix4d mirrored = Matrix4d::scaling({-2, 3, 4});
    // A matrix does not tell which axis was mirrored, so the negative sign is reported on Z even
    // though X was flipped here. Descaling divides the third column, (0, 0, 4), by -4, which
    // leaves the mirror in the descaled matrix.
    expectNear(QvScaleFromMatrix(mirrored), {2, 3, -4});
    expectNear(QvDescaleMatrix(mirrored)[2].xyz(), {0, 0, -1});

    Matrix4d m = Matrix4d::scaling({2, 3, 4});
    Matrix4d& same = QvSetRotation(m, Quaterniond::rotation(Rad<double>{std::numbers::pi / 2}, {0, 0, 1}));
    EXPECT_EQ(&same, &m);
    // The old scale stays with the parent's axes and does not turn with the matrix. The new X
    // column points along Y and so takes the Y scale of 3, while the Y column takes 2.
    EXPECT_NEAR(m[0].xyz().length(), 3.0, 1e-12);
    EXPECT_NEAR(m[1].xyz().length(), 2.0, 1e-12);
    EXPECT_NEAR(m[2].xyz().length(), 4.0, 1e-12);
}

TEST(PublicMaths, EditsChangeAndReturnTheirMatrix) {
    Matrix4d m;
    // The returned reference must be the argument itself, so that calls can be chained without
    // editing a copy.
    EXPECT_EQ(&QvSetTranslation(m, {1, 2, 3}), &m);
    expectNear(m.translation(), {1, 2, 3});
    EXPECT_EQ(&QvPreRotate(m, QvEulerRotation{0, 0, std::numbers::pi / 2}), &m);
    // A pre translation moves along the matrix's own, now turned, X axis; a post one along the parent's.
    QvPreTranslate(m, {1, 0, 0});
    expectNear(m.translation(), {1, 3, 3});
    QvPostTranslate(m, {1, 0, 0});
    expectNear(m.translation(), {2, 3, 3});
    QvPreScale(m, {2, 1, 1});
    expectNear(QvScaleFromMatrix(m), {2, 1, 1});
    // Setting replaces the scale where the line above multiplied it: the 2 on X is gone, not
    // combined with the new 1.
    QvSetScale(m, {1, 1, 5});
    expectNear(QvScaleFromMatrix(m), {1, 1, 5});
}

TEST(PublicMaths, EulerConversions) {
    const QvEulerRotation e{0.1, -0.2, 0.3};
    const QvEulerRotation back = QvToEulerRotation(QvToQuaternion(e));
    expectNear(back, e);
    // A quaternion carries no rotation order, so the angles come back in order 0. The locked case
    // below starts from order 3 and also returns 0.
    EXPECT_EQ(back.order, 0);
    expectNear(QvToEulerRotation(QvToMatrix(e)), e);
    expectNear(QvTransformVector(e, Vector3d{1, 0, 0}), QvTransformVector(QvToMatrix(e), Vector3d{1, 0, 0}));

    // Gimbal lock at Y = -90 degrees puts everything on Z.
    QvEulerRotation locked{0.4, -std::numbers::pi / 2, 0.0};
    locked.order = 3;
    const QvEulerRotation unlocked = QvToEulerRotation(QvToQuaternion(locked));
    EXPECT_EQ(unlocked.x(), 0.0);
    // The tolerance is loose because the sine is flat near a quarter turn: a rounding error of
    // about 1e-16 there can move the angle by about 1e-8.
    EXPECT_NEAR(unlocked.y(), -std::numbers::pi / 2, 1e-7);
    EXPECT_EQ(unlocked.order, 0);
}

TEST(PublicMaths, ReflectMirrorsAcrossTheAxisPlane) {
    const Quaterniond q = QvToQuaternion(QvEulerRotation{0.3, 0.5, 0.7});
    // Each axis has its own mirror: kZ is not kX.
    EXPECT_FALSE(Quorvel::Math::fuzzyEqual(QvMathReflect(q, QvAxis::kZ), QvMathReflect(q, QvAxis::kX)));
    const Matrix4d m = Matrix4d::translation({1, 2, 3}) * QvToMatrix(q);
    const Matrix4d r = QvMathReflect(m, QvAxis::kY);
    expectNear(r.translation(), m.translation());
    // A quaternion and its negative are the same rotation, and reading one back from a matrix may
    // give either sign.
    EXPECT_TRUE(Quorvel::Math::fuzzyEqual(QvRotation(r), QvMathReflect(q, QvAxis::kY)) ||
                Quorvel::Math::fuzzyEqual(QvRotation(r), -QvMathReflect(q, QvAxis::kY)));
}

TEST(PublicMaths, BoxesGrowTransformAndContain) {
    const double inf = std::numeric_limits<double>::infinity();
    // An empty box is written inside out, with min at plus infinity and max at minus infinity, so
    // the first point added becomes both corners.
    QvBoundingBox box{{inf, inf, inf}, {-inf, -inf, -inf}};
    EXPECT_EQ(&QvExpand(box, Vector3d{1, 2, 3}), &box);
    QvExpand(box, QvBoundingBox{{-1, -1, -1}, {0, 0, 0}});
    EXPECT_EQ(box.min, (Vector3d{-1, -1, -1}));
    EXPECT_EQ(box.max, (Vector3d{1, 2, 3}));
    expectNear(QvCentroid(box), {0, 0.5, 1});
    EXPECT_TRUE(QvContains(box, {0, 0, 0}));
    EXPECT_FALSE(QvContains(box, {1, 0, 0})) << "a point on a face is outside";

    // A half turn about Z negates x and y, so y from -1 to 2 becomes -2 to 1. Turning the two
    // corners alone would leave min above max, hence the order checks.
    QvTransform(box, Matrix4d::rotationZ(Rad<double>{std::numbers::pi}));
    EXPECT_LE(box.min.x(), box.max.x());
    EXPECT_LE(box.min.y(), box.max.y());
    expectNear(box.min, {-1, -2, -1});
    expectNear(box.max, {1, 1, 3});
}

TEST(PublicMaths, VectorTestsAndMeasures) {
    struct Case {
        Vector3d v;
        bool anyNegative, anyPositive;
    };
    const std::vector<Case> cases = {
        {{-1, 0, 0.5}, true, true}, {{0, 0, 0}, false, false}, {{0, -2, 0}, true, false}, {{3, 0, 0}, false, true}};
    // Despite its name, QvGreaterThanZero asks whether any component is positive, so (-1, 0, 0.5)
    // passes both tests. Zero counts as neither sign.
    for (const Case& c : cases) {
        EXPECT_EQ(QvAnyLessThanZero(c.v), c.anyNegative);
        EXPECT_EQ(QvGreaterThanZero(c.v), c.anyPositive);
        EXPECT_EQ(QvGreaterThanZero(Vector3f(c.v)), c.anyPositive);
    }
    EXPECT_TRUE(QvIsEqual({1, 2, 3}, {1.05, 2, 3}, 0.1));
    EXPECT_FALSE(QvIsEqual({1, 2, 3}, {1.5, 2, 3}, 0.1));
    EXPECT_TRUE(QvIsZero(Vector3d{0.01, 0, 0}, 0.1));
    EXPECT_FALSE(QvIsZero(0.2, 0.1));
    EXPECT_TRUE(QvIsZero(-0.05, 0.1));

    EXPECT_DOUBLE_EQ(QvMathDistance(Vector3d{1, 2, 3}, Vector3d{4, 6, 3}), 5.0);
    EXPECT_DOUBLE_EQ(QvMathDistance(Vector2d{1, 2}, Vector2d{4, 6}), 5.0);
    expectNear(QvMathNormalise({0, 3, 4}), {0, 0.6, 0.8});
    EXPECT_NEAR(QvMathAngle({1, 0, 0}, {0, 1, 0}), std::numbers::pi / 2, 1e-15);
    // Rounding can push the dot product of a unit vector with itself past 1: the clamp keeps the angle a number.
    const Vector3d u = QvMathNormalise({1, 1, 1});
    EXPECT_EQ(QvMathAngle(u, u * (1.0 + 1e-15)), 0.0);
    EXPECT_DOUBLE_EQ(QvDegreesToRadians(180.0), std::numbers::pi);
    EXPECT_DOUBLE_EQ(QvRadiansToDegrees(std::numbers::pi / 2), 90.0);
}

TEST(PublicMaths, LookAtAimsTheXAxis) {
    // The second argument is a direction, not a target point: aiming from (1, 2, 3) at the point
    // (0, 0, -2) would not give an X axis of (0, 0, -1). Its length of 2 is normalised away.
    const Matrix4d m = QvLookAt({1, 2, 3}, {0, 0, -2}, {0, 1, 0});
    expectNear(m.translation(), {1, 2, 3});
    expectNear(QvXAxis(m), {0, 0, -1});
    EXPECT_NEAR(Quorvel::Math::dot(QvYAxis(m), Vector3d{0, 0, 1}), 0.0, 1e-12);
}

} // namespace
