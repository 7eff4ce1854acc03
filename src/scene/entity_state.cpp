/*
 * Keeps the state of an entity in registry components and answers questions about it from there,
 * so handles are all that callers hold. Changes to dirty bits pass through one helper and flags
 * through another, which gives each family one rule for refusal and repetition. The enabled test
 * combines the entity's two switches with its group's, and counts on the validity test to leave
 * out a group that is gone.
 */
#include "scene/entity_state.h"

#include "foundation/graph/dependency_graph.h"
#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "records/marker_settings.h"
#include "records/membership_components.h"
#include "scene/archetype_kinds.h"
#include "scene/components/base.h"
#include "scene/components/flags.h"
#include "scene/text_forms.h"

#include <fmt/ostream.h>
#include <spdlog/spdlog.h>

namespace Quorvel::Scene {

namespace {
bool hasKind(QvEntity entity) {
    return Archetypes::archetype(entity) != kNone;
}

std::int32_t bitsOf(QvDirty dirty) {
    return static_cast<std::int32_t>(dirty);
}

// Null both for an entity without a kind and for one without the component, so callers need a
// single test.
QvEvaluationComponent* evaluationOf(QvEntity entity) {
    return hasKind(entity) ? QvRegistry.try_get<QvEvaluationComponent>(entity) : nullptr;
}

// Sets the bits unless one of them is set already, or clears them unless none of them is set.
QvStatus markDirty(QvEntity entity, QvDirty bits, bool dirty) {
    auto* evaluation = evaluationOf(entity);
    if (evaluation == nullptr)
        return kFailure;
    // With 1 set and 3 asked for, the overlap is 1: dirtying stops here and leaves 1, while
    // cleaning goes on and gives 1 & ~3 = 0.
    const bool anySet = (bitsOf(evaluation->dirty) & bitsOf(bits)) != 0;
    if (anySet == dirty)
        return kSuccess;
    const std::int32_t changed =
        dirty ? bitsOf(evaluation->dirty) | bitsOf(bits) : bitsOf(evaluation->dirty) & ~bitsOf(bits);
    evaluation->dirty = static_cast<QvDirty>(changed);
    auto* logger = Logging::get(QvLoggingName::kScene);
    if (dirty)
        logger->trace("'{}' was dirtied: {}", fmt::streamed(entity), fmt::streamed(bits));
    else
        logger->trace("'{}' was cleaned: {}", fmt::streamed(entity), fmt::streamed(bits));
    return kSuccess;
}

// A dead handle gets nothing: the registry refuses components for it.
template <class Flag> QvStatus setFlag(QvEntity entity) {
    if (!QvRegistry.valid(entity))
        return kFailure;
    // Setting a flag twice succeeds; emplace is kept for entities that lack the component.
    if (QvRegistry.all_of<Flag>(entity))
        QvRegistry.replace<Flag>(entity);
    else
        QvRegistry.emplace<Flag>(entity);
    return kSuccess;
}

} // namespace

bool isDirty(QvEntity entity, QvDirty bits) {
    const auto* evaluation = evaluationOf(entity);
    return evaluation && (bitsOf(evaluation->dirty) & bitsOf(bits)) != 0;
}

QvDirty getDirty(QvEntity entity) {
    const auto* evaluation = QvRegistry.try_get<QvEvaluationComponent>(entity);
    return evaluation ? evaluation->dirty : QvDirty::kNone;
}

QvStatus setDirty(QvEntity entity, QvDirty bits) {
    return markDirty(entity, bits, true);
}

QvStatus setClean(QvEntity entity, QvDirty bits) {
    return markDirty(entity, bits, false);
}

QvStatus getEvaluationStatus(QvEntity entity) {
    const auto* evaluation = evaluationOf(entity);
    // A kFailure can therefore mean a stored status or no evaluation record at all.
    return evaluation ? evaluation->status : kFailure;
}

// The presence of the component is the whole answer for these flags; no value inside it is read.
bool isDefault(QvEntity entity) {
    return QvRegistry.all_of<QvIsDefaultComponent>(entity);
}
bool isPermanent(QvEntity entity) {
    return QvRegistry.all_of<QvIsPermanentComponent>(entity);
}
bool isInternal(QvEntity entity) {
    return QvRegistry.all_of<QvIsInternalComponent>(entity);
}
bool isTransient(QvEntity entity) {
    return QvRegistry.all_of<QvIsTransientComponent>(entity);
}

QvStatus setDefault(QvEntity entity) {
    if (setFlag<QvIsDefaultComponent>(entity) != kSuccess)
        return kFailure;
    // The destruction code tests the permanent flag, not the default one, so this second flag is
    // what spares a default entity there.
    return setFlag<QvIsPermanentComponent>(entity);
}
QvStatus setPermanent(QvEntity entity) {
    return setFlag<QvIsPermanentComponent>(entity);
}
QvStatus setInternal(QvEntity entity) {
    return setFlag<QvIsInternalComponent>(entity);
}
QvStatus setTransient(QvEntity entity) {
    return setFlag<QvIsTransientComponent>(entity);
}
bool isInitialised(QvEntity entity) {
    return QvRegistry.all_of<ScenegraphIsInitialised>(entity);
}
QvStatus setInitialised(QvEntity entity) {
    return setFlag<ScenegraphIsInitialised>(entity);
}

bool isEnabled(QvEntity entity) {
    // A fresh test for each call looks up four storages, but sees those created since the last
    // call.
    return EnabledTest()(entity);
}

// A storage not yet created is kept as null, which the test reads as nobody having that component.
EnabledTest::EnabledTest()
    : own_(QvRegistry.findStorage<QvEnabledComponent>()), ui_(QvRegistry.findStorage<QvUIEnabledComponent>()),
      groups_(QvRegistry.findStorage<QvGroupComponent>()), groupUi_(QvRegistry.findStorage<QvGroupUIComponent>()) {}

bool EnabledTest::operator()(QvEntity entity) const {
    // An entity without the two switches (a dead handle, or one made outside scene creation) is not enabled.
    const auto* own = own_ != nullptr ? own_->try_get(entity) : nullptr;
    const auto* ui = ui_ != nullptr ? ui_->try_get(entity) : nullptr;
    if (own == nullptr || ui == nullptr || !own->value || !ui->value)
        return false;
    const auto* membership = groups_ != nullptr ? groups_->try_get(entity) : nullptr;
    const QvEntity group = membership != nullptr ? membership->entity : QvNull;
    // A group that is dead or soft-removed disables nobody.
    if (!valid(group))
        return true;
    // The group must opt in: without the record or its setting, its own switch has no effect on
    // members.
    const auto* groupUi = groupUi_ != nullptr ? groupUi_->try_get(group) : nullptr;
    if (groupUi == nullptr || !groupUi->disabledGroupDisablesMarkers)
        return true;
    // ui_ cannot be null here, since the entity's own switch was found through it. Only the
    // group's interface switch counts, and a group without one passes as enabled, unlike the
    // entity itself.
    const auto* groupEnabled = ui_->try_get(group);
    return groupEnabled == nullptr || groupEnabled->value;
}

QvStatus setEnabled(QvEntity entity, bool enabled) {
    if (!QvRegistry.all_of<QvEnabledComponent>(entity))
        return kFailure;
    // Only the entity's own switch changes, so isEnabled can stay false after enabling while the
    // interface switch or the group is off.
    QvRegistry.patch<QvEnabledComponent>(entity,
                                         [enabled](QvEnabledComponent& component) { component.value = enabled; });
    if (auto* graph = QvGlobals->ctx().find<QvDependencyGraph>())
        graph->setTopologyChanged();
    return kSuccess;
}

// Here presence is not enough, unlike the flags: a component holding false means not removed.
bool isRemoved(QvEntity entity) {
    const auto* removed = QvRegistry.try_get<QvRemovedComponent>(entity);
    return removed != nullptr && removed->value;
}

bool valid(QvEntity entity) {
    return QvRegistry.valid(entity) && !isRemoved(entity);
}

// The stored handle is returned unchecked; a caller that needs a live group tests it with valid,
// as the enabled test does.
QvEntity getGroup(QvEntity entity) {
    const auto* group = QvRegistry.try_get<QvGroupComponent>(entity);
    return group ? group->entity : QvNull;
}

QvEntity getCharacter(QvEntity entity) {
    const auto* character = QvRegistry.try_get<QvCharacterComponent>(entity);
    return character ? character->entity : QvNull;
}

} // namespace Quorvel::Scene
