// What the cooking of an entity's meshes reports, kept in the registry context until the next scene build tells
// the host and empties it.
#pragma once

#include <quorvel/types.h>

#include <cstdint>
#include <string>
#include <unordered_map>

namespace Quorvel {

struct Dish {
    std::string name;
    // Empty, or what went wrong.
    std::string message;
    // Of the last piece cooked.
    double milliseconds{0.0};
    std::int32_t count{0};
};

// Keyed by the cooked entity.
struct QvCookingStatistics {
    std::unordered_map<QvEntity, Dish> dishes;
};

} // namespace Quorvel
