/*
 * Turns an option name into the address of its field in the cache. The option list is expanded at
 * compile time into one table per value type, sorted by hash, and the build stops if a table has
 * an unexpected size or two equal hashes. At run time findKnown hashes the name with the same
 * function, searches the table of the requested type and returns null when the caller must use the
 * maps instead.
 */
#include "scene/host/option_cache.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <type_traits>

namespace Quorvel::Options {

namespace {

template <class Value> struct Known {
    std::uint32_t hash;
    std::string_view name;
    Value QvOptionCache::*field;
};

template <class Value> constexpr std::size_t countOf() {
    std::size_t count = 0;
#define QV_COUNT(Type, option, ...) count += std::is_same_v<Type, Value> ? 1 : 0;
    QV_KNOWN_OPTIONS(QV_COUNT)
#undef QV_COUNT
    return count;
}

// The known options of one type sorted by hash, so that a lookup is a binary search over integers.
template <class Value> constexpr auto makeTable() {
    std::array<Known<Value>, countOf<Value>()> table{};
    std::size_t next = 0;
#define QV_ENTRY(Type, option, ...)                                                                                    \
    if constexpr (std::is_same_v<Type, Value>)                                                                         \
        table[next++] = {hash(#option), #option, &QvOptionCache::option};
    QV_KNOWN_OPTIONS(QV_ENTRY)
#undef QV_ENTRY
    std::sort(table.begin(), table.end(), [](const Known<Value>& a, const Known<Value>& b) { return a.hash < b.hash; });
    return table;
}

template <class Value> constexpr auto kTable = makeTable<Value>();

// Comparing neighbours is enough because makeTable has sorted by hash, which puts equal hashes
// side by side; in an unsorted table a duplicate could slip through.
template <class Table> constexpr bool distinctHashes(const Table& table) {
    for (std::size_t i = 1; i < table.size(); ++i)
        if (table[i - 1].hash == table[i].hash)
            return false;
    return true;
}

// Adding, removing or retyping an option must be matched here: the four sizes add up to 147 list
// entries.
static_assert(kTable<bool>.size() == 58 && kTable<std::int32_t>.size() == 43 && kTable<double>.size() == 37 &&
              kTable<std::string>.size() == 9);
static_assert(distinctHashes(kTable<bool>) && distinctHashes(kTable<std::int32_t>) && distinctHashes(kTable<double>) &&
              distinctHashes(kTable<std::string>));

} // namespace

template <class Value> Value* findKnown(QvOptionCache& cache, std::string_view name) {
    const auto& table = kTable<Value>;
    const std::uint32_t key = hash(name);
    const auto found = std::lower_bound(table.begin(), table.end(), key,
                                        [](const Known<Value>& entry, std::uint32_t k) { return entry.hash < k; });
    // The name is compared too, so that a script's option whose hash equals a known one's stays a map entry.
    if (found == table.end() || found->hash != key || found->name != name)
        return nullptr;
    // The member pointer is applied to the caller's cache, so one constant table serves every
    // QvOptionCache object.
    return &(cache.*(found->field));
}

template bool* findKnown<bool>(QvOptionCache&, std::string_view);
template std::int32_t* findKnown<std::int32_t>(QvOptionCache&, std::string_view);
template double* findKnown<double>(QvOptionCache&, std::string_view);
template std::string* findKnown<std::string>(QvOptionCache&, std::string_view);

} // namespace Quorvel::Options
