// The note events on their way to instrument objects: the record each object receives, and what an instrument entity
// gathered from its simulation tracks at its last compute, which the solver's post-processing and the physics
// substeps deliver.
#pragma once

#include <quorvel/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Quorvel {
class QvInstrumentBase;
}

enum class QvNoteEventType : std::int32_t {
    kNoteOff = 0,
    kNoteOn = 1,
    kValueChange = 2,
    // Sent by the solver when it starts over; the sequencer never makes one.
    kInstrumentReset = 3,
};

// A value: copies own their name.
struct QvInstrumentEvent {
    QvNoteEventType type{QvNoteEventType::kNoteOff};
    // Milliseconds since the process's timestamp origin when the sequencer made the event; 0 for a reset.
    std::int32_t timestamp{0};
    // The clip-relative frame; during a physics substep, the frame of that substep.
    double time{0.0};
    QvEntity clip{QvNull};
    QvEntity note{QvNull};
    QvEntity track{QvNull};
    // The solver whose step delivers it.
    QvEntity scene{QvNull};
    // From 1 in the physics substeps; 0 outside them.
    std::int32_t substep{0};
    double dt{0.0};
    QvEntity instrument{QvNull};
    // The instrument entity's "typeName": the name its object is registered under.
    std::string instrumentName;
};

struct QvInstrumentEvents {
    // What the registry held under the entity's "typeName" at the last compute, or null; not owned. Delivery never
    // goes through it: it looks the name up again each time, so that an object removed since is never reached.
    const Quorvel::QvInstrumentBase* instrument{nullptr};
    // Every gathered event that is not a value change (note-offs and note-ons), in gathering order.
    std::vector<QvInstrumentEvent> noteEvents;
    // Every gathered value change, in gathering order.
    std::vector<QvInstrumentEvent> valueEvents;
    // The "typeName" read at the last compute, under which delivery looks the object up.
    std::string instrumentName;
};
