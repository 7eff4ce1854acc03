/*
 * Exercises keyed animation data from single component curves up to whole clips. A channel makes a
 * component's curve on first access through curve(), and evaluation, tweening and removal are then
 * checked against which curves exist. The same pattern repeats one level up, where a target makes
 * channels by name and a clip holds targets by entity. Lookups with find must create nothing, so
 * the tests check that the containers are still empty afterwards.
 */
#include "scene/curves/clip_animation.h"
#include "scene/curves/clip_channel.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Quorvel::Curves::Tangent;
using Quorvel::Curves::TangentType;
using Quorvel::Math::Vector3d;

constexpr Tangent kLinear{TangentType::kLinear, 0.0f, 0.0f};
constexpr Tangent kStep{TangentType::kStep, 0.0f, 0.0f};

// The in-tangent is linear for every key made here. Tests vary the out-tangent alone, because that
// is what makes the segment after a key step.
void keyLinear(QvCurve& curve, double time, double value, Tangent out = kLinear) {
    curve.setKeyframe(time, value, kLinear, out);
}

TEST(QvClipChannel, EvaluatesAComponentAndThrowsForOneWithoutACurve) {
    QvClipChannel channel;
    keyLinear(channel.curve(1), 0.0, 0.0);
    keyLinear(channel.curve(1), 10.0, 20.0);
    // A quarter of the way from 0 to 20: 20 * 2.5 / 10 = 5.
    EXPECT_DOUBLE_EQ(channel.evaluate(2.5, 1), 5.0);
    // Component 0 was never accessed, so it has no curve and evaluating it directly throws,
    // whereas evaluateVector puts a zero in such a place.
    EXPECT_THROW(channel.evaluate(2.5, 0), std::out_of_range);
}

TEST(QvClipChannel, VectorTakesComponentsZeroToTwoAndZeroWhereMissing) {
    QvClipChannel channel;
    keyLinear(channel.curve(0), 0.0, 1.0);
    keyLinear(channel.curve(2), 0.0, 3.0);
    // Component 3 lies beyond the three that a vector takes, so its 9 must not appear in the
    // result.
    keyLinear(channel.curve(3), 0.0, 9.0);
    EXPECT_EQ(channel.evaluateVector(4.0), Vector3d(1.0, 0.0, 3.0));
}

TEST(QvClipChannel, RemoveCurveFailsWithoutACurve) {
    QvClipChannel channel;
    // Access alone creates the curve, so the removal below succeeds although no key was ever set.
    channel.curve(4);
    EXPECT_EQ(channel.removeCurve(5), kFailure);
    EXPECT_EQ(channel.removeCurve(4), kSuccess);
    EXPECT_TRUE(channel.curves().empty());
}

TEST(QvClipChannel, FindingACurveCreatesNothing) {
    QvClipChannel channel;
    const QvClipChannel& reader = channel;
    EXPECT_EQ(reader.findCurve(2), nullptr);
    EXPECT_EQ(channel.findCurve(2), nullptr);
    EXPECT_TRUE(channel.curves().empty());
    QvCurve& created = channel.curve(2);
    EXPECT_EQ(channel.findCurve(2), &created);
}

struct TweenCase {
    const char* name;
    double time;
    bool tweens;
};

class ChannelTweens : public ::testing::TestWithParam<TweenCase> {};

// The lowest component decides: component 2 is keyed at 0 and 10, component 5 at 0 and 100.
TEST_P(ChannelTweens, ByTheFirstCurve) {
    QvClipChannel channel;
    // Component 5 is keyed first so that creation order cannot pass for component order. At time
    // 50 curve 5 is between its keys but curve 2 has ended, and the expected answer is false.
    keyLinear(channel.curve(5), 0.0, 0.0);
    keyLinear(channel.curve(5), 100.0, 1.0);
    keyLinear(channel.curve(2), 0.0, 0.0);
    keyLinear(channel.curve(2), 10.0, 1.0);
    EXPECT_EQ(channel.tweens(GetParam().time), GetParam().tweens);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChannelTweens,
                         ::testing::Values(TweenCase{"inside", 5.0, true}, TweenCase{"atStartKey", 0.0, false},
                                           TweenCase{"atEndKey", 10.0, false}, TweenCase{"beforeFirst", -1.0, false},
                                           TweenCase{"insideOnlyTheLaterCurve", 50.0, false}),
                         [](const auto& info) { return std::string{info.param.name}; });

TEST(QvClipChannel, TweensRoundsKeyTimesAndStopsAtSteps) {
    QvClipChannel channel;
    // A channel without curves has nothing to tween.
    EXPECT_FALSE(channel.tweens(1.0));
    keyLinear(channel.curve(0), 0.4, 0.0);
    keyLinear(channel.curve(0), 2.4, 1.0, kStep);
    keyLinear(channel.curve(0), 4.0, 2.0);
    // Keys report frames 0 and 2: 2.2 lies after frame 2 although the key itself is at 2.4.
    EXPECT_TRUE(channel.tweens(1.9));
    // With unrounded times 2.2 would still lie in the linear segment from 0.4 to 2.4 and the
    // answer would be true.
    EXPECT_FALSE(channel.tweens(2.2));
    EXPECT_FALSE(channel.tweens(3.0)) << "the key at 2.4 steps";
}

TEST(QvClipTarget, ChannelsByName) {
    QvClipTarget target;
    const QvClipTarget& reader = target;
    EXPECT_EQ(reader.findChannel("inputMatrix"), nullptr);
    EXPECT_TRUE(target.getChannels().empty());
    QvClipChannel& created = target.channel("inputMatrix");
    // Asking again for the same name must return the existing channel and not replace it.
    EXPECT_EQ(&target.channel("inputMatrix"), &created);
    EXPECT_EQ(target.findChannel("inputMatrix"), &created);
    target.channel("mass");

    std::vector<std::string> names;
    for (const auto& [name, channel] : target.getChannels())
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"inputMatrix", "mass"}));

    EXPECT_EQ(target.removeChannel("missing"), kFailure);
    EXPECT_EQ(target.removeChannel("mass"), kSuccess);
    EXPECT_EQ(target.getChannels().size(), 1u);
}

TEST(QvClipAnimation, TouchStampsConsecutiveValuesAcrossClips) {
    QvClipAnimation a;
    QvClipAnimation b;
    a.touch();
    b.touch();
    EXPECT_GT(a.version, 0u);
    // The stamps come from one sequence shared by both clips, so b continues after a. The values
    // are compared with each other because earlier stamps in the same process would shift absolute
    // numbers.
    EXPECT_EQ(b.version, a.version + 1);
    a.touch();
    EXPECT_EQ(a.version, b.version + 1);
}

TEST(QvClipAnimation, RemoveTargetFailsForAnEntityThatIsNoTarget) {
    QvClipAnimation clip;
    // Indexing adds the target for entity 3, so the clip holds exactly one target when removal of
    // entity 4 is tried.
    clip.targets[QvEntity{3}].channel("mass");
    EXPECT_EQ(clip.removeTarget(QvEntity{4}), kFailure);
    EXPECT_EQ(clip.targets.size(), 1u);
    EXPECT_EQ(clip.removeTarget(QvEntity{3}), kSuccess);
    EXPECT_TRUE(clip.targets.empty());
}

} // namespace
