/*
 * Exercises the process-wide frame request queue from the main thread and from workers: what is
 * recorded, when the host is woken and what take() hands back. The state is global, so the fixture
 * detaches and drains it before a test starts. Host doubles are plugged in with Host::setInterface
 * and reached through wakeInterface, the callback that init() receives. A typical test installs a
 * host, calls init, makes its requests, joins its workers and then reads one summary, because
 * take() clears what it returns. The last test runs in a process of its own.
 */
#include "foundation/frame_requests.h"

#include "foundation/logging.h"
#include "scene/host/host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <limits>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace FrameRequests = Quorvel::FrameRequests;

// Bounds both the polling for the host lock and the wait for the worker to arrive, so its full
// length is spent just when something is stuck.
constexpr auto kDeadlockTimeout = std::chrono::seconds(20);

// Stands for a Python host: wake() needs the host's own lock, which the main thread holds while it runs script
// code that requests frames. Giving up after a generous timeout turns a deadlock into a failure, not a hang.
class LockingHost final : public Quorvel::Host::Interface {
public:
    void wake() override {
        {
            // Written under the mutex that the waiter holds while it checks its predicate, so the
            // notification cannot fall between that check and the sleep. The inner scope ends
            // before notify_all, so the woken thread does not run straight into a held mutex.
            std::lock_guard guard(signal_);
            entered_ = true;
        }
        enteredChanged_.notify_all();
        const auto giveUp = std::chrono::steady_clock::now() + kDeadlockTimeout;
        // std::mutex has no timed lock, hence the polling with try_lock. On timeout wakes stays as
        // it was, so a test can tell a wake that gave up from one that finished.
        while (!hostLock.try_lock()) {
            if (std::chrono::steady_clock::now() > giveUp) {
                timedOut = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ++wakes;
        hostLock.unlock();
    }

    // Returns at once if wake() was entered before the call, since the predicate is checked before
    // sleeping, and returns false after the timeout.
    bool waitUntilEntered() {
        std::unique_lock guard(signal_);
        return enteredChanged_.wait_for(guard, kDeadlockTimeout, [this] { return entered_; });
    }

    std::mutex hostLock;
    // Atomic because the test reads these while the worker may still be inside wake().
    std::atomic<int> wakes{0};
    std::atomic<bool> timedOut{false};

private:
    std::mutex signal_;
    std::condition_variable enteredChanged_;
    bool entered_{false};
};

class CountingHost final : public Quorvel::Host::Interface {
public:
    void wake() override { ++wakes; }
    std::atomic<int> wakes{0};
};

class ThrowingHost final : public Quorvel::Host::Interface {
public:
    // Derives from std::exception, so the text is available through what() and can be looked for
    // in the warning.
    void wake() override { throw std::runtime_error("interpreter gone"); }
};

// Joins before returning, so whatever the work requested is complete when the caller goes on to
// take(). An exception that left the work would end the process, as it does for any std::thread.
void onWorker(const std::function<void()>& work) {
    std::thread worker(work);
    worker.join();
}

class FrameRequestsTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameRequests::destroy();
        // Drops what earlier tests left behind. It also means reason counting is switched on
        // before the body runs, whichever test comes first in the process.
        FrameRequests::take();
        FrameRequests::take();
    }

    void TearDown() override {
        FrameRequests::destroy();
        // The hosts are locals of the test bodies and no longer exist at this point, so their
        // address must not stay installed for the next test.
        Quorvel::Host::setInterface(nullptr);
    }
};

TEST_F(FrameRequestsTest, MainThreadRequestsWhileAWorkerWaitsInWake) {
    LockingHost host;
    Quorvel::Host::setInterface(&host);
    FrameRequests::init(&Quorvel::Host::wakeInterface);

    // Taken before the worker starts, so its wake() is certain to find the lock held.
    host.hostLock.lock();
    std::thread worker([] { FrameRequests::request("download"); });
    // Without this wait the main thread could finish its request before the worker had reached
    // wake(), and the two would never overlap.
    ASSERT_TRUE(host.waitUntilEntered());

    FrameRequests::request("script");
    // Has to be read while the lock is still held: after the unlock the worker may finish its wake
    // at any moment and raise the count to 1.
    const bool returnedWhileWorkerWaited = !host.timedOut && host.wakes == 0;
    host.hostLock.unlock();
    worker.join();

    EXPECT_TRUE(returnedWhileWorkerWaited);
    EXPECT_FALSE(host.timedOut);
    EXPECT_EQ(host.wakes, 1);
    const auto summary = FrameRequests::take();
    EXPECT_TRUE(summary.requested);
    // Both reasons were asked once, so the tie is settled by byte order and not by who came first.
    const std::vector<std::pair<std::string, std::int32_t>> expected{{"download", 1}, {"script", 1}};
    EXPECT_EQ(summary.reasons, expected);
}

TEST_F(FrameRequestsTest, OnlyWorkerRequestsBetweenInitAndDestroyWakeTheHost) {
    CountingHost host;
    Quorvel::Host::setInterface(&host);
    // The active flag decides whether init or destroy runs just before the request. Consecutive
    // rows repeat the same call, so the expected counts also show that a second init does not lead
    // to a second wake.
    const struct {
        const char* name;
        bool active;
        bool fromWorker;
        bool delayed;
        int wakes;
    } cases[]{
        {"worker request", true, true, false, 1},
        {"worker delayed request", true, true, true, 1},
        {"main request", true, false, false, 0},
        {"main delayed request", true, false, true, 0},
        {"worker before init or after destroy", false, true, false, 0},
        {"worker delayed after destroy", false, true, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.wakes = 0;
        if (c.active)
            FrameRequests::init(&Quorvel::Host::wakeInterface);
        else
            FrameRequests::destroy();
        auto ask = [&] { c.delayed ? FrameRequests::requestIn(5.0, "r") : FrameRequests::request("r"); };
        if (c.fromWorker)
            onWorker(ask);
        else
            ask();
        EXPECT_EQ(host.wakes, c.wakes);
        FrameRequests::take();
    }
}

TEST_F(FrameRequestsTest, WorkerRequestWithoutHostIsStillRecorded) {
    // No host is installed by this test, so the callback has nothing to wake; the request must be
    // recorded all the same.
    FrameRequests::init(&Quorvel::Host::wakeInterface);
    onWorker([] { FrameRequests::request("download"); });
    EXPECT_TRUE(FrameRequests::take().requested);
}

TEST_F(FrameRequestsTest, AWakeThatThrowsIsReportedAndTheRequestKept) {
    ThrowingHost host;
    Quorvel::Host::setInterface(&host);
    std::ostringstream warnings;
    Quorvel::setLoggingErrorStream(&warnings);
    FrameRequests::init(&Quorvel::Host::wakeInterface);
    onWorker([] {
        FrameRequests::request("download");
        // The second request shows that one failed wake does not stop later ones from trying,
        // which is why the warning is expected twice.
        FrameRequests::requestIn(3.0, "download");
    });
    // The stream is a local of this test, so logging must let go of it before the function
    // returns.
    Quorvel::setLoggingErrorStream(nullptr);

    const auto summary = FrameRequests::take();
    EXPECT_TRUE(summary.requested);
    EXPECT_LE(summary.delay, 3.0);
    EXPECT_EQ(warnings.str(), "Host wake failed: interpreter gone\nHost wake failed: interpreter gone\n");
}

TEST_F(FrameRequestsTest, DelayedRequestsKeepTheEarliestDeadlineUpToOneDay) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        std::vector<double> delays;
        // The time left shrinks between the request and take(), so each row gives a window of ten
        // seconds instead of one value. For {1000, 200, 500} the deadline at 200 wins and the
        // result must lie above 190 and at most at 200.
        double atMost;
        double above;
    } cases[]{
        {"one delay", {100.0}, 100.0, 90.0},
        {"earlier wins", {1000.0, 200.0}, 200.0, 190.0},
        {"later does not move it", {1000.0, 200.0, 500.0}, 200.0, 190.0},
        {"capped at one day", {100000.0}, 86400.0, 86390.0},
        {"infinity capped", {inf}, 86400.0, 86390.0},
        {"cap does not beat a shorter delay", {inf, 300.0}, 300.0, 290.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (double delay : c.delays)
            FrameRequests::requestIn(delay, "later");
        const auto summary = FrameRequests::take();
        // A delayed request sets a deadline without asking for a frame now.
        EXPECT_FALSE(summary.requested);
        EXPECT_LE(summary.delay, c.atMost);
        EXPECT_GT(summary.delay, c.above);
    }
}

TEST_F(FrameRequestsTest, DelaysThatAreNotPositiveRequestAFrameNow) {
    // Negative zero compares equal to zero and NaN compares false with everything, so neither
    // passes as a positive delay.
    for (double delay :
         {0.0, -0.0, -1.0, -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(delay);
        FrameRequests::requestIn(delay, "now");
        const auto summary = FrameRequests::take();
        EXPECT_TRUE(summary.requested);
        // Positive infinity means that no deadline is pending; isinf accepts both signs, hence the
        // second check.
        EXPECT_TRUE(std::isinf(summary.delay) && summary.delay > 0);
        ASSERT_EQ(summary.reasons.size(), 1u);
        EXPECT_EQ(summary.reasons[0].second, 1);
    }
}

TEST_F(FrameRequestsTest, AnOverdueDeadlineStaysUntilTakenWithANegativeDelay) {
    FrameRequests::requestIn(1e-6, "soon");
    // The deadline of one microsecond is long past after this sleep, so the remaining time is
    // about -0.002 seconds and is not clamped to zero.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_LT(FrameRequests::take().delay, 0.0);
}

TEST_F(FrameRequestsTest, TakeResetsEverything) {
    FrameRequests::request("a");
    FrameRequests::requestIn(10.0, "b");
    const auto first = FrameRequests::take();
    EXPECT_TRUE(first.requested);
    EXPECT_LE(first.delay, 10.0);
    EXPECT_EQ(first.reasons.size(), 2u);

    const auto second = FrameRequests::take();
    EXPECT_FALSE(second.requested);
    EXPECT_TRUE(std::isinf(second.delay) && second.delay > 0);
    EXPECT_TRUE(second.reasons.empty());
}

TEST_F(FrameRequestsTest, ReasonsComeMostFrequentFirstThenInByteOrder) {
    using Reasons = std::vector<std::pair<std::string, std::int32_t>>;
    // The count is compared before the bytes: "Z" sorts below "a" in byte order, yet comes after
    // it in the third row because it was asked once and "a" twice.
    const struct {
        std::vector<std::string> asked;
        Reasons expected;
    } cases[]{
        {{"graph", "b", "graph", "graph"}, {{"graph", 3}, {"b", 1}}},
        {{"b", "a", "c"}, {{"a", 1}, {"b", 1}, {"c", 1}}},
        {{"Z", "a", "a", "", ""}, {{"", 2}, {"a", 2}, {"Z", 1}}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        for (const auto& reason : c.asked)
            FrameRequests::request(reason);
        EXPECT_EQ(FrameRequests::take().reasons, c.expected);
    }
}

TEST_F(FrameRequestsTest, ConcurrentRequestsAreAllCounted) {
    constexpr int kThreads = 4;
    constexpr int kRequests = 1000;
    CountingHost host;
    Quorvel::Host::setInterface(&host);
    FrameRequests::init(&Quorvel::Host::wakeInterface);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            // Threads 1 and 3 ask for "odd", 0 and 2 for "even", giving 2000 of each and a tie
            // that byte order settles. The shortest delay is 1.0 + 0, which bounds the summary,
            // and the 4000 worker requests wake the host 4000 times without being merged.
            for (int i = 0; i < kRequests; ++i)
                t % 2 ? FrameRequests::request("odd") : FrameRequests::requestIn(1.0 + i, "even");
        });
    for (auto& thread : threads)
        thread.join();
    const auto summary = FrameRequests::take();
    EXPECT_TRUE(summary.requested);
    EXPECT_LE(summary.delay, 1.0);
    const std::vector<std::pair<std::string, std::int32_t>> expected{{"even", 2 * kRequests}, {"odd", 2 * kRequests}};
    EXPECT_EQ(summary.reasons, expected);
    EXPECT_EQ(host.wakes, kThreads * kRequests);
}

// A fresh process is needed: the first take of the process turns counting on for good.
TEST(FrameRequestsFirstTake, ReasonsAreNotCountedBeforeTheFirstTake) {
    // This style runs the test binary anew for the child instead of continuing from a fork, so
    // takes made earlier in the parent do not reach it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports through its exit code. "early" must set requested yet leave no reason,
    // while "late", asked after the first take, is the sole reason in the second.
    EXPECT_EXIT(
        {
            FrameRequests::request("early");
            const auto first = FrameRequests::take();
            FrameRequests::request("late");
            const auto second = FrameRequests::take();
            const bool ok = first.requested && first.reasons.empty() && second.reasons.size() == 1 &&
                            second.reasons[0].first == "late";
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
