// The joint frames a six-axis joint was built with, as the rest of the core reads them: the per-frame drive push
// turns drive targets into joint poses with them, live posing and the tween solver measure limits in them. Written
// at every joint build (replaced in place, with the update signal, when present).
#pragma once

#include <quorvel/body_records.h>
#include <quorvel/math/matrix.h>

struct _OrientedJointComponent {
    // The joint frame in the parent body, translation in physical units (scene scale applied), after the limit's
    // auto-orientation.
    Quorvel::Math::Matrix4<double> parentFrame;
    Quorvel::Math::Matrix4<double> parentFrameInverse;
    // The joint frame in the child body, same conventions.
    Quorvel::Math::Matrix4<double> childFrame;
    // The limit the joint applies; for a joint without a parent body its enabled is false. A record made from the
    // frames alone carries the limit's defaults.
    QvLimitComponent limit;
};
