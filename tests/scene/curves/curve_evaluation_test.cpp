/*
 * Checks evaluateCurve on key vectors built by hand, so the order and the indices of the keys are
 * set by each test. Parameterised cases cover times before, on, between and after the keys, and
 * the other tests compare cubic, straight and stepped segments with worked numbers. The shape of a
 * segment comes from the out-tangent and linear flag of its earlier key together with the
 * in-tangent of its later key.
 */
#include "scene/curves/curve_evaluation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Quorvel::Curves;

// Both tangents get the same type and the linear flag stays off, so the tangents shape the curve
// unless a test changes a key afterwards. The index passed is the key's position in its vector.
Keyframe key(double time, double value, TangentType type, int index) {
    return Keyframe{time, value, index, Tangent{type, 0.0f, 0.0f}, Tangent{type, 0.0f, 0.0f}, 1.0, false};
}

struct BoundaryCase {
    const char* name;
    std::vector<Keyframe> keys;
    double time;
    double expected;
};

class CurveBoundary : public ::testing::TestWithParam<BoundaryCase> {};

TEST_P(CurveBoundary, HoldsOrJumpsAsDefined) {
    // Compared exactly: a held value must be the key's own, not an interpolation that comes close.
    EXPECT_EQ(evaluateCurve(GetParam().keys, GetParam().time), GetParam().expected);
}

const std::vector<Keyframe> kTwoKeys{key(10.0, 4.0, TangentType::kSmooth, 0), key(20.0, 8.0, TangentType::kSmooth, 1)};
// A single key has no segment, so its tangent type plays no part and 4 holds on both sides.
const std::vector<Keyframe> kOneKey{key(10.0, 4.0, TangentType::kFast, 0)};
// A jump at frame 10 from 0 to 10; each side is level, so nothing on either side moves.
const std::vector<Keyframe> kJump{key(0.0, 0.0, TangentType::kSmooth, 0), key(10.0, 0.0, TangentType::kSmooth, 1),
                                  key(10.0, 10.0, TangentType::kSmooth, 2), key(20.0, 10.0, TangentType::kSmooth, 3)};

// Two keys of kJump share time 10. The query at exactly 10 must take the one with index 2 and give
// 10, while at 5 the level segment before the jump gives 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, CurveBoundary,
    ::testing::Values(BoundaryCase{"empty", {}, 3.0, 0.0}, BoundaryCase{"beforeFirst", kTwoKeys, -100.0, 4.0},
                      BoundaryCase{"atFirst", kTwoKeys, 10.0, 4.0}, BoundaryCase{"atLast", kTwoKeys, 20.0, 8.0},
                      BoundaryCase{"afterLast", kTwoKeys, 1e9, 8.0}, BoundaryCase{"singleKeyBefore", kOneKey, 9.0, 4.0},
                      BoundaryCase{"singleKeyAfter", kOneKey, 11.0, 4.0}, BoundaryCase{"beforeJump", kJump, 5.0, 0.0},
                      BoundaryCase{"atJumpTakesTheLaterKey", kJump, 10.0, 10.0},
                      BoundaryCase{"afterJump", kJump, 15.0, 10.0}),
    [](const auto& info) { return std::string{info.param.name}; });

TEST(CurveEvaluation, TwoSmoothKeysJoinInAStraightLine) {
    // Each end has one chord, (8 - 4) / 10 = 0.4, so both slopes are the chord: 4 + 0.4 * 2.5 = 5.
    EXPECT_DOUBLE_EQ(evaluateCurve(kTwoKeys, 12.5), 5.0);
}

TEST(CurveEvaluation, LinearFlagStraightensOnlyTheSegmentAfterItsKey) {
    std::vector<Keyframe> keys{key(0.0, 0.0, TangentType::kFlat, 0), key(10.0, 10.0, TangentType::kFlat, 1),
                               key(20.0, 20.0, TangentType::kFlat, 2)};
    // Set on the middle key alone, so the segment that ends there must keep its ease and the one
    // that starts there must turn straight.
    keys[1].linearInterpolation = true;
    // Flat: 0 + 10 * (3u^2 - 2u^3) at u = 1/4 is 10 * 5 / 32 = 1.5625. Straight: 10 + 10 / 4 = 12.5.
    EXPECT_DOUBLE_EQ(evaluateCurve(keys, 2.5), 1.5625);
    // Were the flag ignored, the flat tangents would give 10 + 1.5625 = 11.5625 here.
    EXPECT_DOUBLE_EQ(evaluateCurve(keys, 12.5), 12.5);
}

TEST(CurveEvaluation, OnlyTheEarlierKeysOutTangentSteps) {
    std::vector<Keyframe> keys{key(0.0, 0.0, TangentType::kLinear, 0), key(10.0, 10.0, TangentType::kStep, 1)};
    // The later key's step in-tangent is only a flat slope: m0 = chord 1, m1 = 0, so at u = 1/2
    // 5 + 10 (1 - 0) / 8 = 6.25.
    EXPECT_DOUBLE_EQ(evaluateCurve(keys, 5.0), 6.25);
    // With the step on the out-tangent of the earlier key, 0 holds right up to frame 10 and the
    // value 10 starts exactly there.
    keys[0].tanOut.type = TangentType::kStep;
    EXPECT_EQ(evaluateCurve(keys, 9.999), 0.0);
    EXPECT_EQ(evaluateCurve(keys, 10.0), 10.0);
}

} // namespace
