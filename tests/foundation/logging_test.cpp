/*
 * Checks the logging channels by pointing the library's output and error streams at string streams
 * and reading back what lands there. The fixture gives each test a logging state without channels
 * and with empty captures, and puts the standard streams back afterwards. Most tests write through
 * log, whose streams turn buffered text into a record on flush, or through the spdlog logger that
 * get returns, which writes at once. The captured text then goes through records, which checks the
 * line pattern and splits it into fields for comparison. Order matters throughout: a channel keeps
 * the stream it was made with, so a redirect reaches it only after destroy and a new creation.
 */
#include "foundation/logging.h"

#include <gtest/gtest.h>
#include <spdlog/logger.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <iostream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Quorvel::Logging::getLevel;
using Quorvel::Logging::log;
using Quorvel::Logging::setLevel;

// The fields of one captured line. The tests compare logger, level and message; the time changes
// from run to run, so only its shape is checked, by the pattern in records.
struct Record {
    std::string time;
    std::string logger;
    std::string level;
    std::string message;
};

// Splits the captured text into records; a line that does not follow the pattern fails the test.
std::vector<Record> records(const std::string& text) {
    // Static, so the pattern is compiled once and not on each call. A line such as "[12:34:56.789]
    // [Scene] [info] hello 1" splits into "12:34:56.789", "Scene", "info" and "hello 1"; a channel
    // name with a digit or a space would not match.
    static const std::regex line(R"(\[(\d{2}:\d{2}:\d{2}\.\d{3})\] \[([A-Za-z]+)\] \[([a-z]+)\] (.*))");
    std::vector<Record> result;
    std::istringstream input(text);
    for (std::string current; std::getline(input, current);) {
        std::smatch match;
        if (!std::regex_match(current, match, line)) {
            // ADD_FAILURE marks the test as failed without returning, so the remaining lines are
            // still parsed. The fatal macros could not be used here, because they need a function
            // that returns void.
            ADD_FAILURE() << "not a record: '" << current << "'";
            continue;
        }
        // The matches point into current, which the next getline overwrites; converting them to
        // strings gives the record its own copies.
        result.push_back({match[1], match[2], match[3], match[4]});
    }
    return result;
}

class Logging : public ::testing::Test {
protected:
    void SetUp() override {
        // Channels left from earlier code would still write to their old stream, so they go before
        // the new streams are set.
        Quorvel::Logging::destroy();
        Quorvel::setLoggingOutStream(&out);
        Quorvel::setLoggingErrorStream(&err);
    }

    void TearDown() override {
        // The channels refer to the fixture's string streams, so they are dropped before those
        // members die. Null then selects std::cout and std::cerr again.
        Quorvel::Logging::destroy();
        Quorvel::setLoggingOutStream(nullptr);
        Quorvel::setLoggingErrorStream(nullptr);
        // setLevel without a channel also changes spdlog's global level, which would otherwise
        // carry over into the next test.
        spdlog::set_level(spdlog::level::info);
    }

    std::ostringstream out;
    std::ostringstream err;
};

// Values 13 and 999 lie past the last named channel and must fall back to the "Quorvel" name
// instead of failing.
TEST_F(Logging, EveryChannelWritesItsNameInTheLinePattern) {
    const std::vector<std::pair<std::uint16_t, std::string>> cases{
        {0, "Quorvel"},       {1, "Scene"},    {2, "Solver"},     {3, "Marker"},
        {4, "Evaluation"},    {5, "DG"},       {6, "Properties"}, {7, "ManipulatorSystem"},
        {8, "PhysicsSystem"}, {9, "Host"},     {10, "Python"},    {11, "Anim"},
        {12, "Renderer"},     {13, "Quorvel"}, {999, "Quorvel"},
    };
    ASSERT_EQ(Quorvel::Logging::init(), kSuccess);
    for (const auto& [value, name] : cases) {
        SCOPED_TRACE(value);
        out.str("");
        log(QvLoggingLevel::kInfo, static_cast<QvLoggingName>(value)) << "hello " << value << std::endl;
        const auto lines = records(out.str());
        // Fatal on purpose: lines[0] below may only be read when a record exists.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].logger, name);
        EXPECT_EQ(lines[0].level, "info");
        EXPECT_EQ(lines[0].message, "hello " + std::to_string(value));
    }
}

// A flush drops one trailing newline from the text, and the record adds its own. So "a" gives
// "a\n", "a\n\n" gives "a\n\n", and an empty text still makes a record with an empty message.
TEST_F(Logging, EachFlushMakesExactlyOneRecord) {
    const struct {
        const char* written;
        bool flush;
        const char* captured;
    } cases[]{
        {"a", true, "] a\n"},   {"a\n\n", true, "] a\n\n"},
        {"", true, "] \n"},     {"first\nsecond", true, "] first\nsecond\n"},
        {"waiting", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        // Each case starts with a new Scene channel and an empty capture. Nothing calls init here;
        // log makes the missing channel itself.
        Quorvel::Logging::destroy();
        out.str("");
        auto& stream = log(QvLoggingLevel::kInfo, QvLoggingName::kScene);
        stream << c.written;
        if (c.flush)
            stream.flush();
        const std::string text = out.str();
        // The empty expectation needs its own branch, since ends_with("") is true for whatever
        // text was captured.
        if (*c.captured == '\0') {
            EXPECT_EQ(text, "");
        } else {
            EXPECT_TRUE(text.ends_with(c.captured)) << text;
            EXPECT_TRUE(text.starts_with("[")) << text;
        }
    }
}

TEST_F(Logging, UnflushedTextWaitsForTheNextFlush) {
    auto& stream = log(QvLoggingLevel::kWarning, QvLoggingName::kSolver);
    stream << "part one, ";
    EXPECT_EQ(out.str(), "");
    stream << "part two" << std::endl;
    const auto lines = records(out.str());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].message, "part one, part two");
    EXPECT_EQ(lines[0].level, "warning");
}

// Levels 6 and 42 have no record level of their own, so their streams write as "info".
TEST_F(Logging, StreamLevelsNameTheirRecordsAndOutOfRangeLevelsUseInfo) {
    const struct {
        std::uint16_t level;
        const char* name;
    } cases[]{
        {0, "trace"}, {1, "debug"},    {2, "info"}, {3, "warning"},
        {4, "error"}, {5, "critical"}, {6, "info"}, {42, "info"},
    };
    // setLevel fails on a channel that does not exist, so create comes first. Without the trace
    // level, the default of info would swallow the trace and debug cases.
    ASSERT_EQ(Quorvel::Logging::create(QvLoggingName::kMarker), kSuccess);
    ASSERT_EQ(setLevel(QvLoggingLevel::kTrace, QvLoggingName::kMarker), kSuccess);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        out.str("");
        log(static_cast<QvLoggingLevel>(c.level), QvLoggingName::kMarker) << "x" << std::endl;
        const auto lines = records(out.str());
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, c.name);
    }
    // Comparing addresses shows that kOff shares the info stream itself and not merely its level
    // name.
    EXPECT_EQ(&log(QvLoggingLevel::kOff, QvLoggingName::kMarker), &log(QvLoggingLevel::kInfo, QvLoggingName::kMarker));
}

TEST_F(Logging, ChannelLevelFiltersRecords) {
    const struct {
        QvLoggingLevel channel;
        QvLoggingLevel record;
        bool written;
    } cases[]{
        {QvLoggingLevel::kWarning, QvLoggingLevel::kInfo, false},
        {QvLoggingLevel::kWarning, QvLoggingLevel::kWarning, true},
        {QvLoggingLevel::kWarning, QvLoggingLevel::kCritical, true},
        {QvLoggingLevel::kInfo, QvLoggingLevel::kDebug, false},
        {QvLoggingLevel::kOff, QvLoggingLevel::kCritical, false},
        {static_cast<QvLoggingLevel>(9), QvLoggingLevel::kCritical, false},
    };
    for (const auto& c : cases) {
        // Packs both levels into one number for the failure message: channel level 9 with record
        // level 5 shows as 95.
        SCOPED_TRACE(static_cast<int>(c.channel) * 10 + static_cast<int>(c.record));
        out.str("");
        // Called for its side effect: the first pass makes the channel so that setLevel finds it,
        // and later passes reuse it with a new level.
        Quorvel::Logging::get(QvLoggingName::kScene);
        ASSERT_EQ(setLevel(c.channel, QvLoggingName::kScene), kSuccess);
        log(c.record, QvLoggingName::kScene) << "r" << std::endl;
        EXPECT_EQ(records(out.str()).size(), c.written ? 1u : 0u);
    }
}

TEST_F(Logging, LevelsAboveOffReadBackAsOff) {
    Quorvel::Logging::init();
    EXPECT_EQ(getLevel(QvLoggingName::kScene), QvLoggingLevel::kInfo);
    ASSERT_EQ(setLevel(static_cast<QvLoggingLevel>(9), QvLoggingName::kScene), kSuccess);
    EXPECT_EQ(getLevel(QvLoggingName::kScene), QvLoggingLevel::kOff);

    // Without a channel argument the level goes to the existing channels, here 0 to 12 after init,
    // and to spdlog's global level.
    ASSERT_EQ(setLevel(QvLoggingLevel::kError), kSuccess);
    for (std::uint16_t value = 0; value <= 12; ++value)
        EXPECT_EQ(getLevel(static_cast<QvLoggingName>(value)), QvLoggingLevel::kError) << value;
    EXPECT_EQ(spdlog::get_level(), spdlog::level::err);
}

// The two calls report a missing channel differently: setLevel has a status to return, while
// getLevel returns a level and therefore throws.
TEST_F(Logging, MissingChannelsFailOrThrowUntilMade) {
    EXPECT_EQ(setLevel(QvLoggingLevel::kError, QvLoggingName::kHost), kFailure);
    EXPECT_THROW(getLevel(QvLoggingName::kHost), std::out_of_range);
    ASSERT_EQ(Quorvel::Logging::create(QvLoggingName::kHost), kSuccess);
    ASSERT_EQ(setLevel(QvLoggingLevel::kError, QvLoggingName::kHost), kSuccess);

    // A second create must leave the existing channel alone. Had it been replaced, its level would
    // read info again and not error.
    EXPECT_EQ(Quorvel::Logging::create(QvLoggingName::kHost), kFailure);
    EXPECT_EQ(getLevel(QvLoggingName::kHost), QvLoggingLevel::kError);
}

TEST_F(Logging, GetMakesTheChannelOnFirstUseAndAfterDestroy) {
    spdlog::logger* logger = Quorvel::Logging::get(QvLoggingName::kPython);
    ASSERT_NE(logger, nullptr);
    EXPECT_EQ(Quorvel::Logging::get(QvLoggingName::kPython), logger);
    // Writing through the logger bypasses the buffered streams, so the record is there without a
    // flush.
    logger->warn("value {} of {}", 3, "x");
    auto lines = records(out.str());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].logger, "Python");
    EXPECT_EQ(lines[0].message, "value 3 of x");

    Quorvel::Logging::destroy();
    EXPECT_THROW(getLevel(QvLoggingName::kPython), std::out_of_range);
    ASSERT_NE(Quorvel::Logging::get(QvLoggingName::kPython), nullptr);
    // The default level shows that get built a new channel after destroy.
    EXPECT_EQ(getLevel(QvLoggingName::kPython), QvLoggingLevel::kInfo);
}

TEST_F(Logging, RedirectMovesTheDefaultLoggerAndLaterChannelsOnly) {
    std::ostringstream moved;
    Quorvel::Logging::init();
    Quorvel::setLoggingOutStream(&moved);
    EXPECT_EQ(&Quorvel::getLoggingOutStream(), &moved);
    EXPECT_EQ(&Quorvel::_QvPrint(), &moved);

    // The Scene channel was made by init before the redirect, so it still writes to out, while
    // spdlog's default logger has already moved.
    log(QvLoggingLevel::kInfo, QvLoggingName::kScene) << "old channel" << std::endl;
    spdlog::info("default logger");
    EXPECT_NE(out.str().find("[Scene] [info] old channel"), std::string::npos);
    EXPECT_EQ(out.str().find("default logger"), std::string::npos);
    EXPECT_NE(moved.str().find("[Quorvel] [info] default logger"), std::string::npos);

    Quorvel::Logging::destroy();
    log(QvLoggingLevel::kInfo, QvLoggingName::kScene) << "new channel" << std::endl;
    EXPECT_NE(moved.str().find("[Scene] [info] new channel"), std::string::npos);
    EXPECT_EQ(out.str().find("new channel"), std::string::npos);

    Quorvel::setLoggingOutStream(nullptr);
    EXPECT_EQ(&Quorvel::getLoggingOutStream(), &std::cout);
    EXPECT_EQ(&Quorvel::_QvPrint(), &std::cout);
}

TEST_F(Logging, WarningStreamFollowsTheErrorStream) {
    EXPECT_EQ(&Quorvel::_QvWarning(), &err);
    // This is the error stream itself and no channel, so the text arrives without time, name or
    // level.
    Quorvel::_QvWarning() << "careful\n";
    EXPECT_EQ(err.str(), "careful\n");
    EXPECT_EQ(out.str(), "");

    Quorvel::setLoggingErrorStream(nullptr);
    EXPECT_EQ(&Quorvel::getLoggingErrorStream(), &std::cerr);
    EXPECT_EQ(&Quorvel::_QvWarning(), &std::cerr);
}

TEST_F(Logging, DebugTextIsDiscardedWithoutFailing) {
    std::ostream& debug = Quorvel::_QvDebug();
    // The long string would expose a sink with limited room, as its stream would then no longer be
    // good.
    debug << "ignored " << 42 << std::string(10000, 'x') << std::endl;
    EXPECT_TRUE(debug.good());
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "");
}

TEST_F(Logging, ConcurrentChannelsKeepTheirLinesWhole) {
    constexpr int kThreads = 4;
    constexpr int kRecords = 500;
    const QvLoggingName names[kThreads]{QvLoggingName::kScene, QvLoggingName::kSolver, QvLoggingName::kRenderer,
                                        QvLoggingName::kPhysicsSystem};
    // Makes the channels up front, so the threads only look them up.
    Quorvel::Logging::init();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop changes it while threads run; the references
        // stay valid because the threads are joined before the test ends.
        threads.emplace_back([&, t] {
            spdlog::logger* logger = Quorvel::Logging::get(names[t]);
            for (int i = 0; i < kRecords; ++i)
                logger->info("record {} of thread {}", i, t);
        });
    }
    // The capture may be read only once no thread writes to it any more.
    for (auto& thread : threads)
        thread.join();

    const auto lines = records(out.str());
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kRecords));
    // Holds the next record number expected from each thread. Threads may interleave freely, but
    // the records of one thread must arrive as 0, 1, 2 and so on.
    std::vector<int> next(kThreads, 0);
    for (const auto& line : lines) {
        int record = -1;
        int thread = -1;
        // Both numbers must be parsed before thread is used as an index, since it starts at -1.
        ASSERT_EQ(std::sscanf(line.message.c_str(), "record %d of thread %d", &record, &thread), 2) << line.message;
        ASSERT_EQ(line.logger, Quorvel::Logging::loggerName(names[thread]));
        EXPECT_EQ(record, next[static_cast<std::size_t>(thread)]++);
    }
}

} // namespace
