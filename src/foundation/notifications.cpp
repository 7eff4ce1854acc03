#include "foundation/notifications.h"

#include "foundation/context_records.h"
#include "foundation/registry/globals.h"

namespace Quorvel {

// Before start-up the context has no flag yet; notifications count as on, which is what start-up creates.
PushNotifications::PushNotifications() {
    const auto* current = QvRegistry.ctx().find<QvNotifications>();
    saved_ = current == nullptr || current->enabled;
}

PushNotifications::~PushNotifications() {
    if (auto* current = QvRegistry.ctx().find<QvNotifications>())
        current->enabled = saved_;
}

} // namespace Quorvel
