// The solver's centre-of-mass system: its update and read-back at a frame. Stand-ins until the multibody system
// models characters: the solver's frame step calls them on every state it computes, and nothing changes.
#include "physics/multibody/com_system_records.h"

#include "foundation/stand_ins.h"

namespace Quorvel {

QvStatus QvComSystem::update(std::int32_t) {
    StandIns::reached("multibody", "Quorvel::QvComSystem::update");
    return kSuccess;
}

QvStatus QvComSystem::fetch(std::int32_t) {
    StandIns::reached("multibody", "Quorvel::QvComSystem::fetch");
    return kSuccess;
}

} // namespace Quorvel
