// A track's record, shared by simulation and animation tracks: the settings their computes copy from the properties
// ("mute", "solo", "record", "loopMode", "index") and the flags only scripts set. The scene lists animation tracks by
// index; a track without a record lists as row 0.
#pragma once

#include <quorvel/types.h>

#include <cstdint>

// What a track does past the end of a clip.
enum class LoopMode : std::int16_t {
    kNone = 0,
    kRepeat = 1,
    kPingPong = 2,
    kHold = 3,
};

struct QvTrackComponent {
    // No compute copies the property "monitor" in.
    bool monitor{true};
    bool muted{false};
    bool soloed{false};
    bool kinematic{false};
    QvEntity instrument{QvNull};
    // Kept for the record's layout; nothing reads or writes it.
    QvEntity reserved{QvNull};
    // The track's row.
    std::int32_t index{0};
    std::int32_t uiHeight{35};
    LoopMode loopMode{LoopMode::kHold};
    bool record{false};
};
