// The instrument base. Its routing to note, value-change and reset handlers is not built yet.
#include "archetypes/instrument_base.h"

#include "foundation/stand_ins.h"

namespace Quorvel {

QvStatus QvInstrumentBase::dispatch(QvInstrumentEvent) const {
    StandIns::reached("instruments", "Quorvel::QvInstrumentBase::dispatch");
    return kIgnored;
}

} // namespace Quorvel
