// How the clip function set reaches the animation evaluation, which lives above it: the composition root puts the
// evaluation of one clip alone into the registry context at start-up. Without it evaluatePose refuses.
#pragma once

#include <quorvel/math/matrix.h>
#include <quorvel/types.h>

#include <unordered_map>

struct QvClipPoseEvaluator {
    // The clip's pose at the clip time in the solver's scene, one world matrix per posed entity.
    QvStatus (*evaluate)(QvEntity solver, QvEntity clip, double time,
                         std::unordered_map<QvEntity, Quorvel::Math::Matrix4<double>>& out){nullptr};
};
