// A set of non-zero node ids that iterates in insertion order; erasing one id keeps the order of the rest.
// Insert, erase and lookup are amortised O(1): small sets scan, large ones keep a position index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <unordered_map>
#include <vector>

// Ids sit in slots_ in insertion order, and an erased id leaves a zero in its slot until compact
// closes the gaps. index_ maps an id to its slot and is filled only while slots_ has more than
// kScanLimit entries, erased ones included; size_ counts the live ids. An insert can reallocate
// the slots and an erase can move them, so iterators must not be kept across either.
class QvOrderedIdSet {
public:
    using Id = std::uint64_t;
    using value_type = Id;

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Id;
        using difference_type = std::ptrdiff_t;
        using pointer = const Id*;
        using reference = const Id&;

        const_iterator() = default;
        // Skips at once, so begin() lands on the first live id, or equals end() when no slot is
        // live.
        const_iterator(const Id* at, const Id* end) : at_(at), end_(end) { skipErased(); }

        reference operator*() const { return *at_; }
        const_iterator& operator++() {
            ++at_;
            skipErased();
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& other) const { return at_ == other.at_; }

    private:
        void skipErased() {
            while (at_ != end_ && *at_ == kErased)
                ++at_;
        }

        const Id* at_{nullptr};
        const Id* end_{nullptr};
    };

    // Returns false when the id was there already; the id keeps its first place.
    bool insert(Id id) {
        if (id == kErased || contains(id))
            return false;
        // The 17th slot crosses the scan limit and indexes all live slots in one go; beyond that
        // each insert adds just its own entry.
        slots_.push_back(id);
        ++size_;
        if (slots_.size() == kScanLimit + 1)
            rebuildIndex();
        else if (indexed())
            index_.emplace(id, slots_.size() - 1);
        return true;
    }

    bool erase(Id id) {
        const std::size_t at = find(id);
        if (at == kMissing)
            return false;
        // Zeroing the slot instead of removing it leaves the positions held in index_ correct for
        // the other ids.
        slots_[at] = kErased;
        --size_;
        if (indexed())
            index_.erase(id);
        // Compaction waits until fewer than half the slots are live: with 20 slots, the erase that
        // leaves 9 ids triggers it. The earlier erasures thus pay for the moves.
        if (indexed() && size_ * 2 < slots_.size())
            compact();
        return true;
    }

    // Zero is answered before the search, because a scan would match it with an erased slot.
    bool contains(Id id) const { return id != kErased && find(id) != kMissing; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    void clear() {
        slots_.clear();
        index_.clear();
        size_ = 0;
    }

    const_iterator begin() const { return {slots_.data(), slots_.data() + slots_.size()}; }
    const_iterator end() const { return {slots_.data() + slots_.size(), slots_.data() + slots_.size()}; }

    std::vector<Id> toVector() const { return {begin(), end()}; }

private:
    static constexpr Id kErased = 0;
    static constexpr std::size_t kMissing = static_cast<std::size_t>(-1);
    // Below this many slots a linear scan beats hashing and costs no memory per node.
    static constexpr std::size_t kScanLimit = 16;

    // Counts slots, not live ids, so zeroing a slot cannot switch the lookup method halfway
    // through an erase.
    bool indexed() const { return slots_.size() > kScanLimit; }

    std::size_t find(Id id) const {
        if (indexed()) {
            const auto it = index_.find(id);
            return it == index_.end() ? kMissing : it->second;
        }
        for (std::size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i] == id)
                return i;
        return kMissing;
    }

    void compact() {
        std::size_t kept = 0;
        for (const Id id : slots_)
            if (id != kErased)
                slots_[kept++] = id;
        slots_.resize(kept);
        // Positions have shifted, so the old entries are useless. With 16 slots or fewer left the
        // index stays empty and find goes back to scanning.
        index_.clear();
        if (indexed())
            rebuildIndex();
    }

    void rebuildIndex() {
        index_.clear();
        index_.reserve(slots_.size() * 2);
        for (std::size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i] != kErased)
                index_.emplace(slots_[i], i);
    }

    std::vector<Id> slots_;
    std::unordered_map<Id, std::size_t> index_;
    std::size_t size_{0};
};
