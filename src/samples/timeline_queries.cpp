#include "samples/timeline_queries.h"

#include "samples/timeline_query_records.h"

#include "foundation/registry/globals.h"
#include "foundation/stand_ins.h"

namespace Quorvel::TimelineQueries {

namespace {

const QvTimelineQueries* registered() {
    return QvGlobals->ctx().find<QvTimelineQueries>();
}

} // namespace

bool hasMember(QvEntity clip, QvEntity entity) {
    const QvTimelineQueries* queries = registered();
    if (queries == nullptr || queries->hasMember == nullptr) {
        StandIns::reached("the clip function set", "QvClipFn::hasMember");
        return false;
    }
    return queries->hasMember(clip, entity);
}

void ls(QvEntity track, double time, std::vector<QvEntity>& clips) {
    const QvTimelineQueries* queries = registered();
    if (queries == nullptr || queries->ls == nullptr) {
        StandIns::reached("the track function set", "QvTrackFn::ls");
        // Whatever the caller already had in clips stays.
        return;
    }
    queries->ls(track, time, clips);
}

std::uint64_t revision(QvEntity track) {
    const QvTimelineQueries* queries = registered();
    if (queries == nullptr || queries->revision == nullptr) {
        StandIns::reached("the track function set", "QvTrackFn::revision");
        return 0;
    }
    return queries->revision(track);
}

} // namespace Quorvel::TimelineQueries
