#include "runtime/host/host.h"

#include <atomic>

namespace Quorvel::Host {

namespace {
// Read from worker threads by frame requests, written on the main thread.
std::atomic<Interface*> gHost{nullptr};
} // namespace

Interface::~Interface() = default;
std::string Interface::getName() const {
    return "Core";
}
void Interface::wake() {}
QvStatus Interface::flush() {
    return kIgnored;
}

DefaultHostInterface::~DefaultHostInterface() = default;

void setInterface(Interface* host) {
    gHost.store(host, std::memory_order_release);
}
Interface* getInterface() {
    return gHost.load(std::memory_order_acquire);
}

} // namespace Quorvel::Host
