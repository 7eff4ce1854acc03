/*
 * Hands out fresh numbers by counting next up from 10, then recycles returned ones from a queue
 * once 255 has been given.
 */
#include "physics/collision_groups.h"

#include "foundation/logging.h"
#include "foundation/registry/globals.h"

#include <spdlog/spdlog.h>

#include <algorithm>

namespace Quorvel::CollisionGroups {

namespace {

QvCollisionGroupNumbers& pool() {
    return QvGlobals->ctx().emplace<QvCollisionGroupNumbers>();
}

} // namespace

std::int32_t allocate() {
    QvCollisionGroupNumbers& numbers = pool();
    if (numbers.next <= kLast)
        return numbers.next++;
    if (!numbers.released.empty()) {
        const std::int32_t number = numbers.released.front();
        // Front out, back in: the number released longest ago is reused first.
        numbers.released.pop_front();
        return number;
    }
    Logging::get(QvLoggingName::kPhysicsSystem)
        ->error("Collision groups exhausted: every number from {} to {} is in use", kFirst, kLast);
    return 0;
}

void release(std::int32_t number) {
    QvCollisionGroupNumbers& numbers = pool();
    // The search keeps a repeated release from queuing one number twice, which would give it to
    // two groups.
    if (number < kFirst || number >= numbers.next ||
        std::find(numbers.released.begin(), numbers.released.end(), number) != numbers.released.end())
        return;
    numbers.released.push_back(number);
}

} // namespace Quorvel::CollisionGroups
