// Exported view of the stand-in counts. It needs no running core: stand-ins are counted before start-up and after
// shut-down as well.
#include <quorvel/stand_ins.h>

#include "foundation/boundary.h"
#include "foundation/stand_ins.h"

std::uint64_t QvStandInCalls(const std::string& name) {
    return Quorvel::Boundary::contained(QvLoggingName::kDefault, "QvStandInCalls", std::uint64_t{0},
                                        [&] { return Quorvel::StandIns::calls(name); });
}
