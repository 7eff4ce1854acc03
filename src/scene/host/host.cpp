#include "scene/host/host.h"

#include "foundation/registry/globals.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace Quorvel::Host {

namespace {

// The installed interface and the wakes running on worker threads. The pointer is read without the lock on the
// main thread (getInterface); it is changed, and read for a wake, under the lock, so a replacement sees every wake
// that could still reach the interface it replaces.
struct Installed {
    std::mutex lock;
    std::condition_variable wakeEnded;
    std::atomic<Interface*> host{nullptr};
    // One entry per wake() running now, naming the interface it runs on.
    std::vector<Interface*> waking;
};

// Never destroyed: a worker thread may still wake while the process exits.
Installed& installed() {
    static auto* instance = new Installed;
    return *instance;
}

// Set while this thread runs a wake(), so that a wake() replacing the interface does not wait for itself.
thread_local Interface* tWakingHost = nullptr;

// Ends one wake's entry, also when wake() throws.
class WakeEntry {
public:
    explicit WakeEntry(Interface* host) : host_(host) { tWakingHost = host; }
    WakeEntry(const WakeEntry&) = delete;
    WakeEntry& operator=(const WakeEntry&) = delete;
    ~WakeEntry() {
        tWakingHost = nullptr;
        Installed& s = installed();
        {
            std::lock_guard guard(s.lock);
            s.waking.erase(std::find(s.waking.begin(), s.waking.end(), host_));
        }
        s.wakeEnded.notify_all();
    }

private:
    Interface* host_;
};

} // namespace

Interface::~Interface() = default;

DefaultHostInterface::~DefaultHostInterface() = default;

void setInterface(Interface* host) {
    Installed& s = installed();
    std::unique_lock guard(s.lock);
    Interface* replaced = s.host.exchange(host, std::memory_order_acq_rel);
    if (replaced == nullptr || replaced == host)
        return;
    const auto othersWaking = [&] {
        const auto count = std::count(s.waking.begin(), s.waking.end(), replaced);
        return count - (tWakingHost == replaced ? 1 : 0);
    };
    s.wakeEnded.wait(guard, [&] { return othersWaking() == 0; });
}

Interface* getInterface() {
    return installed().host.load(std::memory_order_acquire);
}

void wakeInterface() {
    Installed& s = installed();
    Interface* host = nullptr;
    {
        std::lock_guard guard(s.lock);
        host = s.host.load(std::memory_order_relaxed);
        if (host == nullptr)
            return;
        s.waking.push_back(host);
    }
    const WakeEntry entry(host);
    host->wake();
}

void checkValidity(QvEntity entity) {
    if (!QvRegistry.valid(entity))
        throw std::runtime_error("Invalid entity");
}

} // namespace Quorvel::Host
