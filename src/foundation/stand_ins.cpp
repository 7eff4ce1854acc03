#include "foundation/stand_ins.h"

#include "foundation/logging.h"

#include <spdlog/logger.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace Quorvel::StandIns {

namespace {

struct StandInCalls {
    std::mutex lock;
    std::map<std::string, std::uint64_t, std::less<>> byName;
    std::uint64_t total{0};
};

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
        if (const auto found = calls.byName.find(name); found != calls.byName.end()) {
            ++found->second;
        } else {
            calls.byName.emplace(std::string(name), 1);
            first = true;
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
