// The events an instrument entity gathered from its simulation tracks for the current evaluation, which
// post-processing hands to the instrument object.
#pragma once

#include <quorvel/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Quorvel {
class QvInstrumentReceiver;
}

enum class QvNoteEventType : std::int32_t {
    kNoteOff = 0,
    kNoteOn = 1,
    kValueChange = 2,
    kInstrumentReset = 3,
};

struct QvInstrumentEvent {
    QvNoteEventType type{QvNoteEventType::kNoteOff};
    std::uint32_t timestamp{0};
    double time{0.0};
    QvEntity clip{QvNull};
    QvEntity note{QvNull};
    QvEntity track{QvNull};
    QvEntity scene{QvNull};
    std::int32_t substep{0};
    double dt{0.0};
    QvEntity instrument{QvNull};
    std::string instrumentName;
};

struct QvInstrumentEvents {
    // Selected by the entity's type name in the instrument registry (an instrument object, seen through the
    // interface the physics substeps call); null when none.
    const Quorvel::QvInstrumentReceiver* instrument{nullptr};
    // Every gathered event that is not a value change, then the value changes.
    std::vector<QvInstrumentEvent> noteEvents;
    std::vector<QvInstrumentEvent> valueChanges;
};
