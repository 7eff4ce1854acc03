// The data for interpolating one matrix channel at one time: the keyed matrices of the span's start and end and
// of the keys just before and after it, with the keys themselves (times in whole frames). Between keys with
// linear, flat or smooth tangents the translation follows a cubic Hermite and the rotation a quaternion Bezier
// curve; other tangents set the blend weight of Quorvel::Math::interpolateMatrix through a two-key curve from 0 to
// 1. The result carries neither the keyed matrices' scale nor their mirroring. No allocation.
#pragma once

#include "scene/curves/keyframe.h"

#include <quorvel/math/matrix.h>

struct QvMatrixSpan {
    Quorvel::Math::Matrix4d previousMatrix;
    Quorvel::Math::Matrix4d startMatrix;
    Quorvel::Math::Matrix4d endMatrix;
    Quorvel::Math::Matrix4d nextMatrix;
    Quorvel::Curves::Keyframe previousKey;
    Quorvel::Curves::Keyframe startKey;
    Quorvel::Curves::Keyframe endKey;
    Quorvel::Curves::Keyframe nextKey;
    bool hasPrevious{false};
    bool hasNext{false};

    // A time strictly inside a span that does not step.
    bool tweens(double time) const;
    // The end key's in-tangent type when that is linear, flat or smooth, else the start key's out-tangent type.
    Quorvel::Curves::TangentType typeIn() const;
    bool isLinear() const;
    Quorvel::Math::Matrix4d evaluate(double time) const;
};
