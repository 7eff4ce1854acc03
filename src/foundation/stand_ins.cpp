#include "foundation/stand_ins.h"

#include "foundation/logging.h"

#include <spdlog/logger.h>

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace Quorvel::StandIns {

namespace {

using Counts = std::map<std::string, std::uint64_t, std::less<>>;

// A name counted lately, by the address of the caller's text. Stand-ins pass their own literals, and some run on
// every frame, so a repeated call finds its count without walking the map's long names; the bytes are still
// compared in full, as the same address may hold another name by then.
struct Recent {
    const char* text{nullptr};
    Counts::iterator count{};
};

struct StandInCalls {
    std::mutex lock;
    Counts byName;
    std::array<Recent, 8> recent{};
    std::size_t nextRecent{0};
    std::uint64_t total{0};
};

// Entries of the map are never erased, so an iterator kept in recent stays valid.
Counts::iterator* recentCount(StandInCalls& calls, std::string_view name) {
    if (name.data() == nullptr)
        return nullptr;
    for (Recent& entry : calls.recent)
        if (entry.text == name.data() && entry.count->first == name)
            return &entry.count;
    return nullptr;
}

// Never destroyed: a stand-in may still run from another unit's static destructor at process exit.
StandInCalls& record() {
    static auto* instance = new StandInCalls;
    return *instance;
}

} // namespace

void reached(std::string_view part, std::string_view name) noexcept {
    bool first = false;
    try {
        StandInCalls& calls = record();
        std::lock_guard lock(calls.lock);
        ++calls.total;
        if (Counts::iterator* recent = recentCount(calls, name)) {
            ++(*recent)->second;
        } else {
            auto found = calls.byName.find(name);
            if (found != calls.byName.end()) {
                ++found->second;
            } else {
                found = calls.byName.emplace(std::string(name), 1).first;
                first = true;
            }
            calls.recent[calls.nextRecent] = Recent{name.data(), found};
            calls.nextRecent = (calls.nextRecent + 1) % calls.recent.size();
        }
    } catch (...) {
        // Out of memory for the name: the call goes uncounted rather than failing its caller.
        return;
    }
    if (!first)
        return;
    // Outside the lock, so that a slow sink never holds up the counting on other threads.
    try {
        Logging::get(QvLoggingName::kDefault)->warn("Not built yet: {} ({})", part, name);
    } catch (...) {
    }
}

std::uint64_t calls(std::string_view name) noexcept {
    try {
        StandInCalls& calls = record();
        std::lock_guard lock(calls.lock);
        if (name.empty())
            return calls.total;
        const auto found = calls.byName.find(name);
        return found != calls.byName.end() ? found->second : 0;
    } catch (...) {
        return 0;
    }
}

} // namespace Quorvel::StandIns
