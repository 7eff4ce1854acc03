// Stage times charge each interval between boundaries to the stage that ended it, so the stages of a pass add up to
// exactly the pass from its beginning to its finish, and count nothing between passes.
#include "foundation/stage_times.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using Times = Quorvel::StageTimes<3>;

std::int64_t sum(const Times& times) {
    std::int64_t total = 0;
    for (const std::int64_t stage : times.nanoseconds)
        total += stage;
    return total;
}

} // namespace

TEST(StageTimes, AStageRunSeveralTimesInAPassAddsUpAndThePassIsItsStagesSum) {
    Times times;
    times.begin();
    const std::int64_t begun = times.last;
    times.end(0);
    times.end(2);
    times.end(2);
    times.finish(1);
    EXPECT_EQ(times.runs[0], 1u);
    EXPECT_EQ(times.runs[1], 1u);
    EXPECT_EQ(times.runs[2], 2u);
    EXPECT_EQ(times.passes, 1u);
    // Every nanosecond from the beginning to the finish lies in exactly one stage.
    EXPECT_EQ(sum(times), times.last - begun);
    EXPECT_DOUBLE_EQ(times.totalSeconds(), double(sum(times)) * 1e-9);
}

TEST(StageTimes, BoundariesBetweenPassesChargeNothingAndANewPassCountsOn) {
    Times times;
    times.end(0);
    EXPECT_EQ(times.runs[0], 0u) << "before any pass";
    times.begin();
    times.finish(0);
    const Times finished = times;
    times.end(1);
    times.finish(2);
    EXPECT_EQ(times.runs, finished.runs);
    EXPECT_EQ(times.nanoseconds, finished.nanoseconds);
    EXPECT_FALSE(times.open);

    times.begin();
    const std::int64_t begun = times.last;
    times.finish(2);
    EXPECT_EQ(times.passes, 2u);
    EXPECT_EQ(times.runs[0], 1u);
    EXPECT_EQ(times.runs[2], 1u);
    EXPECT_EQ(sum(times) - sum(finished), times.last - begun);
}
