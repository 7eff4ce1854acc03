/*
 * Drives a single curve through its edits, its lookups and its evaluation. Edits keep the keys in
 * time order with each index equal to its position, and an edit that brings in a non-finite number
 * is refused as a whole. Plain lookups hand back a key's stored time, while getClosestKeyframe and
 * getKeyframeAtIndex report it rounded to a whole frame. Small helpers build a curve from a list
 * of times and read the times and indices back, so a test can state the complete expected order at
 * once.
 */
#include "scene/curves/curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using Quorvel::Curves::Keyframe;
using Quorvel::Curves::Tangent;
using Quorvel::Curves::TangentType;

constexpr Tangent kLinear{TangentType::kLinear, 0.0f, 0.0f};
constexpr Tangent kFlat{TangentType::kFlat, 0.0f, 0.0f};
// Two unequal, nonzero numbers let a comparison notice when either one is lost or swapped.
constexpr Tangent kFixed{TangentType::kFixed, 1.0f, 2.0f};

// Values count up from 1 in list order. With times 1, 2, 3 each value therefore equals its time,
// and the linear curve returns the time it is asked for between its keys. Times within the curve's
// tolerance of each other would end up as one key.
QvCurve curveAt(std::initializer_list<double> times) {
    QvCurve curve;
    double value = 1.0;
    for (double time : times)
        curve.setKeyframe(time, value++, kLinear, kLinear);
    return curve;
}

std::vector<double> timesOf(const QvCurve& curve) {
    std::vector<double> times;
    for (const Keyframe& key : curve.keys())
        times.push_back(key.time);
    return times;
}

::testing::AssertionResult indicesArePositions(const QvCurve& curve) {
    // Stops at the first mismatch and names the key, so a failed expectation shows where the
    // numbering went stale.
    for (std::size_t i = 0; i < curve.keys().size(); ++i)
        if (curve.keys()[i].index != static_cast<int>(i))
            return ::testing::AssertionFailure() << "key " << i << " has index " << curve.keys()[i].index;
    return ::testing::AssertionSuccess();
}

TEST(QvCurve, SetKeyframeKeepsTimeOrderWhateverTheInsertionOrder) {
    QvCurve curve;
    for (double time : {5.0, 1.0, 3.0, 7.0, 2.0})
        EXPECT_EQ(curve.setKeyframe(time, time * 10.0, kLinear, kFlat), kSuccess);
    EXPECT_EQ(timesOf(curve), (std::vector<double>{1.0, 2.0, 3.0, 5.0, 7.0}));
    EXPECT_TRUE(indicesArePositions(curve));
    // Time 2 was inserted last and went between 1 and 3, pushing three keys back. Their indices
    // had to be renewed, and the value 20 identifies the new key.
    const Keyframe& inserted = curve.keys()[1];
    EXPECT_EQ(inserted.value, 20.0);
    EXPECT_EQ(inserted.tanIn, kLinear);
    EXPECT_EQ(inserted.tanOut, kFlat);
    // setKeyframe takes neither of these as an argument, so a new key has to receive these
    // defaults.
    EXPECT_EQ(inserted.quaternionW, 1.0);
    EXPECT_FALSE(inserted.linearInterpolation);
}

TEST(QvCurve, SetKeyframeWithinToleranceOnlyReplacesTheValue) {
    QvCurve curve;
    curve.setKeyframe(10.0, 1.0, kFixed, kFixed);
    curve.setKeyframe(20.0, 2.0, kLinear, kLinear);

    // The time is 0.0000004 away from the key at 10, which counts as the same key. The value
    // changes, while the stored time and the fixed tangents stay and the flat ones passed in are
    // dropped.
    EXPECT_EQ(curve.setKeyframe(10.0000004, 5.0, kFlat, kFlat), kSuccess);
    ASSERT_EQ(curve.keyframeCount(), 2u);
    EXPECT_EQ(curve.keys()[0].time, 10.0);
    EXPECT_EQ(curve.keys()[0].value, 5.0);
    EXPECT_EQ(curve.keys()[0].tanIn, kFixed);
    EXPECT_EQ(curve.keys()[0].tanOut, kFixed);

    // At 0.00001 away the time is outside the tolerance, so a third key goes in and the key at 20
    // moves from index 1 to 2.
    EXPECT_EQ(curve.setKeyframe(10.00001, 6.0, kFlat, kFlat), kSuccess);
    EXPECT_EQ(timesOf(curve), (std::vector<double>{10.0, 10.00001, 20.0}));
    EXPECT_EQ(curve.keys()[1].index, 1);
    EXPECT_EQ(curve.keys()[2].index, 2);
}

TEST(QvCurve, IndexAtTimeMatchesWithinTolerance) {
    // A distance of 0.0000009 matches and 0.000002 does not. The tolerance also reaches back to a
    // key slightly before the time asked for.
    EXPECT_EQ(curveAt({1.0, 5.0000009}).indexAtTime(5.0), 1);
    EXPECT_EQ(curveAt({1.0, 5.000002}).indexAtTime(5.0), -1);
    EXPECT_EQ(curveAt({4.9999991, 7.0}).indexAtTime(5.0), 0);
    EXPECT_EQ(QvCurve{}.indexAtTime(5.0), -1);
}

TEST(QvCurve, SetKeyframesSortsAndRenumbers) {
    QvCurve curve;
    // Each key arrives with index 7, so correct positions afterwards cannot be left over from the
    // input. The two keys at time 3 both survive, unlike with setKeyframe, which merges a key into
    // one at the same time.
    std::vector<Keyframe> keys{{3.0, 30.0, 7}, {1.0, 10.0, 7}, {3.0, 31.0, 7}, {2.0, 20.0, 7}};
    EXPECT_EQ(curve.setKeyframes(keys), kSuccess);
    EXPECT_EQ(timesOf(curve), (std::vector<double>{1.0, 2.0, 3.0, 3.0}));
    EXPECT_EQ(curve.keys()[2].value, 30.0) << "equal times keep the given order";
    EXPECT_EQ(curve.keys()[3].value, 31.0);
    EXPECT_TRUE(indicesArePositions(curve));
}

TEST(QvCurve, NonFiniteTimesAreRefusedAndChangeNothing) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    QvCurve curve = curveAt({1.0, 2.0});
    EXPECT_EQ(curve.setKeyframe(kNaN, 3.0, kLinear, kLinear), kInvalid);
    EXPECT_EQ(curve.setKeyframe(kInf, 3.0, kLinear, kLinear), kInvalid);
    // The first key of this list is valid, but one bad time refuses the list as a whole and the
    // old keys stay.
    EXPECT_EQ(curve.setKeyframes({{0.0, 1.0}, {kNaN, 2.0}}), kInvalid);
    EXPECT_EQ(curve.offset(kNaN), kInvalid);
    // Adding the largest double to 1 or 2 rounds back to the largest double, which is still
    // finite, so this offset is accepted. Adding it once more overflows to infinity, so the same
    // finite argument is then refused: the resulting times count, not just the offset.
    EXPECT_EQ(curve.offset(std::numeric_limits<double>::max()), kSuccess);
    EXPECT_EQ(curve.offset(std::numeric_limits<double>::max()), kInvalid);
    // The accepted offset moved times only, so the count and the first value still show whether a
    // refused edit left a trace.
    EXPECT_EQ(curve.keyframeCount(), 2u);
    EXPECT_EQ(curve.keys()[0].value, 1.0);
}

// A key that is not finite would be kept and make the segments on either side of it evaluate to no number.
TEST(QvCurve, NonFiniteValuesAndTangentsAreRefusedAndTheNeighboursKeepEvaluating) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // Static so that the lambdas below can use it without a capture; with a capture they would no
    // longer convert to plain function pointers.
    static constexpr Tangent kNaNTangent{TangentType::kFixed, std::numeric_limits<float>::quiet_NaN(), 1.0f};
    const struct {
        const char* name;
        QvStatus (*edit)(QvCurve&);
    } cases[] = {
        {"a new key with no number", [](QvCurve& c) { return c.setKeyframe(1.5, kNaN, kLinear, kLinear); }},
        {"an existing key given no number", [](QvCurve& c) { return c.setKeyframe(2.0, kNaN, kLinear, kLinear); }},
        {"an infinite value", [](QvCurve& c) { return c.setKeyframe(4.0, -kInf, kLinear, kLinear); }},
        {"a tangent in with no number", [](QvCurve& c) { return c.setKeyframe(1.5, 5.0, kNaNTangent, kLinear); }},
        {"a tangent out with no number", [](QvCurve& c) { return c.setKeyframe(1.5, 5.0, kLinear, kNaNTangent); }},
        {"keys one of which has no number",
         [](QvCurve& c) { return c.setKeyframes({{0.0, 1.0}, {1.0, kNaN}, {2.0, 3.0}}); }},
        {"interpolation with no number", [](QvCurve& c) { return c.setInterpolation(0, kLinear, kNaNTangent); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh curve, so an edit that wrongly went through cannot affect the
        // next case.
        QvCurve curve = curveAt({1.0, 2.0, 3.0});
        const std::vector<Keyframe> before = curve.keys();
        EXPECT_EQ(c.edit(curve), kInvalid);
        // Whole keys are compared, tangents and indices included. The evaluations that follow
        // cover the segments on either side of the key at 2, which one of the cases tries to
        // overwrite.
        EXPECT_EQ(curve.keys(), before);
        EXPECT_DOUBLE_EQ(curve.evaluate(1.5), 1.5);
        EXPECT_DOUBLE_EQ(curve.evaluate(2.5), 2.5);
    }
}

// The times describe the complete curve after the edit. An ignored edit must therefore list all
// three original keys.
struct EditCase {
    const char* name;
    QvStatus (*edit)(QvCurve&);
    QvStatus status;
    std::vector<double> times;
};

class QvCurveEdit : public ::testing::TestWithParam<EditCase> {};

TEST_P(QvCurveEdit, ReportsAndApplies) {
    QvCurve curve = curveAt({1.0, 2.0, 3.0});
    EXPECT_EQ(GetParam().edit(curve), GetParam().status);
    EXPECT_EQ(timesOf(curve), GetParam().times);
    // Checked after each edit because a removal shifts later keys down: once index 1 is gone, the
    // key at 3.0 must carry index 1 instead of 2.
    EXPECT_TRUE(indicesArePositions(curve));
}

// The argument's type picks the overload: removeKeyframe(1) goes by index,
// removeKeyframe(1.0000005) by time and within the tolerance of the key at 1. A time between keys,
// such as 2.5, removes nothing instead of the nearest key. An offset may move keys below zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, QvCurveEdit,
    ::testing::Values(
        EditCase{"removeIndex", [](QvCurve& c) { return c.removeKeyframe(1); }, kSuccess, {1.0, 3.0}},
        EditCase{"removeNegativeIndex", [](QvCurve& c) { return c.removeKeyframe(-1); }, kIgnored, {1.0, 2.0, 3.0}},
        EditCase{"removeIndexPastEnd", [](QvCurve& c) { return c.removeKeyframe(3); }, kIgnored, {1.0, 2.0, 3.0}},
        EditCase{"removeTime", [](QvCurve& c) { return c.removeKeyframe(1.0000005); }, kSuccess, {2.0, 3.0}},
        EditCase{"removeTimeWithoutKey", [](QvCurve& c) { return c.removeKeyframe(2.5); }, kIgnored, {1.0, 2.0, 3.0}},
        EditCase{"offset", [](QvCurve& c) { return c.offset(-1.5); }, kSuccess, {-0.5, 0.5, 1.5}},
        EditCase{"setInterpolationPastEnd",
                 [](QvCurve& c) { return c.setInterpolation(3, kFlat, kFlat); },
                 kIgnored,
                 {1.0, 2.0, 3.0}}),
    [](const auto& info) { return std::string{info.param.name}; });

TEST(QvCurve, OffsetOfAnEmptyCurveIsIgnored) {
    QvCurve curve;
    // No key can move, which is reported as ignored and not as invalid, since the offset itself is
    // finite.
    EXPECT_EQ(curve.offset(1.0), kIgnored);
}

TEST(QvCurve, SetInterpolationReplacesBothTangents) {
    QvCurve curve = curveAt({1.0, 2.0});
    EXPECT_EQ(curve.setInterpolation(1, kFixed, kFlat), kSuccess);
    EXPECT_EQ(curve.keys()[1].tanIn, kFixed);
    EXPECT_EQ(curve.keys()[1].tanOut, kFlat);
    // The neighbouring key keeps its own tangent, even though it shares the segment with the
    // edited one.
    EXPECT_EQ(curve.keys()[0].tanOut, kLinear);
}

TEST(QvCurve, KeyLookupsFollowTheCurveInterface) {
    const QvCurve curve = curveAt({1.0, 3.4});
    Keyframe key;
    // The lookup returns the first key at or after the time and falls back to the last key when
    // there is none. Here 2.0 finds the key at 3.4, and -5.0 further down finds the one at 1.0.
    EXPECT_TRUE(curve.keyframe(2.0, key));
    EXPECT_EQ(key.time, 3.4);
    EXPECT_TRUE(curve.keyframe(3.4, key));
    EXPECT_EQ(key.index, 1);
    EXPECT_TRUE(curve.keyframe(-5.0, key));
    EXPECT_EQ(key.index, 0);
    EXPECT_TRUE(curve.keyframe(9.0, key)) << "after every key: the last";
    EXPECT_EQ(key.index, 1);
    EXPECT_TRUE(curve.first(key));
    EXPECT_EQ(key.time, 1.0);
    EXPECT_TRUE(curve.last(key));
    EXPECT_EQ(key.time, 3.4);
    EXPECT_TRUE(curve.keyframeAtIndex(1, key));
    EXPECT_EQ(key.time, 3.4) << "not rounded";
    EXPECT_FALSE(curve.keyframeAtIndex(2, key));
    EXPECT_FALSE(curve.keyframeAtIndex(-1, key));
    // Two keys make this curve non-static; with one key or none, as checked below, it is static.
    EXPECT_FALSE(curve.isStatic());
    EXPECT_FALSE(curve.isWeighted());
    EXPECT_EQ(curve.preInfinityType(), Quorvel::Curves::InfinityType::kConstant);
    EXPECT_EQ(curve.postInfinityType(), Quorvel::Curves::InfinityType::kConstant);

    const QvCurve empty;
    EXPECT_FALSE(empty.keyframe(0.0, key));
    EXPECT_FALSE(empty.first(key));
    EXPECT_FALSE(empty.last(key));
    EXPECT_TRUE(empty.isStatic());
    EXPECT_TRUE(curveAt({1.0}).isStatic());
}

struct ClosestCase {
    const char* name;
    std::vector<double> times;
    double time;
    double reportedTime;
    int index;
};

class ClosestKeyframe : public ::testing::TestWithParam<ClosestCase> {};

TEST_P(ClosestKeyframe, ReportsTheNextKeyOnAWholeFrame) {
    QvCurve curve;
    for (double time : GetParam().times)
        curve.setKeyframe(time, 0.0, kLinear, kLinear);
    Keyframe key;
    ASSERT_TRUE(curve.getClosestKeyframe(GetParam().time, key));
    // The time is the rounded frame, while the index still points at the stored key. With keys at
    // 1.0 and 3.4, a query at 2.2 reports time 3 and index 1.
    EXPECT_EQ(key.time, GetParam().reportedTime);
    EXPECT_EQ(key.index, GetParam().index);
}

// The key's time is rounded, and halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3. The
// reported frame can therefore lie before the query even for the last key, as with 3.4 reported as
// 3 for a query at 4.
INSTANTIATE_TEST_SUITE_P(Cases, ClosestKeyframe,
                         ::testing::Values(ClosestCase{"between", {1.0, 3.4}, 2.2, 3.0, 1},
                                           ClosestCase{"afterLast", {1.0, 3.4}, 4.0, 3.0, 1},
                                           ClosestCase{"halfRoundsUp", {1.0, 2.5}, 2.5, 3.0, 1},
                                           ClosestCase{"negativeHalfRoundsDown", {-2.5, 1.0}, -3.0, -3.0, 0}),
                         [](const auto& info) { return std::string{info.param.name}; });

TEST(QvCurve, RoundedLookupsFailWhereThereIsNoKey) {
    Keyframe key;
    EXPECT_FALSE(QvCurve{}.getClosestKeyframe(0.0, key));
    const QvCurve curve = curveAt({1.6});
    EXPECT_FALSE(curve.getKeyframeAtIndex(1, key));
    EXPECT_TRUE(curve.getKeyframeAtIndex(0, key));
    // The stored 1.6 is reported as frame 2, whereas keyframeAtIndex would leave it unrounded.
    EXPECT_EQ(key.time, 2.0);
}

TEST(QvCurve, SurroundingValuesWeighTheTimeBetweenKeys) {
    QvCurve curve;
    curve.setKeyframe(10.0, 4.0, kLinear, kLinear);
    curve.setKeyframe(20.0, 8.0, kLinear, kLinear);
    // None of the expected results is -1, so an output that was left unwritten shows up.
    double weight = -1.0, previous = -1.0, next = -1.0;

    // Before the first key there is no earlier neighbour, so that key's value stands on both sides
    // and the weight is 0.
    ASSERT_TRUE(curve.getSurroundingValues(5.0, weight, previous, next));
    EXPECT_EQ(weight, 0.0);
    EXPECT_EQ(previous, 4.0);
    EXPECT_EQ(next, 4.0);

    ASSERT_TRUE(curve.getSurroundingValues(12.5, weight, previous, next));
    // The weight is the share of the gap already passed: (12.5 - 10) / (20 - 10) = 0.25.
    EXPECT_EQ(weight, 0.25);
    EXPECT_EQ(previous, 4.0);
    EXPECT_EQ(next, 8.0);

    // Past the last key the weight stays at 1 instead of growing to (30 - 10) / 10 = 2.
    ASSERT_TRUE(curve.getSurroundingValues(30.0, weight, previous, next));
    EXPECT_EQ(weight, 1.0);

    EXPECT_FALSE(QvCurve{}.getSurroundingValues(1.0, weight, previous, next));
}

TEST(QvCurve, EvaluatesItsKeys) {
    QvCurve curve;
    curve.setKeyframe(0.0, 0.0, kLinear, kLinear);
    curve.setKeyframe(10.0, 5.0, kLinear, kLinear);
    EXPECT_DOUBLE_EQ(curve.evaluate(4.0), 2.0);
    // Outside the keys the end values hold. Extending the line with its slope of 0.5 would give
    // -0.5 here and 5.5 at time 11.
    EXPECT_EQ(curve.evaluate(-1.0), 0.0);
    EXPECT_EQ(curve.evaluate(11.0), 5.0);
}

} // namespace
