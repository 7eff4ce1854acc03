// How animation evaluation reaches the timeline's clip and track function sets, which live above it: the timeline
// registers their answers in the registry context (QvClipFn::hasMember, QvTrackFn::ls, QvTrackFn::revision).
// Without the registration samples/timeline_queries.h gives the neutral answers: no member, no clip, revision 0.
#pragma once

#include <quorvel/types.h>

#include <cstdint>
#include <vector>

struct QvTimelineQueries {
    // QvClipFn::hasMember: the entity is valid and a member of the clip.
    bool (*hasMember)(QvEntity clip, QvEntity entity){nullptr};
    // QvTrackFn::ls: the track's active clips at the time (frames), appended in the track's order.
    void (*ls)(QvEntity track, double time, std::vector<QvEntity>& clips){nullptr};
    // QvTrackFn::revision: changes with everything of the track that changes its clips' result.
    std::uint64_t (*revision)(QvEntity track){nullptr};
};
