// Wakes from worker threads against a main thread that replaces and frees its host interface: once setInterface
// has returned, no wake() reaches the interface it replaced, so the host may free that object at once. The cases
// run on the sanitizer build too, where a wake of a freed host is a use after free.
#include "foundation/frame_requests.h"
#include "scene/host/host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

namespace FrameRequests = Quorvel::FrameRequests;
using Quorvel::Host::Interface;

constexpr auto kGiveUp = std::chrono::seconds(20);

// A wake() that waits, inside the host, until the test lets it go: a host loop posting to a queue it must lock.
class GatedHost final : public Interface {
public:
    void wake() override {
        std::unique_lock guard(lock_);
        entered_ = true;
        changed_.notify_all();
        if (!changed_.wait_for(guard, kGiveUp, [this] { return open_; }))
            timedOut = true;
        finished = true;
    }

    bool waitUntilEntered() {
        std::unique_lock guard(lock_);
        return changed_.wait_for(guard, kGiveUp, [this] { return entered_; });
    }

    void open() {
        std::lock_guard guard(lock_);
        open_ = true;
        changed_.notify_all();
    }

    std::atomic<bool> finished{false};
    std::atomic<bool> timedOut{false};

private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool entered_{false};
    bool open_{false};
};

// Counts wakes that arrive after the main thread was told the interface had been replaced.
std::atomic<int> gLateWakes{0};

class ReplacedHost final : public Interface {
public:
    void wake() override {
        if (replaced.load())
            ++gLateWakes;
        ++wakes;
    }
    std::atomic<bool> replaced{false};
    std::atomic<int> wakes{0};
};

class ThrowingHost final : public Interface {
public:
    void wake() override { throw std::runtime_error("interpreter gone"); }
};

class HostWake : public ::testing::Test {
protected:
    void SetUp() override { FrameRequests::init(&Quorvel::Host::wakeInterface); }
    void TearDown() override {
        FrameRequests::destroy();
        Quorvel::Host::setInterface(nullptr);
        FrameRequests::take();
    }
};

TEST_F(HostWake, SetInterfaceReturnsOnlyOnceAWakeInProgressHasLeftTheOldHost) {
    GatedHost gated;
    ReplacedHost next;
    Quorvel::Host::setInterface(&gated);
    std::thread worker([] { FrameRequests::request("download"); });
    ASSERT_TRUE(gated.waitUntilEntered());

    // Lets the wake go once the replacement has started, that is once the new interface is installed.
    std::thread opener([&] {
        const auto giveUp = std::chrono::steady_clock::now() + kGiveUp;
        while (Quorvel::Host::getInterface() != &next && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::yield();
        gated.open();
    });
    Quorvel::Host::setInterface(&next);
    const bool wakeHadEnded = gated.finished.load();
    opener.join();
    worker.join();

    EXPECT_TRUE(wakeHadEnded) << "setInterface returned while wake() still ran on the interface it replaced";
    EXPECT_FALSE(gated.timedOut);
}

TEST_F(HostWake, AReplacedAndFreedHostIsNeverWoken) {
    constexpr int kWorkers = 4;
    constexpr int kReplacements = 2000;
    gLateWakes = 0;
    auto current = std::make_unique<ReplacedHost>();
    Quorvel::Host::setInterface(current.get());

    std::atomic<bool> stop{false};
    std::vector<std::thread> workers;
    for (int i = 0; i < kWorkers; ++i)
        workers.emplace_back([&] {
            while (!stop.load())
                FrameRequests::request("download");
        });
    for (int i = 0; i < kReplacements; ++i) {
        // Every host is woken before it is replaced, so the workers are busy around each replacement.
        const auto giveUp = std::chrono::steady_clock::now() + kGiveUp;
        while (current->wakes.load() == 0 && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::yield();
        auto next = std::make_unique<ReplacedHost>();
        Quorvel::Host::setInterface(next.get());
        current->replaced = true;
        current = std::move(next);
        FrameRequests::take();
    }
    stop = true;
    for (auto& worker : workers)
        worker.join();

    EXPECT_EQ(gLateWakes.load(), 0);
}

TEST_F(HostWake, AWakeThatThrowsDoesNotHoldUpTheNextReplacement) {
    ThrowingHost throwing;
    Quorvel::Host::setInterface(&throwing);
    std::thread worker([] { FrameRequests::request("download"); });
    worker.join();

    std::thread replacer([] { Quorvel::Host::setInterface(nullptr); });
    replacer.join();

    EXPECT_EQ(Quorvel::Host::getInterface(), nullptr);
    EXPECT_TRUE(FrameRequests::take().requested);
}

} // namespace
