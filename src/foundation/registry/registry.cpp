/*
 * Hands out, reuses and retires entity slots, and takes components away before their entity's slot
 * is released. The entity table and the free list change together: taking a slot stores its own
 * index in it, releasing one replaces that index with the null index. Removing components can run
 * listeners that call back into the registry, so those loops walk by position and validity is
 * tested again afterwards.
 */
#include "foundation/registry/registry.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>

namespace Quorvel::Ecs {

Registry::~Registry() {
    // Component destructors may still look storages up: take each one out of the lookup before it goes.
    while (!storages_.empty()) {
        std::unique_ptr<SparseSet> last = std::move(storages_.back());
        storages_.pop_back();
        std::replace(byType_.begin(), byType_.end(), last.get(), static_cast<SparseSet*>(nullptr));
    }
}

QvEntity Registry::create() {
    if (!free_.empty()) {
        const std::uint32_t index = free_.back();
        free_.pop_back();
        // The free slot already carries its bumped version: slot 5 holding the null index and
        // version 3 becomes handle (5, 3).
        entities_[index] = makeEntity(index, versionOf(entities_[index]));
        return entities_[index];
    }
    // The highest index handed out is 1048574, so the index of QvNull always lies beyond the table
    // and valid rejects it.
    if (entities_.size() >= kNullIndex) {
        throw std::length_error("Registry::create: all " + std::to_string(kNullIndex) +
                                " entity indices are in use or retired");
    }
    const QvEntity entity = makeEntity(static_cast<std::uint32_t>(entities_.size()), 0);
    entities_.push_back(entity);
    if (free_.capacity() < entities_.size()) {
        try {
            free_.reserve(entities_.capacity());
        } catch (...) {
            // Without room in the free list the new slot is taken back, or releaseIndex, which is
            // noexcept, might later have to allocate.
            entities_.pop_back();
            throw;
        }
    }
    return entity;
}

QvEntity Registry::create(QvEntity hint) {
    const std::uint32_t index = indexOf(hint);
    if (index == kNullIndex || versionOf(hint) == kNullVersion) {
        return create();
    }
    if (index >= entities_.size()) {
        const std::uint32_t first = static_cast<std::uint32_t>(entities_.size());
        // Both reservations come before any change, so the pushes below cannot throw and leave the
        // two lists out of step.
        entities_.reserve(index + 1);
        free_.reserve(entities_.capacity());
        // Pushed in increasing order, so the highest skipped index is the first that create() reuses.
        for (std::uint32_t skipped = first; skipped < index; ++skipped) {
            entities_.push_back(makeEntity(kNullIndex, 0));
            free_.push_back(skipped);
        }
        entities_.push_back(hint);
        return hint;
    }
    if (indexOf(entities_[index]) == index || entities_[index] == QvNull) {
        return create();
    }
    const auto freed = std::find(free_.rbegin(), free_.rend(), index);
    // Converts the reverse iterator to a forward one on the same element: in {4, 7, 9} with index
    // 7, freed.base() points at 9 and next(freed).base() at 7.
    free_.erase(std::next(freed).base());
    entities_[index] = hint;
    return hint;
}

void Registry::destroy(QvEntity entity) {
    requireValid(entity, "Registry::destroy");
    // The handle stays valid while the destroy listeners run, so they can still use the entity.
    removeComponents(entity);
    // A destroy listener may have destroyed the entity itself.
    if (valid(entity)) {
        releaseIndex(indexOf(entity));
    }
}

void Registry::release(QvEntity entity) {
    requireValid(entity, "Registry::release");
    for (const auto& components : storages_) {
        if (components->contains(entity)) {
            detail::throwBadEntity("Registry::release", entity,
                                   "still has a " + std::string(components->typeName()) + " component");
        }
    }
    releaseIndex(indexOf(entity));
}

QvEntity Registry::current(std::uint32_t index) const noexcept {
    if (index >= entities_.size() || entities_[index] == QvNull) {
        return QvNull;
    }
    // A free slot stores the null index, so the handle is rebuilt from the position.
    return makeEntity(index, versionOf(entities_[index]));
}

void Registry::clear() {
    for (std::size_t i = storages_.size(); i > 0; --i) {
        storages_[i - 1]->clear();
    }
    for (std::size_t i = entities_.size(); i > 0; --i) {
        if (indexOf(entities_[i - 1]) == i - 1) {
            releaseIndex(static_cast<std::uint32_t>(i - 1));
        }
    }
}

void Registry::adoptStorage(std::uint32_t type, std::unique_ptr<SparseSet> storage) {
    if (type >= byType_.size()) {
        byType_.resize(type + 1, nullptr);
    }
    // Taken before the move empties storage; the lookup is written last, so a failed push_back
    // leaves no dangling pointer there.
    SparseSet* added = storage.get();
    storages_.push_back(std::move(storage));
    byType_[type] = added;
}

void Registry::removeComponents(QvEntity entity) {
    // Listeners may give the entity new components in storages already visited; go round until none is left.
    for (bool again = true; again && valid(entity);) {
        again = false;
        // Storages created by listeners are appended, so the positions still to visit stay where they are.
        for (std::size_t i = storages_.size(); i > 0; --i) {
            SparseSet& components = *storages_[i - 1];
            if (components.contains(entity)) {
                // Without listeners nothing can be added back during removal, so one pass is
                // enough.
                again = again || !components.onDestroy().empty();
                components.remove(entity);
            }
        }
    }
}

void Registry::releaseIndex(std::uint32_t index) noexcept {
    const std::uint32_t version = nextVersion(versionOf(entities_[index]));
    // At the last version this makes both parts null, which is exactly QvNull, the mark of a
    // retired slot.
    entities_[index] = makeEntity(kNullIndex, version);
    if (version == kNullVersion) {
        ++retired_;
        return;
    }
    free_.push_back(index);
}

} // namespace Quorvel::Ecs
