#include "scene/sequencer.h"

#include "foundation/registry/globals.h"
#include "records/note.h"
#include "scene/membership.h"

#include <algorithm>
#include <chrono>

namespace Quorvel {

namespace {

using Clock = std::chrono::steady_clock;

// The process's timestamp origin: a function-local static, so the first caller on any thread sets it, once.
Clock::time_point origin() {
    static const Clock::time_point start = Clock::now();
    return start;
}

} // namespace

QvSequencer::QvSequencer(QvEntity clipEntity) : clip(clipEntity) {}

QvStatus QvSequencer::rebuildIntervals() {
    intervals.clear();
    for (const QvEntity note : Scene::findMembers(clip, kNote, false)) {
        // Every note carries its record; an entity that somehow lacks one sounds nowhere rather than failing.
        const auto* record = QvRegistry.try_get<QvNoteComponent>(note);
        if (record == nullptr)
            continue;
        intervals.push_back({double(record->start), double(record->end), note});
    }
    return kSuccess;
}

bool QvSequencer::contains(const _Interval& interval, double time) {
    return time >= interval.start && (interval.start == interval.end || time <= interval.end);
}

std::int32_t QvSequencer::getTimestamp() {
    const Clock::time_point start = origin();
    return std::int32_t(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

std::vector<QvClipEvent> QvSequencer::update(double time) {
    rebuildIntervals();
    events.clear();

    std::set<QvEntity> sounding;
    for (const _Interval& interval : intervals)
        if (contains(interval, time))
            sounding.insert(interval.note);

    const auto emit = [&](QvNoteEventType type, QvEntity note) {
        events.push_back({type, getTimestamp(), time, clip, note});
    };
    for (const QvEntity note : active)
        if (sounding.count(note) == 0)
            emit(QvNoteEventType::kNoteOff, note);
    for (const QvEntity note : sounding)
        emit(active.count(note) != 0 ? QvNoteEventType::kValueChange : QvNoteEventType::kNoteOn, note);

    active = std::move(sounding);
    lastTime = time;
    // All events of one call share their time, so this groups them by kind: offs, ons, then value changes.
    std::sort(events.begin(), events.end(), [](const QvClipEvent& a, const QvClipEvent& b) {
        if (a.time != b.time)
            return a.time < b.time;
        return std::int32_t(a.type) < std::int32_t(b.type);
    });
    return events;
}

} // namespace Quorvel
