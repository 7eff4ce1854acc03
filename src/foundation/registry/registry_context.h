// Type-keyed singletons held by a registry: at most one value per type. Each value has its own allocation, so its
// address stays the same from creation to erasure. Values still present when the context goes away are destroyed in
// the reverse order of their creation. Main thread only.
#pragma once

#include "foundation/registry/construct.h"
#include "foundation/registry/errors.h"
#include "foundation/registry/type_id.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace Quorvel::Ecs {

class Context {
public:
    Context() = default;
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    ~Context() {
        std::vector<Entry*> live;
        for (Entry& entry : entries_) {
            if (entry.value) {
                live.push_back(&entry);
            }
        }
        std::sort(live.begin(), live.end(), [](const Entry* a, const Entry* b) { return a->sequence > b->sequence; });
        for (Entry* entry : live) {
            entry->value.reset();
        }
    }

    // Builds the value when the type has none; an existing value is returned untouched and the arguments are unused.
    template <class T, class... A> T& emplace(A&&... args) {
        using V = Plain<T>;
        if (V* existing = find<V>()) {
            return *existing;
        }
        return create<V>(std::forward<A>(args)...);
    }

    // Builds the value, or assigns a freshly built one to the existing value.
    template <class T, class... A> T& insert_or_assign(A&&... args) {
        using V = Plain<T>;
        if (V* existing = find<V>()) {
            *existing = detail::makeValue<V>(std::forward<A>(args)...);
            return *existing;
        }
        return create<V>(std::forward<A>(args)...);
    }

    // std::out_of_range naming the type when there is no value.
    template <class T> T& get() {
        if (auto* value = find<T>()) {
            return *value;
        }
        detail::throwMissingValue("Context::get", typeName<Plain<T>>());
    }
    template <class T> const T& get() const { return const_cast<Context*>(this)->get<const Plain<T>>(); }

    template <class T> [[gnu::always_inline]] T* find() noexcept {
        const std::uint32_t type = typeIndex<T>();
        if (type < entries_.size() && entries_[type].value) {
            return &static_cast<Holder<Plain<T>>*>(entries_[type].value.get())->value;
        }
        return nullptr;
    }
    template <class T> const T* find() const noexcept { return const_cast<Context*>(this)->find<const Plain<T>>(); }

    template <class T> bool contains() const noexcept { return find<T>() != nullptr; }

    // Destroys the value; false when there was none.
    template <class T> bool erase() {
        const std::uint32_t type = typeIndex<T>();
        if (type < entries_.size() && entries_[type].value) {
            // Detach first: the value's destructor may look into the context.
            std::unique_ptr<Base> value = std::move(entries_[type].value);
            value.reset();
            return true;
        }
        return false;
    }

    // A mark of the values made so far: eraseSince of it later destroys exactly the values made after it.
    std::uint64_t mark() const noexcept { return nextSequence_; }

    // Destroys every value made since the mark, newest first, each detached before its destructor runs; what was
    // there at the mark stays. A value replaced by insert_or_assign keeps its place in the order.
    void eraseSince(std::uint64_t mark) {
        for (;;) {
            Entry* newest = nullptr;
            for (Entry& entry : entries_) {
                if (entry.value && entry.sequence >= mark && (newest == nullptr || entry.sequence > newest->sequence)) {
                    newest = &entry;
                }
            }
            if (newest == nullptr) {
                return;
            }
            std::unique_ptr<Base> value = std::move(newest->value);
            value.reset();
        }
    }

private:
    template <class T> using Plain = std::remove_cvref_t<T>;

    struct Base {
        virtual ~Base() = default;
    };
    template <class V> struct Holder final : Base {
        template <class... A> explicit Holder(A&&... args) : value(detail::makeValue<V>(std::forward<A>(args)...)) {}
        V value;
    };
    struct Entry {
        std::unique_ptr<Base> value;
        std::uint64_t sequence{0};
    };

    template <class V, class... A> V& create(A&&... args) {
        const std::uint32_t type = typeIndex<V>();
        auto holder = std::make_unique<Holder<V>>(std::forward<A>(args)...);
        V& value = holder->value;
        if (type >= entries_.size()) {
            entries_.resize(type + 1);
        }
        entries_[type].value = std::move(holder);
        entries_[type].sequence = nextSequence_++;
        return value;
    }

    std::vector<Entry> entries_;
    std::uint64_t nextSequence_{0};
};

} // namespace Quorvel::Ecs
