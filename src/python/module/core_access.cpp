#include "python/module/core_access.h"

#include <atomic>
#include <stdexcept>
#include <thread>

namespace Quorvel::PythonModule {

namespace {

// Read by every Python thread that calls into the modules, without the core's knowledge: atomics. The default id
// is no thread's, so nothing passes before start-up or after shut-down has begun.
std::atomic<std::thread::id> gCoreThread{};
std::atomic<bool> gClosed{false};

} // namespace

void openCoreAccess() {
    if (!gClosed)
        gCoreThread = std::this_thread::get_id();
}

void closeCoreAccess() {
    gClosed = true;
    gCoreThread = std::thread::id{};
}

bool onCoreThread() {
    return gCoreThread.load() == std::this_thread::get_id();
}

bool coreShuttingDown() {
    return gClosed;
}

std::string coreRefusal(const std::string& function) {
    if (gClosed)
        return function + ": the core is shutting down";
    return function + ": the core is single-threaded; call it from the thread that started the core";
}

void requireCoreAccess(const std::string& function) {
    if (!onCoreThread())
        throw std::runtime_error(coreRefusal(function));
}

} // namespace Quorvel::PythonModule
