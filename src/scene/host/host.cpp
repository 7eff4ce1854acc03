#include "scene/host/host.h"

#include "foundation/registry/globals.h"

#include <atomic>
#include <stdexcept>

namespace Quorvel::Host {

namespace {
std::atomic<Interface*> gHost{nullptr};
} // namespace

Interface::~Interface() = default;

DefaultHostInterface::~DefaultHostInterface() = default;

void setInterface(Interface* host) {
    gHost.store(host, std::memory_order_release);
}

Interface* getInterface() {
    return gHost.load(std::memory_order_acquire);
}

void wakeInterface() {
    if (Interface* host = getInterface())
        host->wake();
}

void checkValidity(QvEntity entity) {
    if (!QvRegistry.valid(entity))
        throw std::runtime_error("Invalid entity");
}

} // namespace Quorvel::Host
