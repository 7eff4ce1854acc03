// Listing scene entities by kind.
#pragma once

#include <quorvel/export.h>
#include <quorvel/types.h>

#include <vector>

namespace Quorvel::Scene {

// The entities whose kind shares a bit with the mask (every entity for exactly kAny), soft-removed ones left out,
// and default ones too unless asked for; the most recently created first, as the kind storage keeps them (a
// destroyed entity's place is taken by the last one). Exactly kAnimationTrack sorts the tracks by their row
// index; equal rows come in no defined order.
QV_EXPORT std::vector<QvEntity> ls(QvArchetype mask = kAny, bool includeDefaults = false);

} // namespace Quorvel::Scene
