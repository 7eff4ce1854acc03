#include "python/module/core_access.h"

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>

namespace Quorvel::PythonModule {

namespace {

// Read by every Python thread that calls into the module, without the core's knowledge: atomics. The default id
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

void requireCoreRunning(const char* function) {
    if (gClosed)
        throw std::runtime_error(std::string("quorvelc.") + function + ": the core is shutting down");
}

void requireCoreAccess(const char* function) {
    if (gCoreThread.load() == std::this_thread::get_id())
        return;
    requireCoreRunning(function);
    throw std::runtime_error(std::string("quorvelc.") + function +
                             ": the core is single-threaded; call it from the thread that started the core");
}

} // namespace Quorvel::PythonModule
