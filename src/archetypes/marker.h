// The marker kind: a simulated rigid body following an animated transform.
#pragma once

#include "scene/archetype_base.h"

namespace Quorvel {

class QvMarker final : public QvKindArchetype<kMarker> {};

} // namespace Quorvel
