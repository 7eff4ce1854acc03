/*
 * Keeps names and entities findable from either side, and offers helpers that read names straight
 * from the registry. The cache knows only what its callers tell it: creation, renaming and removal
 * must each be passed on, while makeUniqueName and QvName below look at the name components
 * instead.
 */
#include "scene/name_cache.h"

#include "foundation/registry/globals.h"
#include "scene/components/name.h"

#include <system_error>
#include <unordered_set>

namespace Quorvel {

void QvNameCache::emplace(QvEntity entity, const std::string& name) {
    // Either key may exist already; its value is then replaced, so the name leads to the latest
    // entity.
    nameToEntity_.insert_or_assign(name, entity);
    entityToName_.insert_or_assign(entity, name);
}

void QvNameCache::update(QvEntity entity, const std::string& oldName, const std::string& newName) {
    auto recorded = entityToName_.find(entity);
    if (recorded == entityToName_.end())
        return;
    // The old name may already belong to another entity when the caller's idea of it is stale; that entry stays.
    if (auto old = nameToEntity_.find(oldName); old != nameToEntity_.end() && old->second == entity)
        nameToEntity_.erase(old);
    // Must follow the erase above: with equal old and new names, the reverse order would drop the
    // entry just written.
    nameToEntity_.insert_or_assign(newName, entity);
    recorded->second = newName;
}

void QvNameCache::erase(const std::string& name) {
    auto found = nameToEntity_.find(name);
    if (found == nameToEntity_.end())
        return;
    // The entity is read through the iterator, so the entry it points to has to go last.
    entityToName_.erase(found->second);
    nameToEntity_.erase(found);
}

void QvNameCache::erase(QvEntity entity) {
    auto found = entityToName_.find(entity);
    if (found == entityToName_.end())
        return;
    nameToEntity_.erase(found->second);
    entityToName_.erase(found);
}

const std::string& QvNameCache::at(QvEntity entity) const {
    return entityToName_.at(entity);
}

QvEntity QvNameCache::at(std::string name) const {
    return nameToEntity_.at(name);
}

bool QvNameCache::exists(const std::string& name) const {
    return nameToEntity_.contains(name);
}

bool QvNameCache::exists(QvEntity entity) const {
    return entityToName_.contains(entity);
}

std::uint32_t& QvNameCache::next(const std::string& baseName) {
    // The reference survives later insertions of other base names, as unordered_map does not move
    // its elements.
    return counters_[baseName];
}

std::string makeUniqueName(const std::string& name) {
    // Names are gathered once, so each candidate costs a lookup, not another scan. With "box" and
    // "box0" taken, "box" gives "box1".
    std::unordered_set<std::string> taken;
    for (const QvEntity entity : QvRegistry.view<QvNameComponent>())
        taken.insert(QvRegistry.get<QvNameComponent>(entity).value);
    if (!taken.contains(name))
        return name;
    for (std::uint64_t number = 0;; ++number) {
        std::string candidate = name + std::to_string(number);
        if (!taken.contains(candidate))
            return candidate;
    }
}

const char* QvName(QvEntity entity) {
    if (!QvRegistry.valid(entity))
        return "";
    const auto* component = QvRegistry.try_get<QvNameComponent>(entity);
    return component ? component->value.c_str() : "";
}

std::filesystem::path QvCurrentPath() {
    std::error_code error;
    // The error_code overload reports failure without throwing.
    std::filesystem::path path = std::filesystem::current_path(error);
    return error ? std::filesystem::path() : path;
}

} // namespace Quorvel
