// The note sequencer of one simulation clip: turns the clip's notes into note events for one point in time, as the
// difference from the notes that sounded at the call before. A note sounds over the closed interval [start, end] of
// clip-relative frames; a note whose end equals its start sounds from its start on, one whose end lies before its
// start never, and a NaN time or bound never. Each update yields the note-offs, then the note-ons, then one value
// change per note that still sounds. It lives as a registry component on each simulation clip, and scripts make
// their own. Main thread only; the timestamp origin alone is safe against concurrent first use.
#pragma once

#include "records/clip_events.h"

#include <quorvel/export.h>
#include <quorvel/types.h>

#include <cstdint>
#include <set>
#include <vector>

namespace Quorvel {

// The span of one note, in frames relative to its clip's start.
struct _Interval {
    double start{0.0};
    double end{0.0};
    QvEntity note{QvNull};
};

struct QV_EXPORT QvSequencer {
    explicit QvSequencer(QvEntity clip);

    // One interval per note member of the clip, enabled or not, in the order the member lookup gives, from the notes'
    // records as their last compute left them. Always kSuccess.
    QvStatus rebuildIntervals();
    // Rebuilds the intervals, then the events at the time (see above); a copy of them.
    std::vector<QvClipEvent> update(double time);
    static bool contains(const _Interval& interval, double time);
    // Whole milliseconds on the steady clock since the process's timestamp origin, which the first call takes.
    static std::int32_t getTimestamp();

    QvEntity clip{QvNull};
    // Kept for the record's layout; nothing changes it.
    double reservedTime{-1.0};
    double lastTime{-1.0};
    std::vector<_Interval> intervals;
    // The notes sounding after the last update, by ascending entity value.
    std::set<QvEntity> active;
    std::vector<QvClipEvent> events;
};

} // namespace Quorvel
