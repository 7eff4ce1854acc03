// The constraint, cluster and other scene kinds. Their objects only identify the kind so far.
#pragma once

#include "scene/archetype_base.h"

namespace Quorvel {


} // namespace Quorvel
