/*
 * Each edit works on a copy: the operation reads the stored selection, builds the state it wants
 * and passes both to commit, which stores the new one and calls onSelectionChanged only when they
 * differ. That call derives the per-entity states and the drawables' flags from the stored value,
 * then tells listeners. Reads take two paths: getSelection walks the stored list, while
 * getSelectionState and the comparison operators look in the derived map.
 */
#include "scene/selection.h"

#include "foundation/graph/graph_context.h"
#include "foundation/registry/globals.h"
#include "foundation/ui_invalidation.h"
#include "records/drawable.h"
#include "scene/archetype_kinds.h"
#include "scene/entity_state.h"
#include "scene/hierarchy.h"

#include <algorithm>

namespace Quorvel::Scene {

namespace {

QvSelection& current() {
    return QvGlobals->ctx().emplace<QvSelection>();
}

void onSelectionChanged(const QvSelection& selection) {
    auto& states = QvGlobals->ctx().emplace<QvSelectionStates>().byEntity;
    states.clear();
    // Later writes win, so the order of these steps ranks the states: lead over selected over
    // ancestor. With a parent P and its child C both selected and C leading, P is first
    // kActiveChild, then kActive, and C ends as kLead.
    for (const QvEntity entity : selection.ancestors)
        states[entity] = QvSelectionState::kActiveChild;
    for (const QvEntity entity : selection.selected)
        states[entity] = QvSelectionState::kActive;
    // The lead is null after it was deselected, and setSelection takes entities unchecked, so only
    // a live lead gets an entry.
    if (QvRegistry.valid(selection.lead))
        states[selection.lead] = QvSelectionState::kLead;

    GraphContext::bump(QvUiChange::Selection);

    // Collected first: update listeners may change the storages the view walks.
    std::vector<QvEntity> drawables;
    for (const QvEntity entity : QvRegistry.view<QvDrawableComponent, QvDrawableChangedComponent>())
        drawables.push_back(entity);
    for (const QvEntity entity : drawables) {
        // Looked up again because a listener run by an earlier replace may have removed the
        // component.
        if (auto* drawable = QvRegistry.try_get<QvDrawableComponent>(entity))
            drawable->selected = false;
        if (QvRegistry.all_of<QvDrawableChangedComponent>(entity))
            QvRegistry.replace<QvDrawableChangedComponent>(entity, true);
    }
    for (const QvEntity entity : selection.selected)
        if (auto* drawable = QvRegistry.try_get<QvDrawableComponent>(entity))
            drawable->selected = true;

    GraphContext::trigger(QvSelectionChangedEvent{});
}

// Writes the new state and notifies only when it differs from the one the operation started from.
void commit(const QvSelection& before, QvSelection after) {
    // The comparison covers every field: selecting A twice from an empty selection moves previous
    // from null to A the second time and so still notifies; a third time changes nothing.
    if (after == before)
        return;
    QvSelection& selection = current();
    selection = std::move(after);
    onSelectionChanged(selection);
}

} // namespace

QvStatus select(QvEntity entity, bool add) {
    if (!valid(entity))
        return kFailure;
    const QvSelection before = current();
    QvSelection after = before;
    after.previous = after.lead;
    if (!add) {
        after.selected.clear();
        after.ancestors.clear();
    }
    after.lead = entity;
    after.selected.push_back(entity);
    _removeDuplicates(after.selected);
    after.ancestors = _findParenthood(after.selected);
    commit(before, std::move(after));
    return kSuccess;
}

QvStatus deselect(QvEntity entity) {
    const QvSelection before = current();
    QvSelection after = before;
    // No other entity takes over the lead: with A and B selected and B leading, deselecting B
    // leaves A selected and the lead null.
    if (after.lead == entity)
        after.lead = QvNull;
    if (const auto found = std::find(after.selected.begin(), after.selected.end(), entity);
        found != after.selected.end())
        after.selected.erase(found);
    commit(before, std::move(after));
    return kSuccess;
}

QvStatus deselectAll() {
    const QvSelection before = current();
    if (before.selected.empty())
        return kFailure;
    QvSelection after = before;
    after.selected.clear();
    after.ancestors.clear();
    after.lead = QvNull;
    commit(before, std::move(after));
    return kSuccess;
}

QvStatus setSelection(std::vector<QvEntity> entities) {
    _removeDuplicates(entities);
    const QvSelection before = current();
    QvSelection after;
    if (!entities.empty()) {
        after.pressed = before.pressed;
        after.previous = before.previous;
        // The lead and the ancestors are read before the move empties the list. Unlike in select,
        // previous is carried over and does not become the old lead.
        after.lead = entities.back();
        after.ancestors = _findParenthood(entities);
        after.selected = std::move(entities);
    }
    commit(before, std::move(after));
    return kSuccess;
}

std::vector<QvEntity> getSelection(QvArchetype mask) {
    std::vector<QvEntity> result;
    for (const QvEntity entity : current().selected)
        if (Archetypes::isarchetype(entity, mask) && !isRemoved(entity))
            result.push_back(entity);
    return result;
}

QvSelectionState getSelectionState(QvEntity entity) {
    // find creates nothing, so a query before the first change leaves the context as it was.
    const auto* states = QvGlobals->ctx().find<QvSelectionStates>();
    if (states == nullptr)
        return QvSelectionState::kUnselected;
    const auto found = states->byEntity.find(entity);
    return found == states->byEntity.end() ? QvSelectionState::kUnselected : found->second;
}

} // namespace Quorvel::Scene

// An entity without an entry compares equal to kUnselected.
bool operator==(QvEntity entity, QvSelectionState state) {
    return Quorvel::Scene::getSelectionState(entity) == state;
}
bool operator==(QvSelectionState state, QvEntity entity) {
    return Quorvel::Scene::getSelectionState(entity) == state;
}
bool operator!=(QvEntity entity, QvSelectionState state) {
    return Quorvel::Scene::getSelectionState(entity) != state;
}
bool operator!=(QvSelectionState state, QvEntity entity) {
    return Quorvel::Scene::getSelectionState(entity) != state;
}
