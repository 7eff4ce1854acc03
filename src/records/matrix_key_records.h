// A keyframe of a whole transform (its time, the matrix and the tangents of every element's curve) and the pair
// of tangents of one key, as clip edits take and give them.
#pragma once

#include "records/tangent.h"

#include <quorvel/math/matrix.h>

struct QvTangentPair {
    Quorvel::Curves::Tangent tanIn;
    Quorvel::Curves::Tangent tanOut;
};

struct QvMatrixKey {
    double time{0.0};
    Quorvel::Math::Matrix4d value;
    Quorvel::Curves::Tangent tanIn;
    Quorvel::Curves::Tangent tanOut;
};
