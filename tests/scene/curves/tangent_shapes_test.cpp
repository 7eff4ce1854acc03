#include "scene/curves/curve_evaluation.h"
#include "scene/curves/tangent_slopes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace Quorvel::Curves;

Tangent of(TangentType type, float x = 0.0f, float y = 0.0f) {
    return Tangent{type, x, y};
}

// Keys (0, 0), (10, 2), (20, 32), (30, 32): chords 0.2, 3 and 0, so key 1 rises steeply out of a gentle start
// (Catmull-Rom 32 / 20 = 1.6, more than three times the chord 0.2 before it) and key 2 tops out level with key 3
// (Catmull-Rom 30 / 20 = 1.5). Fixed tangents use in (2, 1), slope 0.5, and out (1, 4), slope 4, on every key.
std::vector<Keyframe> risingThenLevel(Tangent in, Tangent out) {
    const double times[] = {0.0, 10.0, 20.0, 30.0};
    const double values[] = {0.0, 2.0, 32.0, 32.0};
    std::vector<Keyframe> keys;
    for (int i = 0; i < 4; ++i)
        keys.push_back(Keyframe{times[i], values[i], i, in, out, 1.0, false});
    return keys;
}

// Every Hermite row below uses, with m0 the out-slope of the earlier key, m1 the in-slope of the later, dt = 10:
//   u = 1/2:  p = (v0 + v1) / 2 + dt (m0 - m1) / 8
//   u = 1/4:  p = (27 v0 + 5 v1) / 32 + dt (9 m0 - 3 m1) / 64
// t = 5 lies in (0, 0) - (10, 2) at u = 1/2: p = 1 + 1.25 (m0 - m1).
// t = 12.5 lies in (10, 2) - (20, 32) at u = 1/4: p = 6.6875 + 1.40625 m0 - 0.46875 m1.
// t = 15 lies in (10, 2) - (20, 32) at u = 1/2: p = 17 + 1.25 (m0 - m1).
struct ShapeCase {
    const char* name;
    Tangent in;
    Tangent out;
    double at5;
    double at12_5;
    double at15;
};

class TangentShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(TangentShape, MatchesHandComputedValues) {
    const ShapeCase& c = GetParam();
    const std::vector<Keyframe> keys = risingThenLevel(c.in, c.out);
    EXPECT_NEAR(evaluateCurve(keys, 5.0), c.at5, 1e-12);
    EXPECT_NEAR(evaluateCurve(keys, 12.5), c.at12_5, 1e-12);
    EXPECT_NEAR(evaluateCurve(keys, 15.0), c.at15, 1e-12);
}

constexpr TangentType kAll[] = {
    TangentType::kGlobal,  TangentType::kFixed,    TangentType::kLinear, TangentType::kFlat,      TangentType::kStep,
    TangentType::kSlow,    TangentType::kFast,     TangentType::kSmooth, TangentType::kClamped,   TangentType::kAuto,
    TangentType::kAutoMix, TangentType::kAutoEase, TangentType::kSine,   TangentType::kParabolic, TangentType::kLog,
    TangentType::kPlateau, TangentType::kStepNext,
};

ShapeCase same(const char* name, TangentType type, double at5, double at12_5, double at15) {
    return {name, of(type), of(type), at5, at12_5, at15};
}

INSTANTIATE_TEST_SUITE_P(
    EveryType, TangentShape,
    ::testing::Values(
        // Chords on both sides: m = 0.2 into key 1, m = 3 on both ends of the middle segment, a straight line.
        // 1 + 1.25 (0.2 - 0.2) = 1;  6.6875 + 4.21875 - 1.40625 = 9.5;  17 + 0 = 17.
        same("global", TangentType::kGlobal, 1.0, 9.5, 17.0), same("linear", TangentType::kLinear, 1.0, 9.5, 17.0),
        // m0 = 4, m1 = 0.5.  1 + 1.25 * 3.5 = 5.375;  6.6875 + 5.625 - 0.234375 = 12.078125;  17 + 4.375 = 21.375.
        ShapeCase{"fixed", of(TangentType::kFixed, 2.0f, 1.0f), of(TangentType::kFixed, 1.0f, 4.0f), 5.375, 12.078125,
                  21.375},
        // m = 0 everywhere.  1;  6.6875;  17.
        same("flat", TangentType::kFlat, 1.0, 6.6875, 17.0),
        // Holds the earlier key's value: 0 in the first segment, 2 in the second.
        same("step", TangentType::kStep, 0.0, 2.0, 2.0),
        // Takes the later key's value once the earlier key's time has passed: 2, then 32.
        same("stepNext", TangentType::kStepNext, 2.0, 32.0, 32.0),
        // Catmull-Rom: key 0 has only the chord 0.2, key 1 has 1.6, key 2 has 1.5.
        // 1 + 1.25 (0.2 - 1.6) = -0.75;  6.6875 + 2.25 - 0.703125 = 8.234375;  17 + 1.25 * 0.1 = 17.125.
        same("smooth", TangentType::kSmooth, -0.75, 8.234375, 17.125),
        // Half of Catmull-Rom: 0.1, 0.8, 0.75.
        // 1 + 1.25 (0.1 - 0.8) = 0.125;  6.6875 + 1.125 - 0.3515625 = 7.4609375;  17 + 1.25 * 0.05 = 17.0625.
        same("slow", TangentType::kSlow, 0.125, 7.4609375, 17.0625),
        // Twice Catmull-Rom: 0.4, 3.2, 3.
        // 1 + 1.25 (0.4 - 3.2) = -2.5;  6.6875 + 4.5 - 1.40625 = 9.78125;  17 + 1.25 * 0.2 = 17.25.
        same("fast", TangentType::kFast, -2.5, 9.78125, 17.25),
        // Catmull-Rom but key 2 is level with key 3, so it is flat: 0.2, 1.6, 0.
        // 1 + 1.25 (0.2 - 1.6) = -0.75;  6.6875 + 2.25 = 8.9375;  17 + 2 = 19.
        same("auto", TangentType::kAuto, -0.75, 8.9375, 19.0),
        // As auto with key 1 limited to 3 * min(0.2, 3) = 0.6: 0.2, 0.6, 0.
        // 1 + 1.25 (0.2 - 0.6) = 0.5;  6.6875 + 0.84375 = 7.53125;  17 + 0.75 = 17.75.
        same("clamped", TangentType::kClamped, 0.5, 7.53125, 17.75),
        // As clamped with the first key flat: 0, 0.6, 0.
        // 1 + 1.25 (0 - 0.6) = 0.25;  7.53125;  17.75.
        same("plateau", TangentType::kPlateau, 0.25, 7.53125, 17.75),
        // Key 1: equal spans, so the plain harmonic mean 2 * 0.2 * 3 / 3.2 = 0.375; the ends and key 2 are flat.
        // 1 + 1.25 (0 - 0.375) = 0.53125;  6.6875 + 1.40625 * 0.375 = 7.21484375;  17 + 1.25 * 0.375 = 17.46875.
        same("autoEase", TangentType::kAutoEase, 0.53125, 7.21484375, 17.46875),
        // Means of auto and auto-ease: (0.2 + 0) / 2 = 0.1, (1.6 + 0.375) / 2 = 0.9875, 0.
        // 1 + 1.25 (0.1 - 0.9875) = -0.109375;  6.6875 + 1.40625 * 0.9875 = 8.076171875;
        // 17 + 1.25 * 0.9875 = 18.234375.
        same("autoMix", TangentType::kAutoMix, -0.109375, 8.076171875, 18.234375),
        // v0 + (v1 - v0) (1 - cos(pi u)) / 2:  (1 - cos(pi / 2)) / 2 = 0.5, (1 - cos(pi / 4)) / 2 = 0.14644660940...
        // 2 * 0.5 = 1;  2 + 30 * 0.14644660940673 = 6.39339828220;  2 + 30 * 0.5 = 17.
        same("sine", TangentType::kSine, 1.0, 6.393398282201787, 17.0),
        // 2u^2 up to the middle: 2 / 16 = 0.125 at u = 1/4, 0.5 at u = 1/2.
        // 2 * 0.5 = 1;  2 + 30 * 0.125 = 5.75;  2 + 30 * 0.5 = 17.
        same("parabolic", TangentType::kParabolic, 1.0, 5.75, 17.0),
        // ln(1 + (e - 1) u):  ln(1.85914091423) = 0.62011450696 at u = 1/2, ln(1.42957045712) = 0.35737401951
        // at u = 1/4.  2 * 0.62011450696 = 1.24022901392;  2 + 30 * 0.35737401951 = 12.7212205853;
        // 2 + 30 * 0.62011450696 = 20.6034352087.
        same("log", TangentType::kLog, 1.240229013916555, 12.721220585263655, 20.603435208748326),
        // Out linear, in flat: m0 = chord (0.2, then 3), m1 = 0.
        // 1 + 1.25 * 0.2 = 1.25;  6.6875 + 1.40625 * 3 = 10.90625;  17 + 1.25 * 3 = 20.75.
        ShapeCase{"outLinearInFlat", of(TangentType::kFlat), of(TangentType::kLinear), 1.25, 10.90625, 20.75},
        // Out flat, in log: m1 = (e - 1) / e * chord = 0.63212055883 * 0.2 = 0.12642411177 into key 1 and
        // 0.63212055883 * 3 = 1.89636167648 into key 2.
        // 1 - 1.25 * 0.12642411177 = 0.84196986029;  6.6875 - 0.46875 * 1.89636167648 = 5.79858046415;
        // 17 - 1.25 * 1.89636167648 = 14.6295479044.
        ShapeCase{"outFlatInLog", of(TangentType::kLog), of(TangentType::kFlat), 0.8419698602928606, 5.79858046414734,
                  14.629547904392908},
        // A type value outside the list reads as global, that is linear.
        same("unknownValue", static_cast<TangentType>(99), 1.0, 9.5, 17.0)),
    [](const auto& info) { return std::string{info.param.name}; });

TEST(TangentShape, EveryTypePassesThroughItsKeysAndHoldsOutsideThem) {
    for (TangentType type : kAll) {
        const std::vector<Keyframe> keys = risingThenLevel(of(type, 1.0f, 1.0f), of(type, 1.0f, 1.0f));
        for (const Keyframe& key : keys)
            EXPECT_EQ(evaluateCurve(keys, key.time), key.value) << "type " << static_cast<int>(type);
        EXPECT_EQ(evaluateCurve(keys, -4.0), 0.0) << "type " << static_cast<int>(type);
        EXPECT_EQ(evaluateCurve(keys, 31.0), 32.0) << "type " << static_cast<int>(type);
    }
}

// Slopes at key 1 of the curve above: chord in 0.2, chord out 3, Catmull-Rom 1.6.
struct SlopeCase {
    const char* name;
    Tangent tangent;
    double in;
    double out;
};

class TangentSlope : public ::testing::TestWithParam<SlopeCase> {};

TEST_P(TangentSlope, AtARisingKey) {
    const SlopeCase& c = GetParam();
    const std::vector<Keyframe> keys = risingThenLevel(c.tangent, c.tangent);
    EXPECT_NEAR(tangentSlope(keys, 1, Side::kIn), c.in, 1e-12);
    EXPECT_NEAR(tangentSlope(keys, 1, Side::kOut), c.out, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    EveryType, TangentSlope,
    ::testing::Values(
        SlopeCase{"global", of(TangentType::kGlobal), 0.2, 3.0},
        // 1 / 2 on both sides: the tangent's own direction, not its side.
        SlopeCase{"fixed", of(TangentType::kFixed, 2.0f, 1.0f), 0.5, 0.5},
        SlopeCase{"fixedWithoutX", of(TangentType::kFixed, 0.0f, 1.0f), 0.0, 0.0},
        SlopeCase{"linear", of(TangentType::kLinear), 0.2, 3.0}, SlopeCase{"flat", of(TangentType::kFlat), 0.0, 0.0},
        SlopeCase{"step", of(TangentType::kStep), 0.0, 0.0},
        SlopeCase{"stepNext", of(TangentType::kStepNext), 0.0, 0.0},
        // 1.6 / 2 and 1.6 * 2.
        SlopeCase{"slow", of(TangentType::kSlow), 0.8, 0.8}, SlopeCase{"fast", of(TangentType::kFast), 3.2, 3.2},
        SlopeCase{"smooth", of(TangentType::kSmooth), 1.6, 1.6},
        // 3 * 0.2.
        SlopeCase{"clamped", of(TangentType::kClamped), 0.6, 0.6},
        SlopeCase{"plateau", of(TangentType::kPlateau), 0.6, 0.6}, SlopeCase{"auto", of(TangentType::kAuto), 1.6, 1.6},
        // 2 * 0.2 * 3 / (0.2 + 3) and (1.6 + 0.375) / 2.
        SlopeCase{"autoEase", of(TangentType::kAutoEase), 0.375, 0.375},
        SlopeCase{"autoMix", of(TangentType::kAutoMix), 0.9875, 0.9875},
        SlopeCase{"sine", of(TangentType::kSine), 0.0, 0.0},
        SlopeCase{"parabolic", of(TangentType::kParabolic), 0.0, 0.0},
        // (e - 1) / e * 0.2 = 0.12642411177 arriving, (e - 1) * 3 = 5.15484548538 leaving.
        SlopeCase{"log", of(TangentType::kLog), 0.12642411176571153, 5.154845485377136}),
    [](const auto& info) { return std::string{info.param.name}; });

std::vector<Keyframe> keysOf(std::vector<std::pair<double, double>> points, TangentType type) {
    std::vector<Keyframe> keys;
    for (const auto& [time, value] : points)
        keys.push_back(Keyframe{time, value, static_cast<int>(keys.size()), of(type), of(type), 1.0, false});
    return keys;
}

struct NeighbourhoodCase {
    const char* name;
    TangentType type;
    std::vector<std::pair<double, double>> points;
    double slopeAtKey1;
};

class SlopeNeighbourhood : public ::testing::TestWithParam<NeighbourhoodCase> {};

TEST_P(SlopeNeighbourhood, AtTheMiddleKey) {
    const NeighbourhoodCase& c = GetParam();
    EXPECT_NEAR(tangentSlope(keysOf(c.points, c.type), 1, Side::kOut), c.slopeAtKey1, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SlopeNeighbourhood,
    ::testing::Values(
        // Chords 1 and 2, Catmull-Rom 30 / 20 = 1.5, within 3 * 1: kept.
        NeighbourhoodCase{"clampedWithinLimit", TangentType::kClamped, {{0, 0}, {10, 10}, {20, 30}}, 1.5},
        // Chords -0.2 and -3: the limit -3 * 0.2 = -0.6 keeps the sign.
        NeighbourhoodCase{"clampedFalling", TangentType::kClamped, {{0, 0}, {10, -2}, {20, -32}}, -0.6},
        // Chords 1 and -1: a peak.
        NeighbourhoodCase{"clampedAtPeak", TangentType::kClamped, {{0, 0}, {10, 10}, {20, 0}}, 0.0},
        NeighbourhoodCase{"autoAtPeak", TangentType::kAuto, {{0, 0}, {10, 10}, {20, 0}}, 0.0},
        NeighbourhoodCase{"smoothAtPeak", TangentType::kSmooth, {{0, 0}, {10, 10}, {20, 0}}, 0.0},
        // Chords 1 over 10 frames and 1/3 over 30: weights w1 = 2 * 30 + 10 = 70, w2 = 30 + 2 * 10 = 50, so
        // (70 + 50) / (70 / 1 + 50 * 3) = 120 / 220 = 6 / 11 (the unweighted mean would be 0.5).
        NeighbourhoodCase{"autoEaseUnequalSpans", TangentType::kAutoEase, {{0, 0}, {10, 10}, {40, 20}}, 6.0 / 11.0},
        // Catmull-Rom over unequal spans: (20 - 0) / (40 - 0) = 0.5.
        NeighbourhoodCase{"smoothUnequalSpans", TangentType::kSmooth, {{0, 0}, {10, 10}, {40, 20}}, 0.5},
        // The next key shares key 1's time, a jump: key 1 counts as an end with the chord before it, 1.
        NeighbourhoodCase{"smoothBeforeJump", TangentType::kSmooth, {{0, 0}, {10, 10}, {10, 50}, {20, 50}}, 1.0},
        NeighbourhoodCase{"plateauBeforeJump", TangentType::kPlateau, {{0, 0}, {10, 10}, {10, 50}, {20, 50}}, 0.0}),
    [](const auto& info) { return std::string{info.param.name}; });

// Values that swing from a slow rise into a steep one and back: Catmull-Rom overshoots on both slow stretches.
std::vector<std::pair<double, double>> awkwardPoints() {
    return {{0, 0}, {10, 0.5}, {12, 20}, {30, 20.5}, {31, 0}, {50, 1}};
}

TEST(TangentShape, ClampedAndPlateauNeverLeaveTheRangeOfTheirKeys) {
    for (TangentType type : {TangentType::kClamped, TangentType::kPlateau, TangentType::kAutoEase}) {
        const std::vector<Keyframe> keys = keysOf(awkwardPoints(), type);
        for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
            const double low = std::min(keys[i].value, keys[i + 1].value);
            const double high = std::max(keys[i].value, keys[i + 1].value);
            for (int step = 0; step <= 100; ++step) {
                const double t = keys[i].time + (keys[i + 1].time - keys[i].time) * step / 100.0;
                const double v = evaluateCurve(keys, t);
                EXPECT_GE(v, low - 1e-12) << "type " << static_cast<int>(type) << " at " << t;
                EXPECT_LE(v, high + 1e-12) << "type " << static_cast<int>(type) << " at " << t;
            }
        }
    }
}

TEST(TangentShape, SmoothOvershootsWhereClampedDoesNot) {
    // Key 1 of the awkward values: Catmull-Rom (20 - 0) / 12 = 5/3 against a chord of 0.05 before it, so the
    // smooth segment from (0, 0) to (10, 0.5) dips: at u = 1/2, 0.25 + 10 (0.05 - 5/3) / 8 = -1.77083.
    const std::vector<Keyframe> keys = keysOf(awkwardPoints(), TangentType::kSmooth);
    EXPECT_NEAR(evaluateCurve(keys, 5.0), 0.25 + 10.0 * (0.05 - 5.0 / 3.0) / 8.0, 1e-12);
}

} // namespace
