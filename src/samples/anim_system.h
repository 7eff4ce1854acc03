// Evaluation of a solver's animation tracks at a frame. The tracks (members of kind kAnimationTrack) are layered by
// their "index", the highest applied first and the lowest last, over all others; each track blends its active
// clips with its "blend" mode (override or additive) and clamped "weight"; the tween pose solver turns each
// non-additive clip's keys into a whole-body pose at the clip time; last, posed children are put back where their
// joints sit on their parents. Properties are read through the host interface. Nothing is kept between calls.
// Main thread only.
#pragma once

#include <quorvel/math/matrix.h>
#include <quorvel/sample_records.h>
#include <quorvel/types.h>

#include <cstdint>
#include <unordered_map>

namespace Quorvel::AnimSystem {

using PoseMap = std::unordered_map<QvEntity, Math::Matrix4<double>>;

// time: frames since the first frame of the playback range. For every posed entity, overwrites the transform
// matrix and the drive target of its records in the sample; other records stay. kSuccess; *posed, where given,
// tells whether any entity was posed (nothing in the sample was written otherwise). An empty playback range throws
// std::out_of_range before anything is written.
QvStatus fetch(QvEntity solver, double time, QvAnimationSample& sample, bool* posed = nullptr);
// frame is absolute: the playback start frame evaluates the first key. Evaluates over a copy of the transform
// table of the animation sample at the buffer's current index and writes one world matrix per posed entity into
// out (others stay). kUninitialised, out untouched, without an animation buffer or with an empty one.
QvStatus evaluate(QvEntity solver, int frame, PoseMap& out);
// One clip alone at the clip time: its tween-solved pose blended into out as an override at weight 1; no track,
// weight, mute state or joint projection. kUninitialised as evaluate.
QvStatus evaluateClip(QvEntity solver, QvEntity clip, double time, PoseMap& out);
// A hash of everything that changes the tracks' result: the same at every frame, changed by the playback start,
// the solver's "planted", "solid" and "solidSelf", and each track's entity, "index", "mute", "blend", "weight" and
// revision. Throws std::out_of_range on an empty playback range.
std::uint64_t revision(QvEntity solver);

} // namespace Quorvel::AnimSystem
