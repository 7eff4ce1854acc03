// What the timeline reports about clips: where a time falls on a track (the clip entity and its index there), and
// one note event of a simulation clip as the sequencer emits it. Instruments receive the longer QvInstrumentEvent.
#pragma once

#include "archetypes/components/instrument_events.h"

#include <quorvel/types.h>

#include <cstdint>

struct QvClipIntersection {
    QvEntity entity{QvNull};
    std::int32_t index{-1};
};

struct QvClipEvent {
    QvNoteEventType type{QvNoteEventType::kNoteOff};
    std::uint32_t timestamp{0};
    double time{0.0};
    QvEntity clip{QvNull};
    QvEntity note{QvNull};
};
