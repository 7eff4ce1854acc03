// The entity's parent in the scene hierarchy, the null entity for a root. Reparenting writes it with an update
// signal, to which markers react; the scene graph's edge is the authority for hierarchy queries.
#pragma once

#include <quorvel/types.h>

struct QvParentComponent {
    QvEntity entity{QvNull};
};
