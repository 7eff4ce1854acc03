// Counters through which the user interface learns that something it shows has changed. The value lives in the
// registry context; writers bump a counter, readers keep the last value they saw and act when it differs.
// Main thread only.
#pragma once

#include <array>
#include <cstdint>

// Scoped: the enumerators are common words.
enum class QvUiChange : std::uint8_t {
    Selection = 0,
    Time = 1,
    Physics = 2,
    State = 3,
    Execution = 4,
    Mode = 5,
    Undo = 6,
    Topology = 7,
    RemovedUnremoved = 8,
};

struct QvUiInvalidation {
    static constexpr std::size_t kChanges = 9;

    std::array<std::uint32_t, kChanges> counters{};

    // Wraps at 2^32; a value outside the enumeration does nothing.
    void bump(QvUiChange change) {
        const auto index = static_cast<std::size_t>(change);
        if (index < kChanges)
            ++counters[index];
    }

    // 0 for a value outside the enumeration.
    std::uint32_t get(QvUiChange change) const {
        const auto index = static_cast<std::size_t>(change);
        return index < kChanges ? counters[index] : 0u;
    }
};
