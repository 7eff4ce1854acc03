// The entity registry: the entity table, one storage per component type, and the context of type-keyed singletons.
// Including this header gives everything a user of the registry needs (storages, views, sinks, context, dispatcher).
//
// Entities: create reuses the most recently released index with its bumped version (a LIFO free list), else appends
// a new index. An index released at its last version is retired: it never comes back, so no stale handle can come to
// life again; once every index is taken or retired, create throws std::length_error. Destroying removes the entity's
// components from the storages in the reverse order of the storages' creation, each storage's destroy listeners seeing
// the component before it goes, then releases the entity. Storages are created on first use by storage, emplace,
// emplace_or_replace, get_or_emplace, remove, clear<T>, a non-const view and the signal sinks; queries (all_of, any_of,
// get, try_get, findStorage, a const view) and the operations that need an existing component (replace, patch, erase)
// never create one. Misuse throws: std::logic_error for a dead entity or a duplicate component, std::out_of_range for a
// missing one. Not thread-safe: the registry belongs to the main thread.
#pragma once

#include "foundation/registry/dispatcher.h"
#include "foundation/registry/entity.h"
#include "foundation/registry/errors.h"
#include "foundation/registry/registry_context.h"
#include "foundation/registry/signal.h"
#include "foundation/registry/sparse_set.h"
#include "foundation/registry/storage.h"
#include "foundation/registry/type_id.h"
#include "foundation/registry/view.h"

#include <quorvel/export.h>
#include <quorvel/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace Quorvel::Ecs {

class QV_EXPORT Registry {
public:
    constexpr Registry() = default;
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;
    // Destroys the storages in the reverse order of their creation, then the context; no listener is called.
    ~Registry();

    QvEntity create();
    // Creates exactly the hinted handle when its index is free or beyond the table (indices skipped on the way
    // become free with version 0); otherwise (a live or retired index), and for a hint that is not a handle,
    // behaves as create(). Taking a free index costs a search of the free list, which suits loading files.
    QvEntity create(QvEntity hint);

    // std::logic_error when the entity is not valid; callers check valid first. Destroy listeners may destroy the
    // entity themselves or give it new components: it still ends without any.
    void destroy(QvEntity entity);
    // Releases an entity that has no component; std::logic_error when it is not valid or still has one.
    void release(QvEntity entity);

    // The index lies within the table and the handle stored there equals the entity, version included.
    bool valid(QvEntity entity) const noexcept {
        const std::uint32_t index = indexOf(entity);
        return index < entities_.size() && entities_[index] == entity;
    }
    std::size_t alive() const noexcept { return entities_.size() - free_.size() - retired_; }
    // Every index handed out so far, live, released or retired.
    std::size_t size() const noexcept { return entities_.size(); }
    // The handle that the index holds, or will hold when next created if it is free; QvNull beyond the table and
    // for a retired index.
    QvEntity current(std::uint32_t index) const noexcept;

    // Calls fn(entity) for every live entity, from the highest index down. Entities created by fn may be missed.
    template <class Fn> void each(Fn&& fn) const {
        for (std::size_t i = entities_.size(); i > 0; --i) {
            const QvEntity entity = entities_[i - 1];
            if (indexOf(entity) == i - 1) {
                fn(entity);
            }
        }
    }

    // Adds a component built from the arguments (braces for aggregates) and notifies the construct listeners.
    template <class T, class... A> T& emplace(QvEntity entity, A&&... args) {
        requireValid(entity, "Registry::emplace");
        return storage<T>().emplace(entity, std::forward<A>(args)...);
    }

    template <class T, class... A> T& emplace_or_replace(QvEntity entity, A&&... args) {
        Storage<T>& components = storage<T>();
        if (components.contains(entity)) {
            return components.replace(entity, std::forward<A>(args)...);
        }
        requireValid(entity, "Registry::emplace_or_replace");
        return components.emplace(entity, std::forward<A>(args)...);
    }

    // Assigns a new value and notifies the update listeners; std::out_of_range when the component is missing.
    template <class T, class... A> T& replace(QvEntity entity, A&&... args) {
        return existingStorage<T>(entity, "Registry::replace").replace(entity, std::forward<A>(args)...);
    }

    // Calls each function on the component in place and notifies the update listeners.
    template <class T, class... F> T& patch(QvEntity entity, F&&... functions) {
        return existingStorage<T>(entity, "Registry::patch").patch(entity, std::forward<F>(functions)...);
    }

    template <class T, class... A> T& get_or_emplace(QvEntity entity, A&&... args) {
        Storage<T>& components = storage<T>();
        if (T* existing = components.try_get(entity)) {
            return *existing;
        }
        requireValid(entity, "Registry::get_or_emplace");
        return components.emplace(entity, std::forward<A>(args)...);
    }

    // Removes the components the entity has of these types, each after its destroy listeners; returns how many.
    template <class... T> std::size_t remove(QvEntity entity) {
        static_assert(sizeof...(T) > 0, "name the component types to remove");
        return (storage<T>().remove(entity) + ...);
    }

    // remove, but std::out_of_range (and nothing removed) when a component is missing.
    template <class... T> void erase(QvEntity entity) {
        static_assert(sizeof...(T) > 0, "name the component types to erase");
        (requireComponent<T>(entity, "Registry::erase"), ...);
        (storage<T>().remove(entity), ...);
    }

    template <class... T> bool all_of(QvEntity entity) const noexcept {
        static_assert(sizeof...(T) > 0, "name the component types to test");
        return (has<T>(entity) && ...);
    }
    template <class... T> bool any_of(QvEntity entity) const noexcept {
        static_assert(sizeof...(T) > 0, "name the component types to test");
        return (has<T>(entity) || ...);
    }

    // One reference, or a tuple of references for several types; std::out_of_range naming the missing type.
    template <class... T> decltype(auto) get(QvEntity entity) {
        static_assert(sizeof...(T) > 0, "name the component types to get");
        if constexpr (sizeof...(T) == 1) {
            return requireComponent<T...>(entity, "Registry::get");
        } else {
            return std::forward_as_tuple(requireComponent<T>(entity, "Registry::get")...);
        }
    }
    template <class... T> decltype(auto) get(QvEntity entity) const {
        static_assert(sizeof...(T) > 0, "name the component types to get");
        if constexpr (sizeof...(T) == 1) {
            return requireComponent<T...>(entity, "Registry::get");
        } else {
            return std::forward_as_tuple(requireComponent<T>(entity, "Registry::get")...);
        }
    }

    template <class T> [[gnu::always_inline]] T* try_get(QvEntity entity) noexcept {
        Storage<T>* components = findStorage<T>();
        return components ? components->try_get(entity) : nullptr;
    }
    template <class T> const T* try_get(QvEntity entity) const noexcept {
        const Storage<T>* components = findStorage<T>();
        return components ? components->try_get(entity) : nullptr;
    }

    template <class T> Storage<T>& storage() {
        if (Storage<T>* existing = findStorage<T>()) {
            return *existing;
        }
        auto created = std::make_unique<Storage<T>>(*this);
        Storage<T>& components = *created;
        adoptStorage(typeIndex<T>(), std::move(created));
        return components;
    }

    // Null when the storage was never created.
    template <class T> [[gnu::always_inline]] Storage<T>* findStorage() noexcept {
        static_assert(std::is_same_v<T, std::remove_cvref_t<T>>, "a component type is a plain object type");
        const std::uint32_t type = typeIndex<T>();
        return type < byType_.size() ? static_cast<Storage<T>*>(byType_[type]) : nullptr;
    }
    template <class T> const Storage<T>* findStorage() const noexcept {
        return const_cast<Registry*>(this)->findStorage<T>();
    }

    // Creates the storages it needs, the listed ones first and the excluded ones after, in order.
    template <class... T, class... X> BasicView<Exclude<X...>, T...> view(Exclude<X...> = {}) {
        (storage<std::remove_const_t<T>>(), ...);
        (storage<std::remove_const_t<X>>(), ...);
        return BasicView<Exclude<X...>, T...>(findStorage<std::remove_const_t<T>>()...,
                                              {findStorage<std::remove_const_t<X>>()...});
    }
    template <class... T, class... X> BasicView<Exclude<X...>, const T...> view(Exclude<X...> = {}) const {
        return BasicView<Exclude<X...>, const T...>(findStorage<std::remove_const_t<T>>()...,
                                                    {findStorage<std::remove_const_t<X>>()...});
    }

    // Connecting a listener creates the storage of T if needed.
    template <class T> EntitySink on_construct() { return storage<T>().onConstruct(); }
    template <class T> EntitySink on_update() { return storage<T>().onUpdate(); }
    template <class T> EntitySink on_destroy() { return storage<T>().onDestroy(); }

    // Clears every storage, in the reverse order of their creation and each newest first with its destroy
    // listeners, then releases every live entity from the highest index down, so the lowest index is reused first.
    void clear();
    // Clears only these storages, in the order given.
    template <class... T> void clear() { (storage<T>().clear(), ...); }

    Context& ctx() noexcept { return context_; }
    const Context& ctx() const noexcept { return context_; }

private:
    void requireValid(QvEntity entity, std::string_view operation) const {
        if (!valid(entity)) {
            detail::throwBadEntity(operation, entity, "is not a live entity");
        }
    }

    // The storage of T, which must exist since the entity is to have a T.
    template <class T> Storage<T>& existingStorage(QvEntity entity, std::string_view operation) {
        if (Storage<T>* components = findStorage<T>()) {
            return *components;
        }
        detail::throwMissingComponent(operation, typeName<T>(), entity);
    }

    template <class T> T& requireComponent(QvEntity entity, std::string_view operation) {
        if (Storage<T>* components = findStorage<T>()) {
            if (T* value = components->try_get(entity)) {
                return *value;
            }
        }
        detail::throwMissingComponent(operation, typeName<T>(), entity);
    }
    template <class T> const T& requireComponent(QvEntity entity, std::string_view operation) const {
        if (const Storage<T>* components = findStorage<T>()) {
            if (const T* value = components->try_get(entity)) {
                return *value;
            }
        }
        detail::throwMissingComponent(operation, typeName<T>(), entity);
    }

    template <class T> bool has(QvEntity entity) const noexcept {
        const Storage<T>* components = findStorage<T>();
        return components != nullptr && components->contains(entity);
    }

    void adoptStorage(std::uint32_t type, std::unique_ptr<SparseSet> storage);
    void removeComponents(QvEntity entity);
    void releaseIndex(std::uint32_t index) noexcept;

    // Declared first so that it outlives the storages.
    Context context_;
    // A live slot holds its own handle; a free one holds the null index and the version its next entity gets; a
    // retired one holds QvNull and is in no list.
    std::vector<QvEntity> entities_;
    // Free indices, the next to reuse last. Its capacity never falls below the table's size, so releasing never
    // allocates.
    std::vector<std::uint32_t> free_;
    // Owned in the order of creation, found by type id.
    std::vector<std::unique_ptr<SparseSet>> storages_;
    std::vector<SparseSet*> byType_;
    std::size_t retired_{0};
};

} // namespace Quorvel::Ecs
