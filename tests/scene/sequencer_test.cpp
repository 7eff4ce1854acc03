// The note sequencer over a clip's notes as their records give them: the closed interval with its open-ended and
// empty forms, the difference from the call before (note-offs, note-ons, then value changes, whatever the entity
// order), a note that leaves the clip while it sounds, NaN, and the steady timestamps.
#include "scene/sequencer.h"

#include "foundation/registry/globals.h"
#include "records/note.h"
#include "scene/connections.h"
#include "scene/creation.h"
#include "scene/destruction.h"

#include "qvtest/core.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

QV_TEST_START_CORE();

using namespace Quorvel;

// NaN compares unequal to everything, itself included, so a test that expects this value back has
// to ask std::isnan instead of using ==.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Each test gets its own clip, and the scene is cleared after it, so the notes of one test are not
// there to sound in the next.
class Sequencer : public ::testing::Test {
protected:
    void SetUp() override { clip = Scene::create(kSimulationClip, "clip"); }
    void TearDown() override { Scene::clear(); }

    // Puts a new note on the fixture's clip and then writes its interval straight into its record.
    // Nothing updates a sequencer in between, so the times the note was created with are never
    // played. The check is an EXPECT because a fatal gtest assertion only compiles in a function
    // returning void, and this one returns the entity.
    QvEntity note(std::int32_t start, std::int32_t end) {
        const QvEntity entity = Scene::create(kNote, "note");
        EXPECT_EQ(Scene::assign(entity, clip), kSuccess);
        auto& record = QvRegistry.get<QvNoteComponent>(entity);
        record.start = start;
        record.end = end;
        return entity;
    }

    // The events of one update as "On n", "Off n", "Value n" with n the note's place in `notes`, in their order.
    std::vector<std::string> play(QvSequencer& sequencer, double time, const std::vector<QvEntity>& notes) const {
        // Turning events into short strings lets one vector comparison check kind, note and order
        // together, and a failure prints readably.
        std::vector<std::string> seen;
        for (const QvClipEvent& event : sequencer.update(time)) {
            EXPECT_EQ(event.clip, clip);
            // Every event must carry the time of the call that made it. The second half is needed
            // for the NaN row, where event.time == time is false even if the time was passed on
            // unchanged.
            EXPECT_TRUE(event.time == time || (std::isnan(time) && std::isnan(event.time)));
            const char* kind = event.type == QvNoteEventType::kNoteOn    ? "On "
                               : event.type == QvNoteEventType::kNoteOff ? "Off "
                                                                         : "Value ";
            // The search matches by entity value, so it also works for a note that was destroyed.
            // A note that is not in the list ends at notes.size(), such as "On 2" for a list of
            // two, which fails the comparison without reading past the end.
            std::size_t place = 0;
            while (place < notes.size() && notes[place] != event.note)
                ++place;
            seen.push_back(kind + std::to_string(place));
        }
        return seen;
    }

    QvEntity clip{QvNull};
};

using Events = std::vector<std::string>;

// The rows share the clip but not the sequencer. In the first row 9.999 is outside, 10 enters
// (On), 15 and 20 are still inside (Value), 20.5 has left (Off) and 21 has nothing left to report.
// In the last row notes 0 and 2 start at time 0; at 5 note 2 has ended, note 1 begins and note 0
// goes on, hence Off 2, On 1, Value 0.
TEST_F(Sequencer, EachCallYieldsTheDifferenceFromTheOneBefore) {
    const struct {
        const char* what;
        std::vector<std::pair<std::int32_t, std::int32_t>> notes;
        std::vector<std::pair<double, Events>> calls;
    } cases[] = {
        {"a note [10, 20], both ends inclusive",
         {{10, 20}},
         {{9.999, {}}, {10, {"On 0"}}, {15, {"Value 0"}}, {20, {"Value 0"}}, {20.5, {"Off 0"}}, {21, {}}}},
        {"a note [10, 10] sounds from 10 on",
         {{10, 10}},
         {{9, {}}, {10, {"On 0"}}, {11, {"Value 0"}}, {1000, {"Value 0"}}}},
        {"a note ending before it starts never sounds", {{10, 5}}, {{5, {}}, {7, {}}, {10, {}}, {12, {}}}},
        {"the same time twice", {{0, 3}}, {{2, {"On 0"}}, {2, {"Value 0"}}}},
        {"moving back in time follows the same rule", {{10, 20}}, {{25, {}}, {15, {"On 0"}}, {5, {"Off 0"}}}},
        {"a NaN time sounds nothing", {{0, 0}}, {{1, {"On 0"}}, {kNaN, {"Off 0"}}, {kNaN, {}}}},
        // B is made first, so it has the lower entity value: the order is by kind, not by entity.
        {"A ending as B begins: A's note-off first", {{6, 10}, {0, 5}}, {{5, {"On 1"}}, {6, {"Off 1", "On 0"}}}},
        {"offs, ons, then value changes in one call",
         {{0, 10}, {5, 10}, {0, 4}},
         {{0, {"On 0", "On 2"}}, {5, {"Off 2", "On 1", "Value 0"}}}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        std::vector<QvEntity> notes;
        for (const auto& [start, end] : row.notes)
            notes.push_back(note(start, end));
        // A sequencer remembers which notes were sounding, so reusing one across rows would add
        // note-offs for the notes of the row before.
        QvSequencer sequencer(clip);
        for (const auto& [time, expected] : row.calls) {
            SCOPED_TRACE(time);
            EXPECT_EQ(play(sequencer, time, notes), expected);
        }
        // The clip outlives the row: notes left on it would sound in the next row and show up with
        // a place outside its list.
        for (const QvEntity entity : notes)
            Scene::unassign(entity, clip);
    }
}

TEST_F(Sequencer, NotesJoiningLeavingOrMovingTakeEffectAtTheNextCall) {
    QvSequencer sequencer(clip);
    const QvEntity a = note(0, 10);
    const QvEntity b = note(0, 10);
    EXPECT_EQ(play(sequencer, 1, {a, b}), (Events{"On 0", "On 1"}));
    ASSERT_EQ(Scene::unassign(b, clip), kSuccess);
    EXPECT_EQ(play(sequencer, 2, {a, b}), (Events{"Off 1", "Value 0"})) << "a sounding note taken off the clip";
    // The record is edited in place and the sequencer is not told. With a now at [5, 10], time 3
    // falls before its start, so the next update finds it gone from the sounding notes.
    QvRegistry.get<QvNoteComponent>(a).start = 5;
    EXPECT_EQ(play(sequencer, 3, {a, b}), (Events{"Off 0"})) << "a note whose start moved past the time";
    ASSERT_EQ(Scene::assign(b, clip), kSuccess);
    // Only b is reported: a is still silent, since its start of 5 lies after 4, and b counts as
    // new because its earlier note-off ended its first sounding.
    EXPECT_EQ(play(sequencer, 4, {a, b}), (Events{"On 1"}));
    ASSERT_EQ(Scene::destroy(b), kSuccess);
    EXPECT_EQ(play(sequencer, 4, {a, b}), (Events{"Off 1"})) << "a sounding note destroyed";
    // The intervals cover the notes on the clip, sounding or not: a is silent at time 4 and still
    // has its entry, while b's went when it was destroyed.
    EXPECT_EQ(sequencer.intervals.size(), 1u);
}

TEST_F(Sequencer, ItsRecordStartsEmptyAndKeepsTheLastCall) {
    QvSequencer sequencer(clip);
    EXPECT_EQ(sequencer.clip, clip);
    EXPECT_EQ(sequencer.lastTime, -1.0);
    EXPECT_EQ(sequencer.reservedTime, -1.0);
    EXPECT_TRUE(sequencer.intervals.empty() && sequencer.active.empty() && sequencer.events.empty());
    // An update without any notes still counts as a call, so lastTime moves from -1 to 7 although
    // no event came out.
    EXPECT_TRUE(sequencer.update(7.0).empty()) << "a clip without notes";
    EXPECT_EQ(sequencer.lastTime, 7.0);

    const QvEntity sounding = note(0, 10);
    note(20, 30);
    const std::vector<QvClipEvent> events = sequencer.update(8.0);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(sequencer.events.size(), 1u);
    // At time 8 the note [0, 10] sounds and [20, 30] does not, so the second one has an interval
    // but is not in the active set. The checks below also fix the order of the intervals: the note
    // made first comes first.
    EXPECT_EQ(sequencer.active, (std::set<QvEntity>{sounding}));
    ASSERT_EQ(sequencer.intervals.size(), 2u);
    EXPECT_EQ(sequencer.intervals[0].start, 0.0);
    EXPECT_EQ(sequencer.intervals[1].end, 30.0);
    EXPECT_EQ(sequencer.reservedTime, -1.0);

    // Any entity will do; one that is no clip has no notes.
    QvSequencer none(QvNull);
    EXPECT_TRUE(none.update(1.0).empty());
}

// Equal ends mean open-ended, so [10, 10] contains 1e9 but not 9.5, while an end below the start
// contains nothing, not even the start itself. A NaN in any of the three places gives false; two
// NaN ends do not count as equal ends.
TEST(SequencerInterval, ContainsBothEndsAndNothingForNaN) {
    const struct {
        double start, end, time;
        bool inside;
    } cases[] = {
        {10, 20, 10, true},      {10, 20, 20, true},    {10, 20, 9.999, false}, {10, 20, 20.001, false},
        {10, 10, 10, true},      {10, 10, 1e9, true},   {10, 10, 9.5, false},   {10, 5, 7, false},
        {10, 5, 10, false},      {10, 20, kNaN, false}, {kNaN, 20, 15, false},  {10, kNaN, 15, false},
        {kNaN, kNaN, 15, false},
    };
    for (const auto& row : cases)
        EXPECT_EQ(QvSequencer::contains({row.start, row.end, QvNull}, row.time), row.inside)
            << "[" << row.start << ", " << row.end << "] at " << row.time;
}

TEST(SequencerTimestamp, CountsWholeMillisecondsForwardFromOneOrigin) {
    const std::int32_t first = QvSequencer::getTimestamp();
    EXPECT_GE(first, 0);
    std::int32_t last = first;
    for (int i = 0; i < 1000; ++i) {
        const std::int32_t now = QvSequencer::getTimestamp();
        // Equal readings are allowed because many of these thousand calls can fall within the same
        // millisecond; only a step backwards fails.
        EXPECT_GE(now, last);
        last = now;
    }
}

} // namespace
