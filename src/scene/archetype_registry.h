// Kind to archetype object, one object per concrete kind. Filled once at start-up, read afterwards.
#pragma once

#include "scene/archetype_base.h"

#include <quorvel/types.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Quorvel {

class QvArchetypeRegistry {
public:
    // Takes ownership. A kind registered twice throws std::runtime_error and leaves the first registration.
    QvStatus add(QvArchetype kind, QvArchetypeBase* object);
    // The object registered for exactly this value, or null (masks and kNone find nothing).
    QvArchetypeBase* get(QvArchetype kind) const;
    std::size_t size() const { return objects_.size(); }
    // The registered kinds in registration order.
    const std::vector<QvArchetype>& order() const { return order_; }

private:
    std::unordered_map<std::uint64_t, std::unique_ptr<QvArchetypeBase>> objects_;
    std::vector<QvArchetype> order_;
};

} // namespace Quorvel
