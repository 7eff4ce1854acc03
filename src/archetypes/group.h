// The group kind: a set of markers sharing settings.
#pragma once

#include "scene/archetype_base.h"

namespace Quorvel {

class QvGroup final : public QvKindArchetype<kGroup> {};

} // namespace Quorvel
