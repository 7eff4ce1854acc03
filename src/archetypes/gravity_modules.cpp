#include "archetypes/gravity_modules.h"

namespace Quorvel {

// The modules' shared components arrive with the gravity simulation; until then the base creation is all.
QvEntity QvGravityModule::create(const std::string& name) const {
    return QvArchetypeBase::create(name);
}

} // namespace Quorvel
