// The default entities that every scene relies on (the global time, the default timeline, the standard cameras,
// the capture viewport and the default solver), by key. Start-up fills the table; shut-down empties it, as the
// registry's handles are dead by then. Main thread only.
#pragma once

#include <quorvel/export.h>
#include <quorvel/types.h>

namespace Quorvel::Scene {

// Throws std::out_of_range for a key without an entity (before start-up, or after shut-down).
QV_EXPORT QvEntity getDefault(QvDefault key);
// The same without throwing: QvNull for a key without an entity.
QV_EXPORT QvEntity findDefault(QvDefault key);
// Records the entity for the key, replacing an earlier one.
QvStatus setDefaultEntity(QvDefault key, QvEntity entity);
void clearDefaultEntities();

} // namespace Quorvel::Scene
