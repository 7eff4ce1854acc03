#include "scene/entity_state.h"

#include "archetypes/components/membership.h"
#include "runtime/graph/dependency_graph.h"
#include "scene/archetype_kinds.h"
#include "scene/components/base.h"
#include "scene/components/flags.h"
#include "scene/logging.h"
#include "scene/registry/globals.h"
#include "scene/text_forms.h"

#include <spdlog/fmt/ostr.h>
#include <spdlog/spdlog.h>

#include <sstream>

namespace Quorvel::Scene {

namespace {
bool hasKind(QvEntity entity) {
    return Archetypes::archetype(entity) != kNone;
}

std::int32_t bitsOf(QvDirty dirty) {
    return static_cast<std::int32_t>(dirty);
}

template <class... T> std::string textOf(const T&... values) {
    std::ostringstream os;
    (os << ... << values);
    return os.str();
}

template <class Flag> QvStatus setFlag(QvEntity entity) {
    if (QvRegistry.all_of<Flag>(entity))
        QvRegistry.replace<Flag>(entity);
    else
        QvRegistry.emplace<Flag>(entity);
    return kSuccess;
}

template <class Flag> bool hasFlag(QvEntity entity) {
    return QvRegistry.valid(entity) && QvRegistry.all_of<Flag>(entity);
}
} // namespace

bool isDirty(QvEntity entity, QvDirty bits) {
    if (!hasKind(entity))
        return false;
    const auto* evaluation = QvRegistry.try_get<QvEvaluationComponent>(entity);
    return evaluation && (bitsOf(evaluation->dirty) & bitsOf(bits)) != 0;
}

QvDirty getDirty(QvEntity entity) {
    const auto* evaluation = QvRegistry.valid(entity) ? QvRegistry.try_get<QvEvaluationComponent>(entity) : nullptr;
    return evaluation ? evaluation->dirty : QvDirty::kNone;
}

QvStatus setDirty(QvEntity entity, QvDirty bits) {
    if (!hasKind(entity))
        return kFailure;
    auto* evaluation = QvRegistry.try_get<QvEvaluationComponent>(entity);
    if (evaluation == nullptr)
        return kFailure;
    if ((bitsOf(evaluation->dirty) & bitsOf(bits)) != 0)
        return kSuccess;
    evaluation->dirty = evaluation->dirty | bits;
    auto* logger = Logging::get(QvLoggingName::kScene);
    if (logger->should_log(spdlog::level::trace))
        logger->trace("'{}' was dirtied: {}", textOf(entity), textOf(bits));
    return kSuccess;
}

QvStatus setClean(QvEntity entity, QvDirty bits) {
    if (!hasKind(entity))
        return kFailure;
    auto* evaluation = QvRegistry.try_get<QvEvaluationComponent>(entity);
    if (evaluation == nullptr)
        return kFailure;
    if ((bitsOf(evaluation->dirty) & bitsOf(bits)) == 0)
        return kSuccess;
    evaluation->dirty = static_cast<QvDirty>(bitsOf(evaluation->dirty) & ~bitsOf(bits));
    auto* logger = Logging::get(QvLoggingName::kScene);
    if (logger->should_log(spdlog::level::trace))
        logger->trace("'{}' was cleaned: {}", textOf(entity), textOf(bits));
    return kSuccess;
}

QvStatus getEvaluationStatus(QvEntity entity) {
    if (!hasKind(entity))
        return kFailure;
    const auto* evaluation = QvRegistry.try_get<QvEvaluationComponent>(entity);
    return evaluation ? evaluation->status : kFailure;
}

bool isDefault(QvEntity entity) {
    return hasFlag<QvIsDefaultComponent>(entity);
}
bool isPermanent(QvEntity entity) {
    return hasFlag<QvIsPermanentComponent>(entity);
}
bool isInternal(QvEntity entity) {
    return hasFlag<QvIsInternalComponent>(entity);
}
bool isTransient(QvEntity entity) {
    return hasFlag<QvIsTransientComponent>(entity);
}

QvStatus setDefault(QvEntity entity) {
    setFlag<QvIsDefaultComponent>(entity);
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
    return hasFlag<ScenegraphIsInitialised>(entity);
}
QvStatus setInitialised(QvEntity entity) {
    return setFlag<ScenegraphIsInitialised>(entity);
}

bool isEnabled(QvEntity entity) {
    if (!QvRegistry.get<QvEnabledComponent>(entity).value || !QvRegistry.get<QvUIEnabledComponent>(entity).value)
        return false;
    const QvEntity group = getGroup(entity);
    if (!valid(group))
        return true;
    const auto* ui = QvRegistry.try_get<QvGroupUIComponent>(group);
    if (ui == nullptr || !ui->disabledGroupDisablesMarkers)
        return true;
    const auto* groupEnabled = QvRegistry.try_get<QvUIEnabledComponent>(group);
    return groupEnabled == nullptr || groupEnabled->value;
}

QvStatus setEnabled(QvEntity entity, bool enabled) {
    QvRegistry.patch<QvEnabledComponent>(entity,
                                         [enabled](QvEnabledComponent& component) { component.value = enabled; });
    if (auto* graph = QvGlobals->ctx().find<QvDependencyGraph>())
        graph->setTopologyChanged();
    return kSuccess;
}

bool isRemoved(QvEntity entity) {
    const auto* removed = QvRegistry.valid(entity) ? QvRegistry.try_get<QvRemovedComponent>(entity) : nullptr;
    return removed != nullptr && removed->value;
}

bool valid(QvEntity entity) {
    return QvRegistry.valid(entity) && !isRemoved(entity);
}

QvEntity getGroup(QvEntity entity) {
    const auto* group = QvRegistry.valid(entity) ? QvRegistry.try_get<QvGroupComponent>(entity) : nullptr;
    return group ? group->entity : QvNull;
}

QvEntity getCharacter(QvEntity entity) {
    const auto* character = QvRegistry.valid(entity) ? QvRegistry.try_get<QvCharacterComponent>(entity) : nullptr;
    return character ? character->entity : QvNull;
}

} // namespace Quorvel::Scene
