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
            : words_(words), word_(word), bits_(bits) {
            settle();
        }

        Id operator*() const { return word_ * 64 + static_cast<Id>(std::countr_zero(bits_)); }
        const_iterator& operator++() {
            bits_ &= bits_ - 1;
            settle();
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& other) const { return word_ == other.word_ && bits_ == other.bits_; }

    private:
        // Moves to the next word with a set bit, or to the end.
        void settle() {
            while (bits_ == 0 && words_ != nullptr && ++word_ < words_->size())
                bits_ = (*words_)[word_];
            if (bits_ == 0 && words_ != nullptr)
                word_ = words_->size();
        }

        const std::vector<std::uint64_t>* words_{nullptr};
        std::size_t word_{0};
        std::uint64_t bits_{0};
    };

    // Returns false when the id was there already.
    bool insert(Id id) {
        const std::size_t word = static_cast<std::size_t>(id / 64);
        if (word >= words_.size())
            words_.resize(word + 1, 0);
        const std::uint64_t bit = std::uint64_t{1} << (id % 64);
        if (words_[word] & bit)
            return false;
        words_[word] |= bit;
        ++size_;
        return true;
    }

    bool erase(Id id) {
        const std::size_t word = static_cast<std::size_t>(id / 64);
        const std::uint64_t bit = std::uint64_t{1} << (id % 64);
        if (word >= words_.size() || !(words_[word] & bit))
            return false;
        words_[word] &= ~bit;
        --size_;
        return true;
    }

    bool contains(Id id) const {
        const std::size_t word = static_cast<std::size_t>(id / 64);
        return word < words_.size() && (words_[word] >> (id % 64) & 1u);
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    void clear() {
        words_.clear();
        size_ = 0;
    }

    const_iterator begin() const { return words_.empty() ? end() : const_iterator(&words_, 0, words_[0]); }
    const_iterator end() const { return const_iterator(&words_, words_.size(), 0); }

private:
    std::vector<std::uint64_t> words_;
    std::size_t size_{0};
};
