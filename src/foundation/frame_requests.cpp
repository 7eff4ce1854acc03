/*
 * Collects frame requests in one process-wide state behind a mutex. A request sets the immediate
 * flag or lowers the deadline and may count its reason; take copies all of that out and resets it
 * in one locked step, so no request falls between two periods. The wake function is picked under
 * the lock but called after it is released.
 */
#include "foundation/frame_requests.h"

#include "foundation/logging.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace Quorvel::FrameRequests {

namespace {

constexpr std::int64_t kNoDeadline = std::numeric_limits<std::int64_t>::max();
// The same day as kMaximumDelaySeconds. Capping before the conversion keeps huge or infinite
// delays from overflowing the integer.
constexpr std::int64_t kMaximumDelayNanoseconds = 86'400'000'000'000;

// Every field after the lock is read and written only while it is held.
struct State {
    std::mutex lock;
    bool requested{false};
    // The largest value stands for no deadline, so std::min needs no special case for the first
    // delayed request.
    std::int64_t deadline{kNoDeadline};
    std::unordered_map<std::string, std::int32_t> reasons;
    std::thread::id mainThread;
    bool active{false};
    bool counting{false};
    Waker wake{nullptr};
};

// Never destroyed: a worker thread (a finished download) may still request a frame while the process exits.
State& state() {
    static auto* instance = new State;
    return *instance;
}

std::int64_t now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Called with the lock held; gives the wake function the caller must call once the lock is released, or null.
Waker recordLocked(State& s, const std::string& reason) {
    if (s.counting) {
        std::int32_t& count = s.reasons[reason];
        if (count < std::numeric_limits<std::int32_t>::max())
            ++count;
    }
    return s.active && s.mainThread != std::this_thread::get_id() ? s.wake : nullptr;
}

// A host's wake() may throw (a Python override); the request itself has been recorded, so only report it.
void wakeHost(Waker wake) {
    if (!wake)
        return;
    try {
        wake();
    } catch (const std::exception& error) {
        _QvWarning() << "Host wake failed: " << error.what() << "\n";
    } catch (...) {
        _QvWarning() << "Host wake failed\n";
    }
}

} // namespace

// Requests collected earlier are kept; only the thread, the active flag and the wake function are
// set.
void init(Waker wake) {
    auto& s = state();
    std::lock_guard lock(s.lock);
    s.mainThread = std::this_thread::get_id();
    s.active = true;
    s.wake = wake;
}

void destroy() {
    auto& s = state();
    std::lock_guard lock(s.lock);
    s.active = false;
    s.wake = nullptr;
}

void request(const std::string& reason) {
    auto& s = state();
    Waker wake = nullptr;
    {
        std::lock_guard lock(s.lock);
        s.requested = true;
        wake = recordLocked(s, reason);
    }
    wakeHost(wake);
}

void requestIn(double seconds, const std::string& reason) {
    // Written as a negation so that NaN, which fails every comparison, also takes this branch.
    if (!(seconds > 0.0)) {
        request(reason);
        return;
    }
    const std::int64_t start = now();
    const std::int64_t amount =
        seconds > kMaximumDelaySeconds ? kMaximumDelayNanoseconds : static_cast<std::int64_t>(seconds * 1e9);

    auto& s = state();
    Waker wake = nullptr;
    {
        std::lock_guard lock(s.lock);
        s.deadline = std::min(s.deadline, start + amount);
        wake = recordLocked(s, reason);
    }
    wakeHost(wake);
}

QvFrameRequestSummary take() {
    QvFrameRequestSummary summary;
    auto& s = state();
    {
        std::lock_guard lock(s.lock);
        summary.requested = s.requested;
        s.counting = true;
        // The time left as of this call, not the delay first asked for: a 2 s request taken 0.5 s
        // later gives 1.5, and one whose deadline has passed gives a negative number.
        if (s.deadline != kNoDeadline)
            summary.delay = static_cast<double>(s.deadline - now()) / 1e9;
        summary.reasons.assign(s.reasons.begin(), s.reasons.end());
        s.requested = false;
        s.deadline = kNoDeadline;
        s.reasons.clear();
    }
    // Sorted on the local copy, after the lock is released. The highest count comes first and ties
    // go by name: b 2, a 2, c 5 becomes c, a, b.
    std::sort(summary.reasons.begin(), summary.reasons.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    return summary;
}

} // namespace Quorvel::FrameRequests
