// What the timeline reports about clips: where a time falls on a track (the clip entity and its index there), one
// note event of a simulation clip as its sequencer emits it, and the same event as a simulation track gathers it.
// Instruments receive the longer QvInstrumentEvent.
#pragma once

#include "records/instrument_events.h"

#include <quorvel/types.h>

#include <cstdint>
#include <vector>

struct QvClipIntersection {
    QvEntity entity{QvNull};
    std::int32_t index{-1};
};

struct QvClipEvent {
    QvNoteEventType type{QvNoteEventType::kNoteOff};
    // Milliseconds since the process's timestamp origin when the sequencer made the event.
    std::int32_t timestamp{0};
    // The clip-relative frame the sequencer was given.
    double time{0.0};
    QvEntity clip{QvNull};
    QvEntity note{QvNull};
};

struct QvTrackEvent {
    QvNoteEventType type{QvNoteEventType::kNoteOff};
    std::int32_t timestamp{0};
    double time{0.0};
    QvEntity clip{QvNull};
    QvEntity note{QvNull};
    // The simulation track that gathered it.
    QvEntity track{QvNull};
};

// The registry components of a simulation clip and a simulation track: the events of their last compute.
using QvClipEventList = std::vector<QvClipEvent>;
using QvTrackEventList = std::vector<QvTrackEvent>;
