// A set of node ids kept as one bit per id, iterating in ascending order. Node ids are handed out densely from 1,
// so the bits stay few, and insert, erase and lookup cost a word access instead of a tree walk; dirty propagation
// does one of each per node it reaches.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

class QvDenseIdSet {
public:
    using Id = std::uint64_t;
    using value_type = Id;

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Id;
        using difference_type = std::ptrdiff_t;
        using pointer = const Id*;
        using reference = Id;

        const_iterator() = default;
        const_iterator(const std::vector<std::uint64_t>* words, std::size_t word, std::uint64_t bits)
            : mWords(words), mWord(word), mBits(bits) {
            settle();
        }

        Id operator*() const { return mWord * 64 + static_cast<Id>(std::countr_zero(mBits)); }
        const_iterator& operator++() {
            mBits &= mBits - 1;
            settle();
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& other) const { return mWord == other.mWord && mBits == other.mBits; }

    private:
        // Moves to the next word with a set bit, or to the end.
        void settle() {
            while (mBits == 0 && mWords != nullptr && ++mWord < mWords->size())
                mBits = (*mWords)[mWord];
            if (mBits == 0 && mWords != nullptr)
                mWord = mWords->size();
        }

        const std::vector<std::uint64_t>* mWords{nullptr};
        std::size_t mWord{0};
        std::uint64_t mBits{0};
    };

    // Returns false when the id was there already.
    bool insert(Id id) {
        const std::size_t word = static_cast<std::size_t>(id / 64);
        if (word >= mWords.size())
            mWords.resize(word + 1, 0);
        const std::uint64_t bit = std::uint64_t{1} << (id % 64);
        if (mWords[word] & bit)
            return false;
        mWords[word] |= bit;
        ++mSize;
        return true;
    }

    bool erase(Id id) {
        const std::size_t word = static_cast<std::size_t>(id / 64);
        const std::uint64_t bit = std::uint64_t{1} << (id % 64);
        if (word >= mWords.size() || !(mWords[word] & bit))
            return false;
        mWords[word] &= ~bit;
        --mSize;
        return true;
    }

    bool contains(Id id) const {
        const std::size_t word = static_cast<std::size_t>(id / 64);
        return word < mWords.size() && (mWords[word] >> (id % 64) & 1u);
    }

    std::size_t size() const { return mSize; }
    bool empty() const { return mSize == 0; }

    void clear() {
        mWords.clear();
        mSize = 0;
    }

    const_iterator begin() const { return mWords.empty() ? end() : const_iterator(&mWords, 0, mWords[0]); }
    const_iterator end() const { return const_iterator(&mWords, mWords.size(), 0); }

private:
    std::vector<std::uint64_t> mWords;
    std::size_t mSize{0};
};
