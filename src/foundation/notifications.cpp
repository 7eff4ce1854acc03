#include "foundation/notifications.h"

#include "foundation/context_records.h"
#include "foundation/registry/globals.h"

#include <vector>

namespace Quorvel {

namespace {

// The saved values of the guards alive now, innermost last.
std::vector<QvNotifications> gNotifications;

} // namespace

// Before start-up the context has no flag yet; notifications count as on, which is what start-up creates.
PushNotifications::PushNotifications() {
    const auto* current = QvRegistry.ctx().find<QvNotifications>();
    gNotifications.push_back(current ? *current : QvNotifications{});
}

PushNotifications::~PushNotifications() {
    if (gNotifications.empty())
        return;
    const QvNotifications saved = gNotifications.back();
    gNotifications.pop_back();
    if (auto* current = QvRegistry.ctx().find<QvNotifications>())
        *current = saved;
}

} // namespace Quorvel
