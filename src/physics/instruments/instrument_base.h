// The base of instrument objects: the code that plays notes. Objects are registered by name in QvInstrumentRegistry,
// and instrument entities name theirs by "typeName"; the solver's post-processing and the physics substeps hand
// every gathered event to dispatch, through the receiver interface physics declares. dispatch routes by the event's
// type to the handlers below, each given its own copy; a note's first note-on is preceded by one noteSetup, after
// which the note carries the initialised mark. Every handler answers kIgnored unless overridden; the core never
// calls noteTeardown. Main thread only.
#pragma once

#include "physics/instrument_receiver.h"
#include "records/instrument_events.h"

#include <quorvel/types.h>

#include <cstdint>
#include <string>

namespace Yoga {
class Node;
}

namespace Quorvel {

class QvInstrumentBase : public QvInstrumentReceiver {
public:
    QvInstrumentBase() = default;
    QvInstrumentBase(const QvInstrumentBase&) = default;
    QvInstrumentBase& operator=(const QvInstrumentBase&) = default;

    // The handler's status for the four event types, kIgnored for any other value; a subclass may replace it.
    QvStatus dispatch(QvInstrumentEvent event) const override;
    virtual QvStatus noteSetup(QvInstrumentEvent event) const;
    virtual QvStatus noteTeardown(QvInstrumentEvent event) const;
    virtual QvStatus noteOn(QvInstrumentEvent event) const;
    virtual QvStatus noteOff(QvInstrumentEvent event) const;
    virtual QvStatus valueChange(QvInstrumentEvent event) const;
    virtual QvStatus reset(QvInstrumentEvent event) const;
    // Lets the object add interface content under a layout node.
    virtual QvStatus draw(Yoga::Node* node) const;
    virtual ~QvInstrumentBase() = default;

    // Owned copies: the interface sets them from script strings that may be released later.
    std::string name;
    std::int32_t icon{-1};
};

} // namespace Quorvel
