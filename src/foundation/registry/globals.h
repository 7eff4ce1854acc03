// The one entity registry of the process and the pointer through which code reaches its context. Both live in the
// core library from load to process exit; QvGlobals points at QvRegistry from static initialisation on and never
// changes. The registry is constant-initialised, so other static initialisers may use it. Main thread only.
#pragma once

#include "foundation/registry/registry.h"

#include <quorvel/export.h>

extern QV_EXPORT Quorvel::Ecs::Registry QvRegistry;
extern QV_EXPORT Quorvel::Ecs::Registry* QvGlobals;
