// The base of instrument objects: named handlers, registered in QvInstrumentRegistry, that receive the note events
// of simulation clips while a solver runs. The solver's post-processing and the physics substeps hand every
// gathered event to dispatch, through the receiver interface physics declares. Main thread only.
#pragma once

#include "archetypes/components/instrument_events.h"
#include "physics/instrument_receiver.h"

#include <quorvel/types.h>

#include <cstdint>
#include <string>

namespace Quorvel {

class QvInstrumentBase : public QvInstrumentReceiver {
public:
    QvInstrumentBase() = default;
    QvInstrumentBase(const QvInstrumentBase&) = default;
    QvInstrumentBase& operator=(const QvInstrumentBase&) = default;
    virtual ~QvInstrumentBase() = default;

    // Routes the event by its type to the object's handlers; a subclass may replace the routing.
    // Not built yet: a stand-in that routes nothing and gives kIgnored.
    QvStatus dispatch(QvInstrumentEvent event) const override;

    std::string name;
    std::int32_t icon{-1};
};

} // namespace Quorvel
