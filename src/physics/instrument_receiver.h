// What receives the events of simulation clips: the interface the physics substeps hand each frame's value changes
// to, every substep. Physics declares it because physics calls it: the instrument objects above (the archetypes'
// QvInstrumentBase) implement it, and the solver's post-processing calls the same function for the frame's note
// events, so no layer calls up into one above it. Main thread only.
#pragma once

#include "archetypes/components/instrument_events.h"

#include <quorvel/types.h>

namespace Quorvel {

class QvInstrumentReceiver {
public:
    // Routes the event by its type to the object's handlers.
    virtual QvStatus dispatch(QvInstrumentEvent event) const = 0;

protected:
    QvInstrumentReceiver() = default;
    QvInstrumentReceiver(const QvInstrumentReceiver&) = default;
    QvInstrumentReceiver& operator=(const QvInstrumentReceiver&) = default;
    // Never destroyed through this interface: the instrument registry owns its objects by their own type.
    ~QvInstrumentReceiver() = default;
};

} // namespace Quorvel
