// The storage of one component type: a sparse set of entities plus their components in a parallel dense array.
// Components live in fixed-size pages, so adding components never moves existing ones; removing one moves the last
// component into its place (swap-and-pop), which is the one event that changes another component's address.
//
// Signals: construct after a component was added, update after replace or patch, destroy before a component is
// removed (the listener can still read it). Listeners receive the owning registry and the entity.
// Empty (tag) types store no components; get returns one shared instance. Main thread only.
#pragma once

#include "foundation/registry/construct.h"
#include "foundation/registry/errors.h"
#include "foundation/registry/sparse_set.h"
#include "foundation/registry/type_id.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Quorvel::Ecs {

template <class T> class Storage final : public SparseSet {
    static_assert(std::is_same_v<T, std::remove_cvref_t<T>>, "a component type is a plain object type");
    static_assert(std::is_destructible_v<T>, "a component type must be destructible");

public:
    using value_type = T;
    static constexpr bool kStoresValues = !std::is_empty_v<T>;
    static constexpr std::size_t kValuesPerPage =
        std::bit_floor(std::clamp<std::size_t>(16384 / std::max<std::size_t>(sizeof(T), 1), 1, 4096));

    explicit Storage(Registry& owner) : SparseSet(owner, Ecs::typeName<T>()) {}

    ~Storage() override {
        destroyValues();
        for (T* page : pages_) {
            std::allocator<T>().deallocate(page, kValuesPerPage);
        }
    }

    // Adds the entity's component built from the arguments, then notifies the construct listeners. Throws
    // std::logic_error when the entity already has one.
    template <class... A> T& emplace(QvEntity entity, A&&... args) {
        prepareAppend(entity, "emplace");
        if constexpr (kStoresValues) {
            const std::size_t next = size();
            if (next / kValuesPerPage >= pages_.size()) {
                addPage();
            }
            detail::constructAt(&stored(next), std::forward<A>(args)...);
        }
        const std::size_t position = append(entity);
        if (construct_.empty()) {
            return stored(position);
        }
        construct_.publish(owner(), entity);
        // A listener may have added components (which does not move this one) or removed this one (which throws).
        return get(entity);
    }

    // Assigns a new value built from the arguments, then notifies the update listeners.
    template <class... A> T& replace(QvEntity entity, A&&... args) {
        T& value = require(entity, "replace");
        if constexpr (kStoresValues) {
            value = detail::makeValue<T>(std::forward<A>(args)...);
        }
        update_.publish(owner(), entity);
        return get(entity);
    }

    // Calls each function on the component in place, then notifies the update listeners.
    template <class... F> T& patch(QvEntity entity, F&&... functions) {
        T& value = require(entity, "patch");
        (std::invoke(std::forward<F>(functions), value), ...);
        update_.publish(owner(), entity);
        return get(entity);
    }

    // std::out_of_range naming the component type when the entity has none.
    T& get(QvEntity entity) { return require(entity, "get"); }
    const T& get(QvEntity entity) const { return const_cast<Storage*>(this)->require(entity, "get"); }

    [[gnu::always_inline]] T* try_get(QvEntity entity) noexcept { return findValue(entity); }
    const T* try_get(QvEntity entity) const noexcept { return const_cast<Storage*>(this)->findValue(entity); }

    // The component at a dense position, unchecked; parallel to operator[].
    [[gnu::always_inline]] T& valueAt(std::size_t position) noexcept { return stored(position); }
    const T& valueAt(std::size_t position) const noexcept { return const_cast<Storage*>(this)->stored(position); }

    std::size_t remove(QvEntity entity) override {
        if (!contains(entity)) {
            return 0;
        }
        if (notifyDestroy(entity)) {
            eraseAt(position(entity));
        }
        return 1;
    }

    // remove, but std::out_of_range when the entity has no component.
    void erase(QvEntity entity) {
        require(entity, "erase");
        remove(entity);
    }

    void clear() override {
        if (destroy_.empty()) {
            destroyValues();
            reset();
            return;
        }
        while (!empty()) {
            remove((*this)[size() - 1]);
        }
    }

private:
    [[gnu::always_inline]] T& stored(std::size_t position) noexcept {
        if constexpr (kStoresValues) {
            return pages_[position / kValuesPerPage][position % kValuesPerPage];
        } else {
            return shared();
        }
    }
    [[gnu::always_inline]] T* findValue(QvEntity entity) noexcept {
        const std::size_t position = locate(entity);
        return position != kAbsent ? &stored(position) : nullptr;
    }
    T& require(QvEntity entity, std::string_view operation) {
        const std::size_t position = locate(entity);
        if (position == kAbsent) {
            detail::throwMissingComponent(operation, typeName(), entity);
        }
        return stored(position);
    }

    static T& shared() noexcept {
        static T instance{};
        return instance;
    }

    void addPage() {
        if (pages_.size() == pages_.capacity()) {
            pages_.reserve(std::max<std::size_t>(4, pages_.capacity() * 2));
        }
        // Cannot throw after the reservation, so the page cannot leak.
        pages_.push_back(std::allocator<T>().allocate(kValuesPerPage));
    }

    void eraseAt(std::size_t position) {
        if constexpr (kStoresValues) {
            T& last = stored(size() - 1);
            if (T& hole = stored(position); &hole != &last) {
                if constexpr (std::is_move_assignable_v<T>) {
                    hole = std::move(last);
                } else {
                    static_assert(std::is_nothrow_move_constructible_v<T>,
                                  "a component must be move-assignable or nothrow move-constructible");
                    std::destroy_at(&hole);
                    std::construct_at(&hole, std::move(last));
                }
            }
            std::destroy_at(&last);
        }
        swapAndPop(position);
    }

    void destroyValues() noexcept {
        if constexpr (kStoresValues && !std::is_trivially_destructible_v<T>) {
            for (std::size_t position = size(); position > 0; --position) {
                std::destroy_at(&stored(position - 1));
            }
        }
    }

    std::vector<T*> pages_;
};

} // namespace Quorvel::Ecs
