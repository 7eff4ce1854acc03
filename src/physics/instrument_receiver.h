// What receives the events of simulation clips: the interface the physics substeps hand each frame's value changes
// to, every substep. Physics declares it because physics calls it: the instrument objects above (the archetypes'
// QvInstrumentBase) implement it, and the solver's post-processing calls the same function for the frame's note
// events, so no layer calls up into one above it. Both look the object up by name for every event they deliver
// (registeredReceiver), never through a pointer kept from an earlier compute, so that an object removed from the
// registry in between is never reached. Main thread only.
#pragma once

#include "foundation/registry/globals.h"
#include "records/instrument_events.h"
#include "records/instrument_registry.h"

#include <quorvel/types.h>

#include <string_view>

namespace Quorvel {

class QvInstrumentReceiver {
public:
    // Routes the event by its type to the object's handlers.
    virtual QvStatus dispatch(QvInstrumentEvent event) const = 0;

protected:
    QvInstrumentReceiver() = default;
    QvInstrumentReceiver(const QvInstrumentReceiver&) = default;
    QvInstrumentReceiver& operator=(const QvInstrumentReceiver&) = default;
    // Never destroyed through this interface: whoever registers an object owns it by its own type.
    ~QvInstrumentReceiver() = default;
};

// The object registered under the name in the registry context's instrument registry now, or null (also before
// start-up made the registry).
inline const QvInstrumentReceiver* registeredReceiver(std::string_view name) {
    const auto* registry = QvGlobals->ctx().find<QvInstrumentRegistry>();
    return registry != nullptr ? registry->receiver(name) : nullptr;
}

// Hands the event to the object registered under the name now, holding the scene's destruction while the object
// runs (records/destruction_hold.h); kIgnored when no object is registered under the name.
QvStatus deliverToInstrument(std::string_view name, const QvInstrumentEvent& event);

} // namespace Quorvel
