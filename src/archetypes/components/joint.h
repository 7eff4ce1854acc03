// The two ends of a constraint. For pin constraints and end effectors the child is the constrained marker.
#pragma once

#include <quorvel/types.h>

struct QvJointComponent {
    QvEntity parent{QvNull};
    QvEntity child{QvNull};
};
