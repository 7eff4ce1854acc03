// Views: the entities that have every component of a list and none of an excluded list.
//
// A view walks the smallest of its storages (the first of them on a tie), chosen when the walk starts, from its
// last element to its first, and yields the entities that match. Removing components of the current entity, or
// destroying it, during the walk is safe: swap-and-pop only moves an element that was already visited into the
// hole. Removing other entities' components may make the walk meet an already visited entity again.
// A view over `const T` hands out const components. A storage that does not exist makes the view empty.
#pragma once

#include "foundation/registry/entity.h"
#include "foundation/registry/errors.h"
#include "foundation/registry/storage.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <tuple>
#include <type_traits>

namespace Quorvel::Ecs {

template <class... X> struct Exclude {};
template <class... X> inline constexpr Exclude<X...> exclude{};

namespace detail {

template <class... T> struct TypeList {};

// The types of a list that carry data, in order: the arguments a view passes for each entity.
template <class Kept, class... T> struct KeepValued { using type = Kept; };
template <class... Kept, class Head, class... Tail> struct KeepValued<TypeList<Kept...>, Head, Tail...> {
    using type =
        typename KeepValued<std::conditional_t<std::is_empty_v<Head>, TypeList<Kept...>, TypeList<Kept..., Head>>,
                            Tail...>::type;
};

template <class U>
using StorageFor =
    std::conditional_t<std::is_const_v<U>, const Storage<std::remove_const_t<U>>, Storage<std::remove_const_t<U>>>;

} // namespace detail

template <class Excluded, class... T> class BasicView;

template <class... X, class... T> class BasicView<Exclude<X...>, T...> {
    static_assert(sizeof...(T) > 0, "a view needs at least one component type");

public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = QvEntity;
        using difference_type = std::ptrdiff_t;
        using pointer = const QvEntity*;
        using reference = QvEntity;

        Iterator() = default;

        QvEntity operator*() const { return (*lead_)[offset_ - 1]; }
        Iterator& operator++() {
            step();
            settle();
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const Iterator& other) const { return offset_ == other.offset_; }

    private:
        friend class BasicView;
        Iterator(const BasicView* view, const SparseSet* lead, std::size_t offset)
            : view_(view), lead_(lead), offset_(offset) {
            settle();
        }

        void step() { offset_ = std::min(offset_ - 1, lead_->size()); }
        void settle() {
            while (offset_ > 0 && !view_->matches((*lead_)[offset_ - 1])) {
                step();
            }
        }

        const BasicView* view_{nullptr};
        const SparseSet* lead_{nullptr};
        std::size_t offset_{0};
    };

    BasicView(detail::StorageFor<T>*... storages, std::array<const SparseSet*, sizeof...(X)> excluded)
        : storages_(storages...), excluded_(excluded) {}

    Iterator begin() const {
        const SparseSet* lead = leadSet();
        return lead ? Iterator(this, lead, lead->size()) : Iterator();
    }
    Iterator end() const { return Iterator(); }

    // The first entity of the walk, or QvNull.
    QvEntity front() const {
        const Iterator first = begin();
        return first == end() ? QvNull : *first;
    }

    // An upper bound of the number of entities: the size of the storage the walk would use.
    std::size_t size_hint() const noexcept {
        const SparseSet* lead = leadSet();
        return lead ? lead->size() : 0;
    }

    bool contains(QvEntity entity) const noexcept { return leadSet() != nullptr && matches(entity); }

    // The entity's components of the listed types; std::out_of_range when it lacks one.
    template <class... U> decltype(auto) get(QvEntity entity) const {
        static_assert(sizeof...(U) > 0, "name the component types to get");
        if constexpr (sizeof...(U) == 1) {
            return component<U...>(entity);
        } else {
            return std::forward_as_tuple(component<U>(entity)...);
        }
    }

    // Calls fn(entity, components...), fn(components...) or fn(entity) for each matching entity, whichever the
    // function accepts in that order. Components of empty types are not passed.
    template <class Fn> void each(Fn&& fn) const {
        const SparseSet* lead = leadSet();
        if (lead == nullptr) {
            return;
        }
        using Valued = typename detail::KeepValued<detail::TypeList<>, T...>::type;
        for (std::size_t offset = lead->size(); offset > 0; offset = std::min(offset - 1, lead->size())) {
            const QvEntity entity = (*lead)[offset - 1];
            if constexpr (sizeof...(T) == 1) {
                if (!excluded(entity)) {
                    invoke(fn, entity, offset - 1, Valued{});
                }
            } else if (matches(entity)) {
                invoke(fn, entity, offset - 1, Valued{});
            }
        }
    }

private:
    const SparseSet* leadSet() const noexcept {
        const SparseSet* lead = nullptr;
        bool missing = false;
        std::apply(
            [&](const auto*... storage) {
                ((storage == nullptr                                  ? void(missing = true)
                  : lead == nullptr || storage->size() < lead->size() ? void(lead = storage)
                                                                      : void()),
                 ...);
            },
            storages_);
        return missing ? nullptr : lead;
    }

    bool excluded(QvEntity entity) const noexcept {
        return std::any_of(excluded_.begin(), excluded_.end(),
                           [entity](const SparseSet* set) { return set != nullptr && set->contains(entity); });
    }

    bool matches(QvEntity entity) const noexcept {
        const bool all = std::apply(
            [entity](const auto*... storage) { return ((storage != nullptr && storage->contains(entity)) && ...); },
            storages_);
        return all && !excluded(entity);
    }

    template <class U> U& component(QvEntity entity) const {
        static_assert((std::is_same_v<U, T> || ...), "the view does not hold this component type");
        auto* storage = std::get<detail::StorageFor<U>*>(storages_);
        if (storage == nullptr) {
            detail::throwMissingComponent("View::get", typeName<std::remove_const_t<U>>(), entity);
        }
        return storage->get(entity);
    }

    // The component of a matching entity without checks; the position is the entity's in the lead storage.
    template <class U> U& componentAt(QvEntity entity, [[maybe_unused]] std::size_t position) const {
        auto* storage = std::get<detail::StorageFor<U>*>(storages_);
        if constexpr (sizeof...(T) == 1) {
            return storage->valueAt(position);
        } else {
            return storage->valueAt(storage->position(entity));
        }
    }

    template <class Fn, class... U>
    void invoke(Fn& fn, QvEntity entity, [[maybe_unused]] std::size_t position, detail::TypeList<U...>) const {
        if constexpr (std::is_invocable_v<Fn&, QvEntity, U&...>) {
            fn(entity, componentAt<U>(entity, position)...);
        } else if constexpr (std::is_invocable_v<Fn&, U&...>) {
            fn(componentAt<U>(entity, position)...);
        } else {
            static_assert(std::is_invocable_v<Fn&, QvEntity>,
                          "each takes fn(entity, components...), fn(components...) or fn(entity)");
            fn(entity);
        }
    }

    std::tuple<detail::StorageFor<T>*...> storages_;
    std::array<const SparseSet*, sizeof...(X)> excluded_;
};

template <class... T> using View = BasicView<Exclude<>, T...>;

} // namespace Quorvel::Ecs
