// Which clips a track lists, at a time and at all, and the number that follows everything the track holds.
#include "scene/track_fn.h"

#include "scene/clip_fn.h"
#include "scene/connections.h"
#include "scene/entity_state.h"
#include "scene/host/host.h"
#include "scene/removal.h"
#include "scene_world.h"

#include <quorvel/host_interface.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Quorvel;

namespace {

using Entities = std::vector<QvEntity>;

class TrackFn : public SceneTest::World {
protected:
    static Host::Interface& host() { return *Host::getInterface(); }

    // The loop mode is passed as its raw number: the tests use 3, 0 for none, and 1 as a changed
    // value.
    QvEntity track(QvArchetype kind, std::int16_t loopMode) {
        const QvEntity made = make(kind, kind == kAnimationTrack ? "animTrack" : "simTrack");
        host().setEnum(made, "loopMode", loopMode, false);
        return made;
    }
    // The clip's kind follows from the track's, so a test names the kind once. The assignment is
    // checked with EXPECT because the ASSERT macros can't be used in a function that returns a
    // value.
    QvEntity clip(QvEntity onTrack, int start, int end) {
        const bool animation = Archetypes::isarchetype(onTrack, kAnimationTrack);
        const QvEntity made = make(animation ? kAnimationClip : kSimulationClip, "clip");
        host().setInteger(made, "start", start, false);
        host().setInteger(made, "end", end, false);
        EXPECT_EQ(Scene::assign(made, onTrack), kSuccess);
        return made;
    }
};

TEST_F(TrackFn, ListsTheClipsThatPlayByLoopModeAndLatestStart) {
    struct Case {
        const char* name;
        QvArchetype kind;
        double time;
        bool first;
        bool second;
    };
    // The clips span 0 to 10 and 20 to 30. At 15 the animation track lists nothing, since the
    // first clip is over and the second, which has the latest start, has not begun; the simulation
    // track still holds the first. Both ends count as inside, as the cases at 10 and 20 show.
    const Case cases[] = {
        {"animation track, inside the second", kAnimationTrack, 25, false, true},
        {"animation track, between: the first is not the latest", kAnimationTrack, 15, false, false},
        {"simulation track, inside the second, the first held", kSimulationTrack, 25, true, true},
        {"simulation track, between: the first held", kSimulationTrack, 15, true, false},
        {"before both", kSimulationTrack, -1, false, false},
        {"at the first's end", kAnimationTrack, 10, true, false},
        {"at the second's start", kAnimationTrack, 20, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QvEntity t = track(c.kind, 3);
        const QvEntity a = clip(t, 0, 10);
        const QvEntity b = clip(t, 20, 30);
        Entities expected;
        if (c.first)
            expected.push_back(a);
        if (c.second)
            expected.push_back(b);
        EXPECT_EQ(QvTrackFn(t).ls(c.time), expected);
        // Without a time both clips are listed in every case, and the comparison also fixes their
        // order.
        EXPECT_EQ(QvTrackFn(t).ls(), (Entities{a, b}));
        Scene::clear();
    }
}

TEST_F(TrackFn, LoopModeNoneDropsAClipPastItsEndWithOneDebugLine) {
    const QvEntity t = track(kSimulationTrack, 0);
    const QvEntity a = clip(t, 0, 10);
    // The end frame still plays, so nothing is dropped or logged at 10.0.
    EXPECT_EQ(QvTrackFn(t).ls(10.0), Entities{a});
    EXPECT_EQ(countLines("Ignoring"), 0u);
    EXPECT_TRUE(QvTrackFn(t).ls(11.0).empty());
    // Exactly one line is expected from the single call at 11.0; another query past the end before
    // this check could change the count.
    EXPECT_EQ(countLines("Ignoring " + textOf(a) + " because of loop mode"), 1u);
}

TEST_F(TrackFn, AnEmptyTrackGivesTheStartingSeed) {
    // The two seeds differ by 3, just as the loop modes 3 and 0 do.
    EXPECT_EQ(QvTrackFn(track(kAnimationTrack, 3)).revision(), 0x9e3779b97f4a7c18ULL);
    EXPECT_EQ(QvTrackFn(track(kSimulationTrack, 0)).revision(), 0x9e3779b97f4a7c15ULL);
    EXPECT_TRUE(QvTrackFn(track(kAnimationTrack, 3)).ls(0.0).empty());
}

TEST_F(TrackFn, HiddenClipsLeaveTheListsButEveryChangeMovesTheRevision) {
    // The trailing underscore matters: a local struct called Scene would hide the namespace whose
    // functions the table's lambdas call.
    struct Scene_ {
        QvEntity track, keep, other, target;
    };
    // hides tells whether the other clip must leave both lists after the change; the revision has
    // to move either way.
    struct Change {
        const char* name;
        std::function<void(const Scene_&)> apply;
        bool hides;
    };
    // The first three changes take the clip out of the lists. The other four leave the lists as
    // they were, so only the revision can reveal them; the last alters the track and not a clip.
    const Change changes[] = {
        {"muted", [](const Scene_& s) { host().setBoolean(s.other, "mute", true, false); }, true},
        {"disabled", [](const Scene_& s) { Scene::setEnabled(s.other, false); }, true},
        {"removed", [](const Scene_& s) { Scene::remove(s.other); }, true},
        {"keyed", [](const Scene_& s) { QvClipFn(s.other).setKeyframe(s.target, "mass", 1.0, 2.0); }, false},
        {"new member", [](const Scene_& s) { Scene::assign(member(kMarker, "late"), s.other); }, false},
        {"moved", [](const Scene_& s) { host().setInteger(s.other, "start", 5, false); }, false},
        {"loop mode", [](const Scene_& s) { host().setEnum(s.track, "loopMode", 1, false); }, false},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        Scene_ s;
        s.track = track(kAnimationTrack, 3);
        s.keep = clip(s.track, 0, 100);
        // Both clips cover 0 to 100, so both play at 50, and they still do after the "moved"
        // change shifts one start to 5.
        s.other = clip(s.track, 0, 100);
        s.target = member(kMarker, "target");
        ASSERT_EQ(Scene::assign(s.target, s.other), kSuccess);
        // Read only after the target is assigned, because a new member moves the revision by
        // itself.
        const std::uint64_t before = QvTrackFn(s.track).revision();
        change.apply(s);
        EXPECT_NE(QvTrackFn(s.track).revision(), before);
        const Entities expected = change.hides ? Entities{s.keep} : Entities{s.keep, s.other};
        EXPECT_EQ(QvTrackFn(s.track).ls(), expected);
        EXPECT_EQ(QvTrackFn(s.track).ls(50.0), expected);
        Scene::clear();
    }
}

} // namespace
