// Stage 2 of the solver's frame step: the solver's settings and state read from the host. Stand-ins until the
// host reads are built: the solver keeps the settings it was created with.
#include "archetypes/solver/solver_archetype.h"

#include "foundation/stand_ins.h"

namespace Quorvel {

namespace {
constexpr std::string_view kPart = "solver host reads";
} // namespace

void _readPassiveStartStateFromHost(QvEntity) {
    StandIns::reached(kPart, "Quorvel::_readPassiveStartStateFromHost");
}

void _readCurrentStateFromHost(QvEntity) {
    StandIns::reached(kPart, "Quorvel::_readCurrentStateFromHost");
}

void _readActiveStartStateFromHost(QvEntity) {
    StandIns::reached(kPart, "Quorvel::_readActiveStartStateFromHost");
}

} // namespace Quorvel
