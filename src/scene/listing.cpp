/*
 * Walks the archetype storage, filters its entities by removal, default state and kind bits, and
 * orders the result by row when tracks alone are asked for.
 */
#include "scene/listing.h"

#include "foundation/registry/globals.h"
#include "records/track.h"
#include "scene/archetype_kinds.h"
#include "scene/components/base.h"
#include "scene/entity_state.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace Quorvel::Scene {

namespace {
// A track without a record counts as row 0, so it sorts beside the real row 0.
std::int32_t trackRow(QvEntity track) {
    const auto* record = QvRegistry.try_get<QvTrackComponent>(track);
    return record != nullptr ? record->index : 0;
}
} // namespace

std::vector<QvEntity> ls(QvArchetype mask, bool includeDefaults) {
    std::vector<QvEntity> found;
    const auto* kinds = std::as_const(QvRegistry).findStorage<QvArchetypeComponent>();
    if (kinds == nullptr)
        return found;
    const bool everything = mask == kAny;
    for (const QvEntity entity : *kinds) {
        if (isRemoved(entity) || (!includeDefaults && isDefault(entity)))
            continue;
        // Kinds are bit sets: mask 6 accepts kind 4, since they share a bit, but not kind 8.
        const auto kind = static_cast<std::uint64_t>(kinds->get(entity).value);
        if (everything || (kind & static_cast<std::uint64_t>(mask)) != 0)
            found.push_back(entity);
    }
    // The test is for equality, so a mask combining tracks with other kinds keeps the storage
    // order.
    if (mask == kAnimationTrack)
        std::sort(found.begin(), found.end(), [](QvEntity a, QvEntity b) { return trackRow(a) < trackRow(b); });
    return found;
}

} // namespace Quorvel::Scene
