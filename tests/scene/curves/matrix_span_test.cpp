/*
 * Checks how sixteen component curves are read back as one matrix at a given time. matrixSpan
 * fills a span with the keys and matrices around that time, and evaluateMatrix returns either a
 * keyed matrix unchanged or a blend of position and rotation. The helpers write the same key times
 * and tangents to each component, so the curves agree unless a test leaves some out or adds
 * others. The last tests fill in a span's keys by hand to look at its type and tween decisions
 * alone.
 */
#include "scene/curves/clip_channel.h"
#include "scene/curves/matrix_span.h"

#include "foundation/math/conversions.h"
#include "foundation/math/decompose.h"

#include "qvtest/near.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace Quorvel::Math;
using Quorvel::Curves::Keyframe;
using Quorvel::Curves::Tangent;
using Quorvel::Curves::TangentType;
using QvTest::near;

Tangent of(TangentType type) {
    return Tangent{type, 0.0f, 0.0f};
}

struct MatrixKey {
    double time;
    Matrix4d value;
};

// Component c of each matrix, in the order of data(), goes to curve c. In that order the
// translation occupies components 12 to 14, which later tests rely on when they key or remove
// single curves.
QvClipChannel channelOf(const std::vector<MatrixKey>& keys, TangentType in, TangentType out) {
    QvClipChannel channel;
    for (std::size_t c = 0; c < 16; ++c)
        for (const MatrixKey& key : keys)
            channel.curve(c).setKeyframe(key.time, key.value.data()[c], of(in), of(out));
    return channel;
}

Matrix4d turnZ(double degrees) {
    return Matrix4d::rotationZ(Rad<double>{degreesToRadians(degrees)});
}

// Pairs a position with an angle, so one expected matrix checks both parts of a blend.
Matrix4d placed(double x, double degrees) {
    return Matrix4d::translation({x, 0.0, 0.0}) * turnZ(degrees);
}

// Scaled keys show where a keyed matrix comes back untouched: every blend drops the scale.
const Matrix4d kFirst = Matrix4d::translation({1.0, 2.0, 3.0}) * turnZ(30.0) * Matrix4d::scaling({2.0, 2.0, 2.0});
// Differs from kFirst in position, angle and scale, so an exact comparison tells the two keys
// apart, and a blend without scale equals neither.
const Matrix4d kSecond = Matrix4d::translation({-4.0, 0.0, 6.0}) * turnZ(-60.0) * Matrix4d::scaling({1.0, 3.0, 1.0});

TEST(MatrixSpan, BeforeTheFirstKeyIsTheFirstKeysMatrix) {
    const QvClipChannel channel =
        channelOf({{10.0, kFirst}, {20.0, kSecond}}, TangentType::kSmooth, TangentType::kSmooth);
    // Compared exactly, scale included: the keyed matrix must come back without being taken apart
    // and rebuilt.
    EXPECT_EQ(channel.evaluateMatrix(3.0), kFirst);
}

TEST(MatrixSpan, StepHoldsTheStartUntilTheEndKeysTime) {
    const QvClipChannel channel =
        channelOf({{10.0, kFirst}, {20.0, kSecond}}, TangentType::kLinear, TangentType::kStep);
    // The start key's out-tangent alone makes the span step. The end key's linear in-tangent does
    // not soften it, even at 19.5.
    EXPECT_EQ(channel.evaluateMatrix(19.5), kFirst);
    EXPECT_EQ(channel.evaluateMatrix(20.0), kSecond);
}

TEST(MatrixSpan, LinearKeysBlendAtTheClampedFraction) {
    const QvClipChannel channel =
        channelOf({{0.0, Matrix4d{}}, {10.0, placed(10.0, 90.0)}}, TangentType::kLinear, TangentType::kLinear);
    // A quarter of the way: x = 2.5, a quarter of 90 degrees.
    EXPECT_TRUE(near(channel.evaluateMatrix(2.5), placed(2.5, 22.5)));

    const QvClipChannel scaled =
        channelOf({{0.0, kFirst}, {10.0, kSecond}}, TangentType::kLinear, TangentType::kLinear);
    // The raw fraction would be 12 / 10 = 1.2. Clamped, it ends on the second key, whose scale
    // must still be there.
    EXPECT_EQ(scaled.evaluateMatrix(12.0), kSecond);
}

// With flat tangents both position and angle follow 3u^2 - 2u^3 (the quaternion Bezier of a turn about one axis
// with its inner control points on its ends): at u = 1/4 that is 5 / 32, so x = 10 * 5 / 32 = 1.5625 and the
// angle 90 * 5 / 32 = 14.0625 degrees.
TEST(MatrixSpan, FlatTangentsEaseIntoAndOutOfEachKey) {
    const QvClipChannel channel =
        channelOf({{0.0, Matrix4d{}}, {10.0, placed(10.0, 90.0)}}, TangentType::kFlat, TangentType::kFlat);
    EXPECT_TRUE(near(channel.evaluateMatrix(2.5), placed(1.5625, 14.0625)));
    // Halfway the ease gives 3/4 - 2/8 = 1/2, so position and angle are both at their midpoint.
    EXPECT_TRUE(near(channel.evaluateMatrix(5.0), placed(5.0, 45.0)));
}

// Keys at 0, 10, 20, 30 with x = 0, 10, 30, 30 and angles 0, 10, 30, 30 degrees; the span 10 to 20 at u = 1/2.
// Start velocity (30 - 0) / (20 - 0) = 1.5, end velocity (30 - 10) / (30 - 10) = 1 (per frame, in x and in degrees):
//   x = (10 + 30) / 2 + 10 (1.5 - 1) / 8 = 20.625.
// The Bezier controls are at 10 + 1.5 * 10 / 3 = 15 and 30 - 1 * 10 / 3 = 26.667 degrees, so the angle is
//   (10 + 3 * 15 + 3 * 26.667 + 30) / 8 = 165 / 8 = 20.625 degrees.
TEST(MatrixSpan, SmoothTangentsReachForTheNeighbouringKeys) {
    const QvClipChannel channel = channelOf(
        {{0.0, placed(0.0, 0.0)}, {10.0, placed(10.0, 10.0)}, {20.0, placed(30.0, 30.0)}, {30.0, placed(30.0, 30.0)}},
        TangentType::kSmooth, TangentType::kSmooth);
    EXPECT_TRUE(near(channel.evaluateMatrix(15.0), placed(20.625, 20.625)));
}

// Weight (1 - cos(pi / 4)) / 2 = 0.14644660940673 from the sine out-tangent: x = 1.4644660940673 and
// 90 * 0.14644660940673 = 13.180194846606 degrees.
TEST(MatrixSpan, OtherOutTangentsSetTheBlendWeight) {
    const QvClipChannel channel =
        channelOf({{0.0, Matrix4d{}}, {10.0, placed(10.0, 90.0)}}, TangentType::kLinear, TangentType::kSine);
    EXPECT_TRUE(near(channel.evaluateMatrix(2.5), placed(1.4644660940672624, 13.180194846605362)));

    const QvClipChannel next =
        channelOf({{0.0, kFirst}, {10.0, kSecond}}, TangentType::kLinear, TangentType::kStepNext);
    // The counterpart of a plain step: the end matrix applies as soon as the span has begun, here
    // at a twentieth of its length.
    EXPECT_EQ(next.evaluateMatrix(0.5), kSecond);
}

TEST(MatrixSpan, TurnsAcrossHalfATurnTheShortWay) {
    // From 170 to -170 degrees is 20 degrees across the half turn but 340 the other way. The short
    // way is at 180 halfway, while the long way would be at 0.
    const QvClipChannel channel =
        channelOf({{0.0, turnZ(170.0)}, {10.0, turnZ(-170.0)}}, TangentType::kSmooth, TangentType::kSmooth);
    EXPECT_TRUE(near(channel.evaluateMatrix(5.0), turnZ(180.0)));
}

// Half turns about two axes either side of (1, -1, 0): their quaternions come out of the matrices on opposite
// hemispheres, yet the same rotations as one hemisphere would give are meant, so halfway is the half turn about
// the axis between them.
TEST(MatrixSpan, QuaternionsOfOppositeSignsMeanTheSameRotation) {
    const Matrix4d a = Matrix4d::rotation(Rad<double>{std::numbers::pi}, Vector3d{1.0, -0.9, 0.0}.normalized());
    const Matrix4d b = Matrix4d::rotation(Rad<double>{std::numbers::pi}, Vector3d{0.9, -1.0, 0.0}.normalized());
    // Guards the setup: with a dot product that is not negative, the expectations below could pass
    // without opposite signs ever being met.
    ASSERT_LT(dot(rotationOf(a), rotationOf(b)), 0.0);
    const Matrix4d between = Matrix4d::rotation(Rad<double>{std::numbers::pi}, Vector3d{1.0, -1.0, 0.0}.normalized());
    for (TangentType type : {TangentType::kSmooth, TangentType::kFlat}) {
        const QvClipChannel channel = channelOf({{0.0, a}, {10.0, b}}, type, type);
        EXPECT_TRUE(near(channel.evaluateMatrix(5.0), between)) << "type " << static_cast<int>(type);
    }
}

TEST(MatrixSpan, EachFillStartsFromIdentity) {
    // Four keys, so that a time in the middle span has a neighbour on both sides and the first
    // fill sets each matrix and both flags.
    const QvClipChannel full = channelOf({{0.0, kFirst}, {10.0, kSecond}, {20.0, kFirst}, {30.0, kSecond}},
                                         TangentType::kLinear, TangentType::kLinear);
    QvClipChannel translationOnly;
    // These are the translation components; the other thirteen have no curve in this channel.
    for (std::size_t c = 12; c < 15; ++c) {
        translationOnly.curve(c).setKeyframe(0.0, 1.0, of(TangentType::kLinear), of(TangentType::kLinear));
        translationOnly.curve(c).setKeyframe(10.0, 3.0, of(TangentType::kLinear), of(TangentType::kLinear));
    }

    // The same span is filled twice on purpose. Anything the second fill failed to reset would
    // still hold values from the first channel.
    QvMatrixSpan span;
    full.matrixSpan(15.0, span);
    ASSERT_TRUE(span.hasPrevious && span.hasNext);
    translationOnly.matrixSpan(5.0, span);
    // Components without a curve keep their identity values, so only the translation differs from
    // identity.
    EXPECT_EQ(span.startMatrix, Matrix4d::translation({1.0, 1.0, 1.0}));
    EXPECT_EQ(span.endMatrix, Matrix4d::translation({3.0, 3.0, 3.0}));
    // The second channel has just two keys, so there is no neighbour on either side: both matrices
    // go back to identity and both flags to false.
    EXPECT_EQ(span.previousMatrix, Matrix4d{});
    EXPECT_EQ(span.nextMatrix, Matrix4d{});
    EXPECT_FALSE(span.hasPrevious);
    EXPECT_FALSE(span.hasNext);

    // The same two channels one after the other through evaluateMatrix, where nothing of the first
    // may reach the second. Halfway from 1 to 3 is 2 on each axis.
    EXPECT_NE(full.evaluateMatrix(5.0), Matrix4d{});
    EXPECT_EQ(translationOnly.evaluateMatrix(5.0), Matrix4d::translation({2.0, 2.0, 2.0}));
}

TEST(MatrixSpan, IgnoresCurvesBeyondTheMatrixAndCurvesWithoutKeys) {
    QvClipChannel channel = channelOf({{0.0, kFirst}, {10.0, kSecond}}, TangentType::kLinear, TangentType::kLinear);
    // Component 16 is the first one past the matrix. The key at 30 on component 1000 would add a
    // later key time if that curve were taken into account.
    channel.curve(16).setKeyframe(0.0, 7.0, of(TangentType::kLinear), of(TangentType::kLinear));
    channel.curve(1000).setKeyframe(30.0, 7.0, of(TangentType::kLinear), of(TangentType::kLinear));
    // Removing the curve and then asking for it again leaves component 13 with a curve that has no
    // keys.
    channel.removeCurve(13);
    channel.curve(13);
    QvMatrixSpan span;
    channel.matrixSpan(5.0, span);
    Matrix4d expectedStart = kFirst;
    // Column 3, row 1 is component 3 * 4 + 1 = 13. Without keys it takes the identity's 0 instead
    // of the 2 in kFirst.
    expectedStart[3][1] = 0.0;
    EXPECT_EQ(span.startMatrix, expectedStart);
    EXPECT_EQ(span.endKey.index, 1);
    EXPECT_EQ(span.endKey.time, 10.0);
}

TEST(MatrixSpan, KeysRoundedOntoOneFrameGiveTheEndMatrix) {
    for (TangentType type : {TangentType::kLinear, TangentType::kFlat, TangentType::kAuto}) {
        // Both 1.2 and 1.4 round to frame 1, so the span has length zero and no fraction can be
        // formed by dividing by it. From frame 1 on the end matrix applies, while 0.9 still lies
        // before the first key.
        const QvClipChannel channel = channelOf({{1.2, kFirst}, {1.4, kSecond}}, type, type);
        EXPECT_EQ(channel.evaluateMatrix(1.3), kSecond) << "type " << static_cast<int>(type);
        EXPECT_EQ(channel.evaluateMatrix(0.9), kFirst) << "type " << static_cast<int>(type);
    }
}

TEST(MatrixSpan, FillsKeysOnWholeFrames) {
    // The stored times round to frames 0, 10, 20 and 30, so time 12 falls between the second and
    // third key and has a neighbour on each side.
    const QvClipChannel channel = channelOf({{0.4, kFirst}, {9.6, kSecond}, {20.2, kFirst}, {30.0, kSecond}},
                                            TangentType::kLinear, TangentType::kLinear);
    QvMatrixSpan span;
    channel.matrixSpan(12.0, span);
    EXPECT_EQ(span.previousKey.time, 0.0);
    EXPECT_EQ(span.startKey.time, 10.0);
    EXPECT_EQ(span.endKey.time, 20.0);
    EXPECT_EQ(span.nextKey.time, 30.0);
    EXPECT_EQ(span.previousMatrix, kFirst);
    EXPECT_EQ(span.nextMatrix, kSecond);
    EXPECT_TRUE(span.hasPrevious);
    EXPECT_TRUE(span.hasNext);
    EXPECT_TRUE(span.tweens(12.0));
    // Although the stored key is at 20.2, its frame is 20, and a time on the end frame no longer
    // tweens.
    EXPECT_FALSE(span.tweens(20.0));
}

Keyframe spanKey(double time, int index, TangentType in, TangentType out) {
    return Keyframe{time, 0.0, index, of(in), of(out), 1.0, false};
}

struct SpanTypeCase {
    const char* name;
    TangentType startOut;
    TangentType endIn;
    TangentType typeIn;
    bool isLinear;
};

class SpanTypes : public ::testing::TestWithParam<SpanTypeCase> {};

// A smooth or flat in-tangent on the end key sets the type. With an auto or fixed one the start
// key's out-tangent does, so a linear start with a fixed end stays linear, while a linear start
// with a flat end does not.
TEST_P(SpanTypes, TheEndKeyDecidesOnlyForTheCubicTypes) {
    QvMatrixSpan span;
    span.startKey = spanKey(0.0, 0, TangentType::kLinear, GetParam().startOut);
    span.endKey = spanKey(10.0, 1, GetParam().endIn, TangentType::kLinear);
    EXPECT_EQ(span.typeIn(), GetParam().typeIn);
    EXPECT_EQ(span.isLinear(), GetParam().isLinear);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpanTypes,
    ::testing::Values(
        SpanTypeCase{"linear", TangentType::kLinear, TangentType::kLinear, TangentType::kLinear, true},
        SpanTypeCase{"endSmooth", TangentType::kFixed, TangentType::kSmooth, TangentType::kSmooth, false},
        SpanTypeCase{"endFlat", TangentType::kLinear, TangentType::kFlat, TangentType::kFlat, false},
        SpanTypeCase{"endAutoFallsBack", TangentType::kFlat, TangentType::kAuto, TangentType::kFlat, false},
        SpanTypeCase{"endFixedAfterLinear", TangentType::kLinear, TangentType::kFixed, TangentType::kLinear, true}),
    [](const auto& info) { return std::string{info.param.name}; });

TEST(MatrixSpan, TweensOnlyStrictlyInsideANonSteppingSpan) {
    QvMatrixSpan span;
    span.startKey = spanKey(0.0, 0, TangentType::kLinear, TangentType::kLinear);
    span.endKey = spanKey(10.0, 1, TangentType::kLinear, TangentType::kLinear);
    EXPECT_TRUE(span.tweens(5.0));
    EXPECT_FALSE(span.tweens(0.0));
    EXPECT_FALSE(span.tweens(10.0));
    // The time is well inside the span, so the step alone turns the answer to false.
    span.startKey.tanOut.type = TangentType::kStep;
    EXPECT_FALSE(span.tweens(5.0));
    // Back to linear, so that the index below is the one remaining reason for a false result.
    span.startKey.tanOut.type = TangentType::kLinear;
    // Equal indices mean that both ends are the same key, so there is no segment to be inside,
    // even though the two times still differ.
    span.endKey.index = 0;
    EXPECT_FALSE(span.tweens(5.0));
}

} // namespace
