#include "scene/archetype_registry.h"

#include <stdexcept>
#include <string>

namespace Quorvel {

QvStatus QvArchetypeRegistry::add(QvArchetype kind, QvArchetypeBase* object) {
    std::unique_ptr<QvArchetypeBase> owned(object);
    if (!owned)
        throw std::runtime_error("Archetype object missing for kind " +
                                 std::to_string(static_cast<std::uint64_t>(kind)));
    // A second registration is a programming error of the core; refusing it keeps the host process alive.
    const auto [it, inserted] = objects_.try_emplace(static_cast<std::uint64_t>(kind), std::move(owned));
    if (!inserted)
        throw std::runtime_error("Archetype already registered: " + std::string(it->second->getTypeName()));
    order_.push_back(kind);
    return kSuccess;
}

QvArchetypeBase* QvArchetypeRegistry::get(QvArchetype kind) const {
    const auto it = objects_.find(static_cast<std::uint64_t>(kind));
    return it == objects_.end() ? nullptr : it->second.get();
}

} // namespace Quorvel
