// The one selection of the process and the per-entity selection states derived from it. Every operation that
// really changes the selection recomputes the states, marks every drawable for a rebuild, highlights the selected
// ones and triggers one QvSelectionChangedEvent; an operation that changes nothing notifies nobody.
// Main thread only.
#pragma once

#include <quorvel/export.h>
#include <quorvel/scene_types.h>
#include <quorvel/types.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

struct QvSelection {
    // The entity selected last; null when none.
    QvEntity lead{QvNull};
    // Carried along by every operation; only an empty setSelection resets it.
    QvEntity pressed{QvNull};
    // The lead before the most recent select.
    QvEntity previous{QvNull};
    // In the order of selection, no entity twice.
    std::vector<QvEntity> selected;
    // The ancestors of the selected entities, one chain per selected entity, with repetitions.
    std::vector<QvEntity> ancestors;

    friend bool operator==(const QvSelection&, const QvSelection&) = default;
};

// Each entity's part in the selection, rebuilt from scratch on every change of it; kept in the registry context
// beside the selection and made by its first change.
struct QvSelectionStates {
    std::unordered_map<QvEntity, QvSelectionState> byEntity;
};

struct QvSelectionChangedEvent {};

namespace Quorvel::Scene {

// kFailure for an entity that is not alive or is removed. Without `add` the entity replaces the selection; an
// entity selected already keeps its place and becomes the lead.
QV_EXPORT QvStatus select(QvEntity entity, bool add = false);
// kSuccess also when the entity was not selected. The ancestors stay as they were until the next change.
QV_EXPORT QvStatus deselect(QvEntity entity);
// kFailure when nothing was selected.
QV_EXPORT QvStatus deselectAll();
// Duplicates are dropped and the last entity leads; the entities are not checked. An empty list resets the whole
// selection, pressed and previous included.
QV_EXPORT QvStatus setSelection(std::vector<QvEntity> entities);
// The selected entities of the mask's kinds that are not removed, in selection order.
QV_EXPORT std::vector<QvEntity> getSelection(QvArchetype mask = kAny);
// kUnselected for an entity that plays no part in the selection.
QV_EXPORT QvSelectionState getSelectionState(QvEntity entity);

} // namespace Quorvel::Scene

// Compare the entity's current selection state.
QV_EXPORT bool operator==(QvEntity entity, QvSelectionState state);
QV_EXPORT bool operator==(QvSelectionState state, QvEntity entity);
QV_EXPORT bool operator!=(QvEntity entity, QvSelectionState state);
QV_EXPORT bool operator!=(QvSelectionState state, QvEntity entity);
