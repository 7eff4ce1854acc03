// The entity half of a component storage, and the type-erased base through which the registry reaches every storage.
//
// A sparse set maps entity indices to positions in a dense array of entities. The sparse side is paged: a page of
// 4096 slots is allocated the first time an index in its range is added. Adding appends to the dense array; removing
// moves the last element into the hole (swap-and-pop). Iteration goes from the last dense element to the first, so
// the newest element comes first and removing the element under the iterator only moves an already visited one.
// A sparse set holds the construct, update and destroy signals of its component. Main thread only.
#pragma once

#include "foundation/registry/entity.h"
#include "foundation/registry/signal.h"

#include <quorvel/export.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

namespace Quorvel::Ecs {

class Registry;

// What component listeners receive: the registry that owns the storage, and the entity.
using EntitySignal = Signal<void(Registry&, QvEntity)>;
using EntitySink = Sink<void(Registry&, QvEntity)>;

class QV_EXPORT SparseSet {
public:
    // Walks the dense array from the back. It holds the array, not its storage, so additions during iteration are
    // harmless; when elements ahead of it were removed it resumes at the new last element rather than reading past
    // the end.
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = QvEntity;
        using difference_type = std::ptrdiff_t;
        using pointer = const QvEntity*;
        using reference = QvEntity;

        Iterator() = default;
        Iterator(const std::vector<QvEntity>* dense, std::size_t offset) : dense_(dense), offset_(offset) {}

        QvEntity operator*() const { return (*dense_)[offset_ - 1]; }
        Iterator& operator++() {
            offset_ = std::min(offset_ - 1, dense_->size());
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const Iterator& other) const { return offset_ == other.offset_; }

        // One past the dense position of the current element.
        std::size_t offset() const noexcept { return offset_; }

    private:
        const std::vector<QvEntity>* dense_{nullptr};
        std::size_t offset_{0};
    };

    static constexpr std::uint32_t kPageBits = 12;
    static constexpr std::uint32_t kPageSize = 1u << kPageBits;

    SparseSet(const SparseSet&) = delete;
    SparseSet& operator=(const SparseSet&) = delete;
    virtual ~SparseSet();

    // The version must match as well: a stale handle of a reused index is not contained.
    [[gnu::always_inline]] bool contains(QvEntity entity) const noexcept { return locate(entity) != kAbsent; }

    // The dense position of the entity; std::out_of_range when it is not contained.
    std::size_t index(QvEntity entity) const;
    // The entity at a dense position; std::out_of_range past the end.
    QvEntity entityAt(std::size_t position) const;
    // Unchecked entityAt.
    QvEntity operator[](std::size_t position) const noexcept { return dense_[position]; }
    // Unchecked index, for an entity known to be contained.
    std::size_t position(QvEntity entity) const noexcept {
        return indexOf(static_cast<QvEntity>(sparseSlot(indexOf(entity))));
    }

    std::size_t size() const noexcept { return dense_.size(); }
    bool empty() const noexcept { return dense_.empty(); }

    Iterator begin() const noexcept { return Iterator(&dense_, dense_.size()); }
    Iterator end() const noexcept { return Iterator(&dense_, 0); }
    Iterator find(QvEntity entity) const noexcept {
        const std::size_t at = locate(entity);
        return at != kAbsent ? Iterator(&dense_, at + 1) : end();
    }

    // Removes the entity's element if there is one, after the destroy listeners have seen it. Returns 0 or 1.
    virtual std::size_t remove(QvEntity entity) = 0;
    // Removes every element, newest first, each after its destroy listeners.
    virtual void clear() = 0;

    // The component type's name, for messages.
    std::string_view typeName() const noexcept { return typeName_; }

    EntitySink onConstruct() noexcept { return EntitySink(construct_); }
    EntitySink onUpdate() noexcept { return EntitySink(update_); }
    EntitySink onDestroy() noexcept { return EntitySink(destroy_); }

protected:
    SparseSet(Registry& owner, std::string_view typeName);

    static constexpr std::uint32_t kEmpty = 0xffffffffu;
    static constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);

    [[gnu::always_inline]] std::uint32_t sparseSlot(std::uint32_t index) const noexcept {
        const std::uint32_t page = index >> kPageBits;
        return page < sparse_.size() && sparse_[page] ? sparse_[page][index & (kPageSize - 1)] : kEmpty;
    }

    // The dense position of a contained entity, else kAbsent: contains and position in one read of the sparse slot,
    // which is what every component lookup pays.
    [[gnu::always_inline]] std::size_t locate(QvEntity entity) const noexcept {
        const std::uint32_t slot = sparseSlot(indexOf(entity));
        return slot != kEmpty && versionOf(static_cast<QvEntity>(slot)) == versionOf(entity)
                   ? indexOf(static_cast<QvEntity>(slot))
                   : kAbsent;
    }

    // Makes room so that the following append cannot fail; throws when the entity cannot be added.
    void prepareAppend(QvEntity entity, std::string_view operation) {
        const std::uint32_t index = indexOf(entity);
        const std::uint32_t page = index >> kPageBits;
        if (sparseSlot(index) != kEmpty || index == kNullIndex || versionOf(entity) == kNullVersion) {
            rejectAppend(entity, operation);
        }
        if (page >= sparse_.size() || !sparse_[page]) {
            addPage(page);
        }
        if (dense_.size() == dense_.capacity()) {
            dense_.reserve(std::max<std::size_t>(16, dense_.capacity() * 2));
        }
    }

    // Appends the entity after prepareAppend; returns its dense position.
    std::size_t append(QvEntity entity) noexcept {
        const std::size_t position = dense_.size();
        dense_.push_back(entity);
        slotOf(indexOf(entity)) = toIntegral(makeEntity(static_cast<std::uint32_t>(position), versionOf(entity)));
        return position;
    }

    // Moves the last entity into the position and drops the last one.
    void swapAndPop(std::size_t position) noexcept {
        const QvEntity removed = dense_[position];
        const QvEntity last = dense_.back();
        dense_[position] = last;
        slotOf(indexOf(last)) = toIntegral(makeEntity(static_cast<std::uint32_t>(position), versionOf(last)));
        slotOf(indexOf(removed)) = kEmpty;
        dense_.pop_back();
    }

    // Forgets every entity.
    void reset() noexcept {
        for (const QvEntity entity : dense_) {
            slotOf(indexOf(entity)) = kEmpty;
        }
        dense_.clear();
    }

    Registry& owner() const noexcept { return *owner_; }

    // Tells the destroy listeners that the entity's element goes. A removal of the same element requested from
    // within them only erases it, so that listeners are not re-entered for it and the request still holds when
    // it returns. Returns whether the element is still there afterwards.
    bool notifyDestroy(QvEntity entity) {
        if (destroy_.empty() || std::find(notifying_.begin(), notifying_.end(), entity) != notifying_.end()) {
            return true;
        }
        notifying_.push_back(entity);
        struct Done {
            std::vector<QvEntity>& list;
            ~Done() { list.pop_back(); }
        } done{notifying_};
        destroy_.publish(*owner_, entity);
        return contains(entity);
    }

    EntitySignal construct_;
    EntitySignal update_;
    EntitySignal destroy_;

private:
    [[noreturn]] void rejectAppend(QvEntity entity, std::string_view operation) const;
    void addPage(std::uint32_t page);

    // A sparse slot holds the dense position in its index bits and the entity's version in its version bits.
    std::uint32_t& slotOf(std::uint32_t index) noexcept { return sparse_[index >> kPageBits][index & (kPageSize - 1)]; }

    Registry* owner_;
    std::string_view typeName_;
    std::vector<std::unique_ptr<std::uint32_t[]>> sparse_;
    std::vector<QvEntity> dense_;
    // The entities whose destroy listeners are running, innermost last.
    std::vector<QvEntity> notifying_;
};

} // namespace Quorvel::Ecs
