// What a ray query hit: the physics scene's ray casts and the mouse's pick ray both answer with it.
#pragma once

#include <quorvel/math/vector.h>
#include <quorvel/types.h>

// A fresh record means "nothing hit": the null entity and zeros.
struct QvRaycastHit {
    QvEntity entity{QvNull};
    // World position of the hit.
    Quorvel::Math::Vector3<double> position;
    // The hit position in the hit body's own frame.
    Quorvel::Math::Vector3<double> relativePosition;
    Quorvel::Math::Vector3<double> normal;
    double distance{0.0};
};
