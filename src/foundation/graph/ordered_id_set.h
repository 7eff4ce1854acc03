// A set of non-zero node ids that iterates in insertion order; erasing one id keeps the order of the rest.
// Insert, erase and lookup are amortised O(1): small sets scan, large ones keep a position index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <unordered_map>
#include <vector>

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
        const_iterator(const Id* at, const Id* end) : mAt(at), mEnd(end) { skipErased(); }

        reference operator*() const { return *mAt; }
        const_iterator& operator++() {
            ++mAt;
            skipErased();
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& other) const { return mAt == other.mAt; }

    private:
        void skipErased() {
            while (mAt != mEnd && *mAt == kErased)
                ++mAt;
        }

        const Id* mAt{nullptr};
        const Id* mEnd{nullptr};
    };

    // Returns false when the id was there already; the id keeps its first place.
    bool insert(Id id) {
        if (id == kErased || contains(id))
            return false;
        mSlots.push_back(id);
        ++mSize;
        if (mSlots.size() == kScanLimit + 1)
            rebuildIndex();
        else if (indexed())
            mIndex.emplace(id, mSlots.size() - 1);
        return true;
    }

    bool erase(Id id) {
        const std::size_t at = find(id);
        if (at == kMissing)
            return false;
        mSlots[at] = kErased;
        --mSize;
        if (indexed())
            mIndex.erase(id);
        if (indexed() && mSize * 2 < mSlots.size())
            compact();
        return true;
    }

    bool contains(Id id) const { return id != kErased && find(id) != kMissing; }
    std::size_t size() const { return mSize; }
    bool empty() const { return mSize == 0; }

    void clear() {
        mSlots.clear();
        mIndex.clear();
        mSize = 0;
    }

    const_iterator begin() const { return {mSlots.data(), mSlots.data() + mSlots.size()}; }
    const_iterator end() const { return {mSlots.data() + mSlots.size(), mSlots.data() + mSlots.size()}; }

    std::vector<Id> toVector() const { return {begin(), end()}; }

private:
    static constexpr Id kErased = 0;
    static constexpr std::size_t kMissing = static_cast<std::size_t>(-1);
    // Below this many slots a linear scan beats hashing and costs no memory per node.
    static constexpr std::size_t kScanLimit = 16;

    bool indexed() const { return mSlots.size() > kScanLimit; }

    std::size_t find(Id id) const {
        if (indexed()) {
            const auto it = mIndex.find(id);
            return it == mIndex.end() ? kMissing : it->second;
        }
        for (std::size_t i = 0; i < mSlots.size(); ++i)
            if (mSlots[i] == id)
                return i;
        return kMissing;
    }

    void compact() {
        std::size_t kept = 0;
        for (const Id id : mSlots)
            if (id != kErased)
                mSlots[kept++] = id;
        mSlots.resize(kept);
        mIndex.clear();
        if (indexed())
            rebuildIndex();
    }

    void rebuildIndex() {
        mIndex.clear();
        mIndex.reserve(mSlots.size() * 2);
        for (std::size_t i = 0; i < mSlots.size(); ++i)
            if (mSlots[i] != kErased)
                mIndex.emplace(mSlots[i], i);
    }

    std::vector<Id> mSlots;
    std::unordered_map<Id, std::size_t> mIndex;
    std::size_t mSize{0};
};
