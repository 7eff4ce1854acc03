// A track's record.
//
// Minimal stand-in until the timeline kinds arrive: only the row index by which the scene lists animation tracks.
// The track's creation will emplace it and copy the property "index" into it; until then nothing does, and a
// track without one lists as row 0.
#pragma once

#include <cstdint>

struct QvTrackComponent {
    std::int32_t index{0};
};
