// A viewport entity's record. Minimal stand-in until the viewport kind arrives: only its first field, the camera,
// which the viewport helpers read; the kind appends the layout node, position, size and display settings after it.
#pragma once

#include <quorvel/types.h>

struct QvViewportComponent {
    // The entity connected into the viewport's "cameraState"; null when none.
    QvEntity camera{QvNull};
};
