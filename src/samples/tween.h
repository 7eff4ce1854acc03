// The tween pose solver: the whole-body pose of a solver's keyed markers at one clip time. The keyed markers are
// rebuilt as a chain of joints (one link per keyed marker, hung from its parent link at its joint), each joint's
// rotation is interpolated relative to its parent between the two keys around the time, so that children swing
// along arcs rather than cutting chords; then, as the options ask, links standing still between their keys are
// held planted and solid bodies are pushed apart from each other and from the floor, each by a damped Gauss-Newton
// solve over the joint rotations and root positions. Collision bodies come from the collision view the physics
// backend registers (collision_view_records.h); without one the push phase finds nothing to push.
//
// Two solver instances live in the registry context from first use: one for calls with a lookup, one for calls
// without, so that a lookup may itself solve (without a lookup) while the outer solve is under way. Main thread
// only; nothing is logged or thrown.
#pragma once

#include <quorvel/body_records.h>
#include <quorvel/math/matrix.h>
#include <quorvel/sample_records.h>
#include <quorvel/types.h>

#include <functional>
#include <unordered_map>

namespace Quorvel::Tween {

struct Options {
    // Hold the links whose two keys are (nearly) the same pose.
    bool planted{false};
    // Keep solid bodies from sinking into each other and into the floor.
    bool solid{false};
    // Also keep apart the bodies of one character (one scene root).
    bool solidSelf{true};
};

// The animated world matrix of an entity, or null; the matrix must outlive the solve.
using Lookup = std::function<const Math::Matrix4<double>*(QvEntity)>;
using PoseMap = std::unordered_map<QvEntity, Math::Matrix4<double>>;

// transforms: the animation sample's transform table (world matrices); drives: its drive table or null. out gets
// one world matrix per solved marker (assigned; other entries stay). kSuccess when it solved; kIgnored, with out
// untouched, when the solver has no QvSolverComponent, the clip has no clip data or nothing of it tweens at the
// time (a key time, outside the keys, stepped keys).
QvStatus solve(QvEntity solver, QvEntity clip, double time, const Options& options,
               const QvSampleTable<QvTransformComponent>& transforms, const QvSampleTable<QvDriveComponent>* drives,
               const Lookup& lookup, PoseMap& out);

} // namespace Quorvel::Tween
