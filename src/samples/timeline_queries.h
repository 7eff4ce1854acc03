// The clip and track function sets as animation evaluation and the tween solver call them: through the timeline's
// registration (timeline_query_records.h) when there is one, otherwise as a stand-in with the neutral answers.
// Main thread only.
#pragma once

#include <quorvel/types.h>

#include <cstdint>
#include <vector>

namespace Quorvel::TimelineQueries {

bool hasMember(QvEntity clip, QvEntity entity);
// Appends; clips is not emptied first.
void ls(QvEntity track, double time, std::vector<QvEntity>& clips);
std::uint64_t revision(QvEntity track);

} // namespace Quorvel::TimelineQueries
