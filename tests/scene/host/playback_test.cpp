// Playback state through the default host: the range clamping rule, absolute and relative frames, time from the
// rate, and the refusal of rates that would make time infinite or NaN.
#include "foundation/context_records.h"
#include "foundation/registry/globals.h"
#include "scene/host/host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace Quorvel;

namespace {

// A fresh state record is put in place for each test, which also restores it after the test that
// erases it.
class Playback : public ::testing::Test {
protected:
    void SetUp() override { QvGlobals->ctx().insert_or_assign<QvApplicationStateComponent>(); }
    QvApplicationStateComponent& state() { return QvGlobals->ctx().get<QvApplicationStateComponent>(); }

    Host::DefaultHostInterface host;
};

struct RangeCase {
    std::vector<int> given;  // minFrame, maxFrame, startFrame, endFrame
    std::vector<int> stored; // the same order
};

// Out-of-order values are adjusted and still reported as success. For {0, 0, 20, 25} the end rises
// to 20 + 10 = 30, the minimum to the start, 20, and the maximum to 21. For {200, 300, 0, 100} the
// minimum drops to 99, leaving room for a maximum of 100. Only start and end need ten frames
// between them; minimum and maximum need one.
TEST_F(Playback, RangesAreClampedSoThatStartMinMaxEndAreOrderedAndAtLeastTenApart) {
    const RangeCase cases[] = {
        {{5, 500, 0, 100}, {5, 100, 0, 100}},
        {{0, 0, 20, 25}, {20, 21, 20, 30}},
        {{50, 10, 0, 100}, {50, 51, 0, 100}},
        {{-5, 50, 0, 100}, {0, 50, 0, 100}},
        {{200, 300, 0, 100}, {99, 100, 0, 100}},
        {{10, 20, 10, 20}, {10, 20, 10, 20}},
        {{-100, -50, -120, -10}, {-100, -50, -120, -10}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(host.setPlaybackRange(c.given[0], c.given[1], c.given[2], c.given[3]), kSuccess);
        EXPECT_EQ(host.getPlaybackRange(), c.stored)
            << c.given[0] << " " << c.given[1] << " " << c.given[2] << " " << c.given[3];
        EXPECT_EQ(state().minFrame, c.stored[0]);
        EXPECT_EQ(state().endFrame, c.stored[3]);
    }
}

// Frame 500 lies outside the new range but is not pulled into it.
TEST_F(Playback, ARangeLeavesTheCurrentFrameWhereItWas) {
    host.setAbsoluteFrame(500);
    host.setPlaybackRange(0, 50, 0, 60);
    EXPECT_EQ(host.getAbsoluteFrame(), 500);
}

TEST_F(Playback, AStartFrameTooCloseToTheIntegerLimitOrAfterTheEndIsRefusedAndChangesNothing) {
    const std::vector<int> before = host.getPlaybackRange();
    const int max = std::numeric_limits<int>::max();
    // The end must be able to lie ten frames after the start, and max - 5 + 10 does not fit in an
    // int.
    EXPECT_EQ(host.setPlaybackRange(max, max, max - 5, max), kFailure);
    EXPECT_EQ(host.getPlaybackRange(), before);
    // Start and end swapped: refused, not made [50, 60, 50, 60].
    EXPECT_EQ(host.setPlaybackRange(0, 100, 50, 10), kFailure);
    EXPECT_EQ(host.getPlaybackRange(), before);
    // The last start that is accepted: max - 10 + 10 is exactly max.
    EXPECT_EQ(host.setPlaybackRange(max - 10, max, max - 10, max), kSuccess);
    EXPECT_EQ(host.getPlaybackRange(), (std::vector<int>{max - 10, max, max - 10, max}));
}

struct RelativeCase {
    int relative;
    int absolute;
};

// Negative values count back with -1 as maxFrame itself, so -11 gives 100 - 11 + 1 = 90. Results
// are not clamped: 200 gives 210, past both the maximum and the end.
TEST_F(Playback, RelativeFramesCountFromMinFrameAndNegativeOnesBackFromMaxFrame) {
    host.setPlaybackRange(10, 100, 0, 200);
    const RelativeCase cases[] = {{0, 10}, {5, 15}, {-1, 100}, {-11, 90}, {200, 210}};
    for (const auto& c : cases) {
        host.setRelativeFrame(c.relative);
        EXPECT_EQ(host.getAbsoluteFrame(), c.absolute) << c.relative;
        EXPECT_EQ(state().currentFrame, c.absolute);
    }
    host.setRelativeFrame(0);
    EXPECT_EQ(host.getRelativeFrame(), 0);
    host.setAbsoluteFrame(3);
    // The getter simply subtracts minFrame, 3 - 10 = -7. Feeding that back does not return to
    // frame 3, because the setter would read -7 as 100 - 7 + 1 = 94.
    EXPECT_EQ(host.getRelativeFrame(), -7);
}

TEST_F(Playback, FrameArithmeticSaturatesInsteadOfOverflowing) {
    // Written straight into the record to reach the extreme: the largest int minus the smallest
    // does not fit in an int, so the getter must stop at the largest.
    state().minFrame = std::numeric_limits<int>::min();
    host.setAbsoluteFrame(std::numeric_limits<int>::max());
    EXPECT_EQ(host.getRelativeFrame(), std::numeric_limits<int>::max());
    state().minFrame = 10;
    host.setRelativeFrame(std::numeric_limits<int>::max());
    EXPECT_EQ(host.getAbsoluteFrame(), std::numeric_limits<int>::max());
}

// The stored time is computed when the frame is set, 48 / 24 = 2.0, whereas getAbsoluteTime
// divides anew: after the rate change it gives 48 / 30 = 1.6. Negative frames give negative times,
// -15 / 30 = -0.5.
TEST_F(Playback, TheCurrentTimeIsTheFrameOverTheRate) {
    ASSERT_EQ(host.setPlaybackRate(24), kSuccess);
    host.setAbsoluteFrame(48);
    EXPECT_EQ(state().currentTime, 2.0);
    EXPECT_EQ(host.getAbsoluteTime(), 2.0);

    // A new rate changes the computed time at once but recomputes nothing stored.
    ASSERT_EQ(host.setPlaybackRate(30), kSuccess);
    EXPECT_EQ(host.getPlaybackRate(), 30);
    EXPECT_EQ(state().currentTime, 2.0);
    EXPECT_DOUBLE_EQ(host.getAbsoluteTime(), 1.6);

    host.setAbsoluteFrame(-15);
    EXPECT_DOUBLE_EQ(state().currentTime, -0.5);
}

TEST_F(Playback, RatesThatAreNotAboveZeroAreRefusedAndKeepTheOldRate) {
    ASSERT_EQ(host.setPlaybackRate(25), kSuccess);
    for (const int rate : {0, -1, -24, std::numeric_limits<int>::min()}) {
        EXPECT_EQ(host.setPlaybackRate(rate), kFailure) << rate;
        EXPECT_EQ(host.getPlaybackRate(), 25);
    }
}

TEST_F(Playback, AnUnusableRateInTheRecordNeverPutsInfinityOrNanIntoTheTime) {
    const double unusable[] = {0.0, -24.0, std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity()};
    for (const double rate : unusable) {
        // A usable rate first stores 12 / 24 = 0.5. Under the unusable rate the frame still moves
        // to 48, but the time keeps that last good value.
        state().playbackRate = 24.0;
        host.setAbsoluteFrame(12);
        state().playbackRate = rate;
        host.setAbsoluteFrame(48);
        EXPECT_EQ(host.getAbsoluteFrame(), 48) << rate;
        EXPECT_EQ(state().currentTime, 0.5) << rate;
        EXPECT_TRUE(std::isfinite(host.getAbsoluteTime())) << rate;
    }
}

TEST_F(Playback, WithoutTheApplicationStateNothingIsStoredOrRead) {
    QvGlobals->ctx().erase<QvApplicationStateComponent>();
    EXPECT_EQ(host.setPlaybackRate(24), kFailure);
    EXPECT_EQ(host.setPlaybackRange(0, 10, 0, 10), kFailure);
    // Setting a frame without the record must not create one, so the getters that follow fall back
    // to zero.
    host.setAbsoluteFrame(5);
    EXPECT_EQ(host.getAbsoluteFrame(), 0);
    EXPECT_EQ(host.getAbsoluteTime(), 0.0);
}

} // namespace
