// The stand-in record, with the core never started: each stand-in's first call logs one warning naming its part
// and itself, every call is counted under its name and in the total, and calls from many threads are all counted
// with still one warning.
#include "foundation/stand_ins.h"

#include "qvtest/log_capture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace {

using Quorvel::StandIns::calls;
using Quorvel::StandIns::reached;

TEST(StandIns, EachStandInWarnsOnItsFirstCallAndCountsEveryCall) {
    const struct {
        const char* part;
        const char* name;
        std::uint64_t times;
    } cases[]{
        {"test part", "Test::once", 1},
        {"test part", "Test::thrice", 3},
        {"other part", "Test::Other::twice", 2},
    };
    QvTest::LogCapture log;
    const std::uint64_t before = calls("");
    std::uint64_t made = 0;
    for (const auto& c : cases) {
        for (std::uint64_t call = 0; call < c.times; ++call)
            reached(c.part, c.name);
        made += c.times;
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(calls(c.name), c.times);
        const std::string warning = "[Quorvel] [warning] Not built yet: " + std::string(c.part) + " (" + c.name + ")";
        EXPECT_EQ(log.count(warning), 1u) << log.lines.str();
    }
    EXPECT_EQ(log.count("Not built yet"), std::size(cases));
    EXPECT_EQ(calls("") - before, made);
    EXPECT_EQ(calls("Test::neverReached"), 0u);
    // A name is counted whole: its prefix is another name.
    EXPECT_EQ(calls("Test::"), 0u);
}

TEST(StandIns, CallsFromManyThreadsAreAllCountedAndWarnedOnce) {
    constexpr int kThreads = 8;
    constexpr int kCallsEach = 2000;
    QvTest::LogCapture log;
    std::vector<std::thread> threads;
    for (int thread = 0; thread < kThreads; ++thread)
        threads.emplace_back([] {
            for (int call = 0; call < kCallsEach; ++call)
                reached("threaded part", "Test::threaded");
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(calls("Test::threaded"), static_cast<std::uint64_t>(kThreads * kCallsEach));
    EXPECT_EQ(log.count("Not built yet: threaded part (Test::threaded)"), 1u);
}

TEST(StandIns, AChannelSetAboveWarningsSilencesTheWarningButNotTheCount) {
    QvTest::LogCapture log(QvLoggingLevel::kError);
    reached("quiet part", "Test::quiet");
    EXPECT_EQ(calls("Test::quiet"), 1u);
    EXPECT_EQ(log.count("Not built yet"), 0u);
}

} // namespace
