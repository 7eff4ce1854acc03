/*
 * Walks a copied list of the message storage's entities and emits one event for each, in the
 * storage's own iteration order; with no storage it returns before emitting anything.
 */
#include "io/export_events.h"

#include "foundation/registry/globals.h"
#include "records/core_event_records.h"
#include "records/selectable.h"
#include "scene/host/emit.h"

#include <vector>

namespace Quorvel::Serialise {

void sendPreExportEvents() {
    const auto* messages = QvRegistry.findStorage<QvExportMessageComponent>();
    if (messages == nullptr)
        return;
    const std::vector<QvEntity> entities(messages->begin(), messages->end());
    for (QvEntity entity : entities)
        QvEmit<QvPreExportEvent>(entity);
}

} // namespace Quorvel::Serialise
