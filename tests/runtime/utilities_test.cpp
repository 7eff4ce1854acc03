/*
 * Checks small helpers that work without a started core: a stopwatch, a set of wrapping change
 * counters, the up-axis query and a scoped guard for the notification flag. The stopwatch and
 * counter tests use local objects only. The axis and guard tests share the context of the global
 * registry, where they place a record, call the helper and read the result back. Their fixture
 * erases those records after each test, so each one starts without them and can also check the
 * case of an absent record.
 */
#include "foundation/context_records.h"
#include "foundation/notifications.h"
#include "foundation/stopwatch.h"
#include "foundation/ui_invalidation.h"
#include "foundation/up_axis.h"
#include "foundation/registry/globals.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <optional>
#include <thread>

namespace {

TEST(Stopwatch, ReadingsAreNeverNegativeAndGrowAcrossUnits) {
    Quorvel::Stopwatch watch;
    for (int round = 0; round < 2; ++round) {
        // The order of the three reads matters. Time moves on between them, so each later reading
        // covers at least the span of the one before: 0.002 s read first is 2 ms, and the
        // millisecond reading that follows can't be smaller. Reversed, the comparisons would fail.
        const double seconds = watch.s();
        const double milliseconds = watch.ms();
        const double microseconds = watch.microseconds();
        EXPECT_GE(seconds, 0.0);
        EXPECT_LE(seconds * 1e3, milliseconds);
        EXPECT_LE(milliseconds * 1e3, microseconds);
        watch.restart();
    }
    EXPECT_EQ(Quorvel::Stopwatch::period(), 1e-9);
}

// The difference of two restart values counts nanoseconds. The sleep lasts at least 2 ms, which
// makes 2'000'000 the lower bound; there is no upper bound, since a sleep may run long.
TEST(Stopwatch, RestartMovesTheStartForward) {
    Quorvel::Stopwatch watch;
    const auto first = watch.restart();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_GE(watch.ms(), 2.0);
    const auto second = watch.restart();
    EXPECT_GE(second - first, 2'000'000);
    EXPECT_LT(watch.ms(), watch.microseconds());
}

TEST(UiInvalidation, BumpRaisesOnlyItsOwnCounter) {
    for (std::uint8_t change = 0; change < QvUiInvalidation::kChanges; ++change) {
        SCOPED_TRACE(static_cast<int>(change));
        // A fresh set for each change, so counts from an earlier round can't hide a bump that
        // reached the wrong counter.
        QvUiInvalidation counters;
        counters.bump(static_cast<QvUiChange>(change));
        counters.bump(static_cast<QvUiChange>(change));
        for (std::uint8_t other = 0; other < QvUiInvalidation::kChanges; ++other)
            EXPECT_EQ(counters.get(static_cast<QvUiChange>(other)), other == change ? 2u : 0u);
    }
}

TEST(UiInvalidation, ValuesOutsideTheEnumerationAreIgnored) {
    QvUiInvalidation counters;
    // Filling with 7 tells two results apart: get answers 0 for an unknown value although no
    // stored counter is 0, and a stray write would show as something other than 7.
    counters.counters.fill(7);
    for (std::uint8_t value : {9, 10, 255}) {
        counters.bump(static_cast<QvUiChange>(value));
        EXPECT_EQ(counters.get(static_cast<QvUiChange>(value)), 0u);
    }
    for (std::uint32_t counter : counters.counters)
        EXPECT_EQ(counter, 7u);
}

// The counter is unsigned, so one bump from the maximum gives 0. Whoever watches a counter should
// therefore test for a difference, not for a larger value.
TEST(UiInvalidation, CountersWrap) {
    QvUiInvalidation counters;
    counters.counters[static_cast<std::size_t>(QvUiChange::Topology)] = std::numeric_limits<std::uint32_t>::max();
    counters.bump(QvUiChange::Topology);
    EXPECT_EQ(counters.get(QvUiChange::Topology), 0u);
}

class ContextRecords : public ::testing::Test {
protected:
    // The registry is global and outlives the fixture, so a record left behind would be seen by
    // the next test. The test of a guard without a record relies on this.
    void TearDown() override {
        QvRegistry.ctx().erase<QvUpAxisIndex>();
        QvRegistry.ctx().erase<QvNotifications>();
    }

    static bool notifications() { return QvRegistry.ctx().get<QvNotifications>().enabled; }
    static void setNotifications(bool enabled) { QvRegistry.ctx().get<QvNotifications>().enabled = enabled; }
};

// Only the third entry decides, and it has to be 1. {0, 2, 1} and {2, 0, 1} both count as Z up
// though their first two entries differ; {1, 0, 2} does not.
TEST_F(ContextRecords, ZAxisIsUpWhenTheThirdEntryIsY) {
    const struct {
        std::uint16_t x, y, z;
        bool zUp;
    } cases[]{
        {0, 1, 2, false},
        {0, 2, 1, true},
        {2, 0, 1, true},
        {1, 0, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x * 100 + c.y * 10 + c.z);
        // Replaces the record left by the previous round, where a plain emplace would keep the old
        // one.
        QvRegistry.ctx().insert_or_assign<QvUpAxisIndex>(QvUpAxisIndex{c.x, c.y, c.z});
        EXPECT_EQ(Quorvel::isZAxisUp(), c.zUp);
    }
    // With no record at all the answer falls back to false.
    QvRegistry.ctx().erase<QvUpAxisIndex>();
    EXPECT_FALSE(Quorvel::isZAxisUp());
}

// Making the guard doesn't change the flag; it only remembers it. The inner block ends the guard's
// life, so the check after it sees the restored value, whether or not the flag was changed inside.
TEST_F(ContextRecords, AGuardRestoresTheValueItFound) {
    const struct {
        bool atStart;
        std::optional<bool> setInside;
    } cases[]{
        {false, std::nullopt},
        {false, true},
        {true, false},
        {true, std::nullopt},
    };
    QvRegistry.ctx().emplace<QvNotifications>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.atStart);
        setNotifications(c.atStart);
        {
            Quorvel::PushNotifications guard;
            EXPECT_EQ(notifications(), c.atStart);
            if (c.setInside)
                setNotifications(*c.setInside);
        }
        EXPECT_EQ(notifications(), c.atStart);
    }
}

// The guards remember true, false and true, from the outside in. Leaving them in reverse order
// gives true, then false, then true again, so each one must restore its own value and not a shared
// one.
TEST_F(ContextRecords, NestedGuardsUnwindStepByStep) {
    QvRegistry.ctx().emplace<QvNotifications>();
    setNotifications(true);
    {
        Quorvel::PushNotifications outer;
        setNotifications(false);
        {
            Quorvel::PushNotifications inner;
            setNotifications(true);
            {
                Quorvel::PushNotifications innermost;
                setNotifications(false);
            }
            EXPECT_TRUE(notifications());
        }
        EXPECT_FALSE(notifications());
    }
    EXPECT_TRUE(notifications());
}

// The guard has to cope with an absent record both when it is made and when it ends, and must not
// create one as a side effect.
TEST_F(ContextRecords, AGuardWithoutTheRecordChangesNothing) {
    ASSERT_FALSE(QvRegistry.ctx().contains<QvNotifications>());
    { Quorvel::PushNotifications guard; }
    EXPECT_FALSE(QvRegistry.ctx().contains<QvNotifications>());
}

} // namespace
