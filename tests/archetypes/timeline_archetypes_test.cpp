// The timeline kinds as a host makes and pulls them: each kind's names, icon, flag, records in creation order and
// template defaults as one table; the simulation clip running its sequencer at the clip-relative frame (the host's
// frame, or its own solver's buffer index in animate mode), muted or not; the track gathering its clips' events in
// member order; the instrument splitting them and naming its object, with its warning for an unknown name; the
// animation clip and track copying their settings unless disabled; the gravity modules and global time answering
// what they compute and nothing else.
#include "foundation/registry/globals.h"
#include "physics/instruments/instrument_base.h"
#include "records/clip.h"
#include "records/clip_events.h"
#include "records/drawable.h"
#include "records/instrument_events.h"
#include "records/instrument_registry.h"
#include "records/membership_components.h"
#include "records/note.h"
#include "records/parent.h"
#include "records/selectable.h"
#include "records/track.h"
#include "scene/archetype_registry.h"
#include "scene/compute.h"
#include "scene/connections.h"
#include "scene/creation.h"
#include "scene/current_scene.h"
#include "scene/curves/clip_animation.h"
#include "scene/destruction.h"
#include "scene/entity_state.h"
#include "scene/frames.h"
#include "scene/host/host.h"
#include "scene/modes.h"
#include "scene/properties/property.h"
#include "scene/properties/property_block.h"
#include "scene/sequencer.h"

#include "qvtest/core.h"
#include "qvtest/emplacement_log.h"
#include "qvtest/log_capture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Builds timeline entities, links them with Scene::assign, sets their properties through the host
// interface and pulls "startState" to see what the computes write into the records. Note events
// travel upwards: a clip turns its notes into events, a track collects those of its clips, and an
// instrument splits what its tracks hold into note and value events. Events depend on the frame,
// so a test sets the frame before it pulls. Scene, mode and frame are shared between tests, and
// the fixture resets them afterwards.
QV_TEST_START_CORE();

using namespace Quorvel;
using Names = std::vector<std::string>;

// Fetched again on each call and dereferenced without a check, so it may be used only once the
// core has an interface.
Host::Interface& host() {
    return *Host::getInterface();
}

// A property's value as text: numbers as the stream writes them, colours and vectors as their components, the null
// entity as "null".
std::string text(QvEntity entity, const char* name) {
    // Each cast below is tried in turn and yields null for another type. A missing property or a
    // type outside the chain comes back as words, so the comparison in the table fails with a
    // readable message and no null is dereferenced. Strings are quoted to make an empty one
    // visible, and a colour's alpha is left out, so the table does not check it.
    QvProperty* p = QvRegistry.get<QvPropertyBlock>(entity).findProperty(name);
    if (p == nullptr)
        return "missing";
    std::ostringstream out;
    if (auto* b = Properties::cast<QvBooleanProperty>(p))
        out << (b->value ? "true" : "false");
    else if (auto* i = Properties::cast<QvIntegerProperty>(p))
        out << i->value;
    else if (auto* s = Properties::cast<QvScalarProperty>(p))
        out << s->value;
    else if (auto* t = Properties::cast<QvTimeProperty>(p))
        out << t->value;
    else if (auto* e = Properties::cast<QvEnumProperty>(p))
        out << e->value;
    else if (auto* str = Properties::cast<QvStringProperty>(p))
        out << '"' << str->value << '"';
    else if (auto* c = Properties::cast<QvColorProperty>(p))
        out << c->value.r << ' ' << c->value.g << ' ' << c->value.b;
    else if (auto* l = Properties::cast<QvLinear3Property>(p))
        out << l->value.x() << ' ' << l->value.y() << ' ' << l->value.z();
    else if (auto* v = Properties::cast<QvScalar3Property>(p))
        out << v->value.x() << ' ' << v->value.y() << ' ' << v->value.z();
    else if (auto* en = Properties::cast<QvEntityProperty>(p))
        out << (en->value == QvNull ? "null" : std::to_string(std::uint32_t(en->value)));
    else
        out << "unchecked type";
    return out.str();
}

using Defaults = std::vector<std::pair<const char*, const char*>>;

// The six properties the gravity modules have in common, appended to their own by withRange.
const Defaults kModuleRange = {{"enabled", "true"}, {"ranged", "false"}, {"start", "0"},
                               {"end", "0"},        {"fadeIn", "0"},     {"fadeOut", "0"}};

// Takes the list by value and adds the common entries to that copy. Properties are looked up by
// name, so appending them at the end says nothing about their order in the template.
Defaults withRange(Defaults own, bool blend = false) {
    for (const auto& entry : kModuleRange)
        if (!(blend && std::string(entry.first) == "ranged"))
            own.push_back(entry);
    return own;
}

// Written as the emplacement log spells them, in the order they are added: the event list appears
// under its vector type and the sequencer with its namespace.
const Names kClipRecords = {"QvParentComponent", "QvChildrenComponent",      "QvRootComponent",
                            "QvClipComponent",   "QvSceneComponent",         "QvTrackMembershipComponent",
                            "QvClipAnimation",   "std::vector<QvClipEvent>", "QvColorComponent",
                            "QvExportComponent", "Quorvel::QvSequencer"};
// The same two records for each gravity module in the table.
const Names kModuleRecords = {"QvSceneComponent", "QvTrackMembershipComponent"};

class Timeline : public ::testing::Test {
protected:
    void TearDown() override {
        // One test leaves the scene in animate mode and several move the frame, so both are put
        // back for the next test along with the scene.
        Scene::clear();
        Scene::setMode(kPlaybackMode);
        host().setAbsoluteFrame(0);
    }
    static QvStatus computeOf(QvEntity entity, const char* property) { return Scene::compute(entity, property); }
    // The tests use this property as a sign of work done: it starts at -1 and becomes 0 when a
    // compute has run through. The cast result is dereferenced directly, so the entity must have
    // an integer "startState".
    static std::int32_t startState(QvEntity entity) {
        return Properties::cast<QvIntegerProperty>(QvRegistry.get<QvPropertyBlock>(entity).findProperty("startState"))
            ->value;
    }
    // A note of the clip over [start, end] of clip-relative frames, set through its properties.
    static QvEntity note(QvEntity clip, int start, int end) {
        const QvEntity entity = Scene::create(kNote, "note");
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and so does not
        // compile in a function that returns an entity.
        EXPECT_EQ(Scene::assign(entity, clip), kSuccess);
        EXPECT_EQ(host().setInteger(entity, "start", start, false), kSuccess);
        EXPECT_EQ(host().setInteger(entity, "end", end, false), kSuccess);
        return entity;
    }
    // A reference to the live list, which a later compute changes; a test that wants to compare
    // before and after must copy it.
    static const QvClipEventList& clipEvents(QvEntity clip) { return QvRegistry.get<QvClipEventList>(clip); }
};

TEST_F(Timeline, EachKindCreatesItsRecordsInOrderWithItsTemplateDefaults) {
    // One row per kind. A row holds what the archetype reports, the records expected from creation
    // and the defaults to look up by name.
    const struct {
        QvArchetype kind;
        const char* typeName;
        std::int32_t icon;
        Names records;
        Defaults defaults;
    } cases[] = {
        {kSimulationClip,
         "kSimulationClip",
         0xB0019,
         kClipRecords,
         {{"startState", "-1"},
          {"inputStart", "-1"},
          {"currentTime", "0"},
          {"currentIndex", "0"},
          {"scale", "1"},
          {"loop", "false"},
          {"sampleRate", "24"},
          {"cropStart", "0"},
          {"cropEnd", "0"},
          {"start", "0"},
          {"end", "0"},
          {"mute", "false"},
          {"color", "0.5 0.5 0.5"}}},
        {kSimulationTrack,
         "kSimulationTrack",
         0xC0019,
         {"QvParentComponent", "QvChildrenComponent", "QvColorComponent", "QvSceneComponent", "QvTrackComponent",
          "std::vector<QvTrackEvent>"},
         {{"inputStart", "-1"},
          {"height", "20"},
          {"instrument", "null"},
          {"index", "0"},
          {"monitor", "false"},
          {"mute", "false"},
          {"solo", "false"},
          {"record", "false"},
          {"loopMode", "3"},
          {"color", "0.5 0.5 0.5"}}},
        {kInstrument,
         "kInstrument",
         0x10012,
         {"QvSceneComponent", "QvInstrumentEvents"},
         {{"inputStart", "-1"}, {"typeName", "\"\""}, {"color", "0.5 0.5 0.5"}}},
        {kAnimationClip,
         "kAnimationClip",
         0xB0019,
         {"QvParentComponent", "QvChildrenComponent", "QvRootComponent", "QvClipComponent", "QvSceneComponent",
          "QvTrackMembershipComponent", "QvColorComponent", "QvExportComponent", "QvClipAnimation"},
         {{"inputStart", "-1"},
          {"currentTime", "0"},
          {"currentIndex", "0"},
          {"keyframesChanged", "false"},
          {"scale", "1"},
          {"loop", "false"},
          {"sampleRate", "24"},
          {"cropStart", "0"},
          {"cropEnd", "0"},
          {"start", "0"},
          {"end", "0"},
          {"mute", "false"},
          {"color", "0.5 0.5 0.5"}}},
        {kAnimationTrack,
         "kAnimationTrack",
         0xC0019,
         {"QvParentComponent", "QvChildrenComponent", "QvColorComponent", "QvSceneComponent", "QvTrackComponent"},
         {{"inputStart", "-1"},
          {"height", "20"},
          {"index", "0"},
          {"monitor", "false"},
          {"object", "null"},
          {"blend", "0"},
          {"weight", "1"},
          {"locked", "false"},
          {"mute", "false"},
          {"solo", "false"},
          {"record", "false"},
          {"loopMode", "3"},
          {"gravity", "false"},
          {"gravityStart", "0"},
          {"gravityEnd", "0"},
          {"color", "0.5 0.5 0.5"}}},
        {kGlobalTime, "kGlobalTime", 0x10012, {}, {{"startState", "-1"}, {"currentTime", "0"}}},
        {kGravityStiffness, "kGravityStiffness", 0x6000B, kModuleRecords,
         withRange({{"mode", "0"}, {"stiffness", "1"}, {"dampingRatio", "1"}})},
        {kGravityRestore, "kGravityRestore", 0x100003, kModuleRecords, withRange({{"restore", "0.5"}})},
        {kGravityBlend, "kGravityBlend", 0x150009, kModuleRecords, withRange({{"ranged", "true"}}, true)},
        {kGravityPin, "kGravityPin", 0x10001C, kModuleRecords,
         withRange({{"marker", "null"},
                    {"pivot", "0 0 0"},
                    {"pinTo", "0"},
                    {"stiffness", "1"},
                    {"dampingRatio", "1"},
                    {"worldTarget", "0 0 0"}})},
        {kGravityMask, "kGravityMask", 0x90007, kModuleRecords, withRange({{"marker", "null"}})},
        {kGravityForce, "kGravityForce", 0x10010, kModuleRecords,
         withRange(
             {{"marker", "null"}, {"frame", "0"}, {"strength", "1"}, {"position", "0 0 0"}, {"direction", "0 1 0"}})},
        {kGravityAttach, "kGravityAttach", 0x4001B, kModuleRecords,
         withRange({{"marker", "null"},
                    {"pivot", "0 0 0"},
                    {"target", "null"},
                    {"targetPivot", "0 0 0"},
                    {"disableCollision", "false"},
                    {"stiffness", "1"},
                    {"dampingRatio", "1"}})},
        {kGravityOverride, "kGravityOverride", 0x40002, kModuleRecords, withRange({{"gravity", "0.5"}})},
    };
    const auto& archetypes = QvGlobals->ctx().get<QvArchetypeRegistry>();
    for (const auto& row : cases) {
        // Names the row in failure messages, since the checks below are the same lines for each
        // kind.
        SCOPED_TRACE(row.typeName);
        const QvArchetypeBase* kind = archetypes.get(row.kind);
        // Fatal, because the lines that follow dereference the archetype; it ends the whole test
        // and not just this row.
        ASSERT_NE(kind, nullptr);
        EXPECT_STREQ(kind->getTypeName(), row.typeName);
        EXPECT_EQ(kind->getIcon(), row.icon);
        EXPECT_EQ(kind->getArchetype(), row.kind);

        // Started anew in each row, right before the creation, so it holds the records of this one
        // entity. It reports just the types given as its arguments: the empty list for kGlobalTime
        // means none of these, and a new record type must be added here to be noticed.
        QvTest::EmplacementLog<QvParentComponent, QvChildrenComponent, QvRootComponent, QvClipComponent,
                               QvSceneComponent, QvTrackMembershipComponent, QvClipAnimation, QvClipEventList,
                               QvColorComponent, QvExportComponent, QvSequencer, QvTrackComponent, QvTrackEventList,
                               QvInstrumentEvents>
            log;
        const QvEntity entity = Scene::create(row.kind, "made");
        ASSERT_NE(entity, QvNull);
        // Compares the order as well as the names, so emplacing two records the other way round
        // fails.
        EXPECT_EQ(log.names(), row.records);
        for (const auto& [property, value] : row.defaults)
            EXPECT_EQ(text(entity, property), value) << property;
    }
}

TEST_F(Timeline, TheRecordsStartAsTheirKindsNeedThem) {
    const QvEntity clip = Scene::create(kSimulationClip, "clip");
    // The sequencer refers back to the entity it sits on.
    EXPECT_EQ(QvRegistry.get<QvSequencer>(clip).clip, clip);
    EXPECT_TRUE(QvRegistry.get<QvExportComponent>(clip).value);
    const QvColorComponent& colours = QvRegistry.get<QvColorComponent>(clip);
    EXPECT_EQ(colours.value, (QvColor{0.5f, 0.5f, 0.5f, 1.0f}));
    EXPECT_EQ(colours.reserved2, (QvColor{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(colours.reserved3, (QvColor{0.5f, 0.5f, 0.5f, 1.0f}));
    const QvClipComponent& timing = QvRegistry.get<QvClipComponent>(clip);
    EXPECT_TRUE(timing.start == 0 && timing.end == 0 && !timing.mute);

    const QvTrackComponent& track = QvRegistry.get<QvTrackComponent>(Scene::create(kSimulationTrack, "track"));
    // A new record is not a copy of the template's defaults: monitor starts true and uiHeight,
    // below, at 35, where the properties "monitor" and "height" start as false and 20.
    EXPECT_TRUE(track.monitor);
    EXPECT_FALSE(track.muted || track.soloed || track.kinematic || track.record);
    EXPECT_EQ(track.instrument, QvNull);
    EXPECT_EQ(track.index, 0);
    EXPECT_EQ(track.uiHeight, 35);
    EXPECT_EQ(track.loopMode, LoopMode::kHold);

    const auto& events = QvRegistry.get<QvInstrumentEvents>(Scene::create(kInstrument, "instrument"));
    // No object yet: the pointer is looked up from "typeName" when the instrument is computed.
    EXPECT_EQ(events.instrument, nullptr);
    EXPECT_TRUE(events.noteEvents.empty() && events.valueEvents.empty());
}

TEST_F(Timeline, AClipPlaysItsNotesAtTheClipRelativeFrameMutedOrNot) {
    const QvEntity clip = Scene::create(kSimulationClip, "clip");
    // Differs from the first clip just in being muted, so the loops below can ask the same of
    // both.
    const QvEntity muted = Scene::create(kSimulationClip, "muted");
    ASSERT_EQ(host().setBoolean(muted, "mute", true, false), kSuccess);
    for (const QvEntity c : {clip, muted}) {
        ASSERT_EQ(host().setInteger(c, "start", 100, false), kSuccess);
        ASSERT_EQ(host().setInteger(c, "end", 120, false), kSuccess);
        ASSERT_EQ(host().setColor(c, "color", QvColor{0.25f, 0.5f, 0.75f, 1.0f}, false), kSuccess);
        // Clip-relative frames: with the clip's start at 100 the note covers the host's frames 100
        // to 110.
        note(c, 0, 10);
    }
    // The rows follow one another on the same two clips. The event time is the frame less the
    // clip's start, so 105 gives 5. The end frame still belongs to the note, and the off is seen
    // at 111, which is 11 for the clip.
    const struct {
        int frame;
        QvNoteEventType type;
        double time;
    } cases[] = {{100, QvNoteEventType::kNoteOn, 0.0},
                 {105, QvNoteEventType::kValueChange, 5.0},
                 {111, QvNoteEventType::kNoteOff, 11.0}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.frame);
        host().setAbsoluteFrame(row.frame);
        // Guards the arithmetic of the table, which needs the host's relative frame to equal the
        // absolute one set above.
        ASSERT_EQ(host().getRelativeFrame(), row.frame);
        for (const QvEntity c : {clip, muted}) {
            EXPECT_EQ(computeOf(c, "startState"), kSuccess);
            // Still one event in the later rows, so a compute replaces the list instead of adding
            // to it.
            ASSERT_EQ(clipEvents(c).size(), 1u);
            EXPECT_EQ(clipEvents(c)[0].type, row.type);
            EXPECT_EQ(clipEvents(c)[0].time, row.time);
            EXPECT_EQ(startState(c), 0);
        }
    }
    const QvClipComponent& timing = QvRegistry.get<QvClipComponent>(muted);
    // The mute is recorded in the component; it does not hold back the events, as the loop has
    // shown.
    EXPECT_TRUE(timing.start == 100 && timing.end == 120 && timing.mute);
    EXPECT_EQ(QvRegistry.get<QvColorComponent>(clip).value, (QvColor{0.25f, 0.5f, 0.75f, 1.0f}));

    // A note's changed interval counts at once: the clip computes its notes first.
    ASSERT_EQ(host().setInteger(QvRegistry.get<QvSequencer>(clip).intervals.front().note, "end", 20, false), kSuccess);
    // The frame is still 111, or 11 for the clip, which the longer note now covers. Its off has
    // already been sent, so it starts over with an on and not with a value change.
    EXPECT_EQ(computeOf(clip, "startState"), kSuccess);
    ASSERT_EQ(clipEvents(clip).size(), 1u);
    EXPECT_EQ(clipEvents(clip)[0].type, QvNoteEventType::kNoteOn);

    // Any other property: nothing computed, nothing changed.
    const QvClipEventList before = clipEvents(clip);
    EXPECT_EQ(computeOf(clip, "color"), kIgnored);
    EXPECT_EQ(clipEvents(clip).size(), before.size());
    // An unchanged timestamp shows that the list is the old one, which equal sizes alone would not
    // prove.
    EXPECT_EQ(clipEvents(clip)[0].timestamp, before[0].timestamp);
}

TEST_F(Timeline, InAnimateModeAClipPlaysAtItsOwnSolversBufferIndex) {
    const QvEntity solver = Scene::create(kSolver, "solver");
    const QvEntity other = Scene::create(kSolver, "other");
    const QvEntity instrument = Scene::create(kInstrument, "instrument");
    const QvEntity track = Scene::create(kSimulationTrack, "track");
    const QvEntity clip = Scene::create(kSimulationClip, "clip");
    // These three links are what makes solver the clip's own: clip to track, track to instrument,
    // instrument to solver. The lone clip below gets none of them.
    ASSERT_EQ(Scene::assign(instrument, solver), kSuccess);
    ASSERT_EQ(Scene::assign(track, instrument), kSuccess);
    ASSERT_EQ(Scene::assign(clip, track), kSuccess);
    const QvEntity lone = Scene::create(kSimulationClip, "lone");
    for (const QvEntity c : {clip, lone}) {
        ASSERT_EQ(host().setInteger(c, "start", 2, false), kSuccess);
        // Long enough to cover each frame in question, so the note sounds whichever index is used
        // and the event's time tells which one it was.
        note(c, 0, 100);
    }
    // The current scene is deliberately the other solver, and the host's frame a third value. Less
    // the start of 2, the results would be 7 from solver, 2 from other and 48 from the host's
    // frame, so a wrong source shows in the time.
    Scene::setCurrentScene(other);
    host().setAbsoluteFrame(50);
    ASSERT_EQ(Scene::setMode(kAnimateMode), kSuccess);
    // The buffer indices are touched after the switch to animate mode, and each solver has its
    // own.
    ASSERT_EQ(Scene::touchCurrentIndex(9, solver), kSuccess);
    ASSERT_EQ(Scene::touchCurrentIndex(4, other), kSuccess);
    EXPECT_EQ(computeOf(clip, "startState"), kSuccess);
    ASSERT_EQ(clipEvents(clip).size(), 1u);
    EXPECT_EQ(clipEvents(clip)[0].time, 7.0) << "its solver's index 9, less the clip's start";
    EXPECT_EQ(computeOf(lone, "startState"), kSuccess);
    ASSERT_EQ(clipEvents(lone).size(), 1u);
    EXPECT_EQ(clipEvents(lone)[0].time, 2.0) << "a clip feeding no solver: the current scene's index 4";
}

TEST_F(Timeline, ATrackGathersEveryClipsEventsInMemberOrder) {
    const QvEntity track = Scene::create(kSimulationTrack, "track");
    const QvEntity a = Scene::create(kSimulationClip, "a");
    const QvEntity b = Scene::create(kSimulationClip, "b");
    // Assigned in the opposite order to their creation, so the events show which of the two orders
    // the track follows.
    ASSERT_EQ(Scene::assign(b, track), kSuccess);
    ASSERT_EQ(Scene::assign(a, track), kSuccess);
    // Both the clip and the track are muted, and neither keeps events out of the gathered list.
    ASSERT_EQ(host().setBoolean(a, "mute", true, false), kSuccess);
    ASSERT_EQ(host().setBoolean(track, "mute", true, false), kSuccess);
    const QvEntity aNote = note(a, 0, 0);
    // Start and end both 0 make a note that goes on sounding: at frame 3 it still gives a value
    // change, while the note ending at 1 gives its off.
    const QvEntity bSounding = note(b, 0, 0);
    const QvEntity bEnding = note(b, 0, 1);
    host().setAbsoluteFrame(1);
    // Just b is computed at frame 1, so by frame 3 its notes have begun and give an off and a
    // value change. Clip a is first computed at frame 3, when the track pulls it, and so gives an
    // on.
    ASSERT_EQ(computeOf(b, "startState"), kSuccess);
    host().setAbsoluteFrame(3);
    ASSERT_EQ(host().setInteger(track, "index", 4, false), kSuccess);
    ASSERT_EQ(host().setBoolean(track, "solo", true, false), kSuccess);
    ASSERT_EQ(host().setBoolean(track, "record", true, false), kSuccess);
    ASSERT_EQ(host().setEnum(track, "loopMode", 1, false), kSuccess);
    // Written straight into the record, with no property behind it in this test, to see that the
    // compute leaves it as it is.
    QvRegistry.get<QvTrackComponent>(track).kinematic = true;

    EXPECT_EQ(computeOf(track, "startState"), kSuccess);
    const QvTrackEventList& gathered = QvRegistry.get<QvTrackEventList>(track);
    // Two events from b and one from a.
    ASSERT_EQ(gathered.size(), 3u);
    // b first (an off, then a value change), then the muted a.
    EXPECT_EQ(gathered[0].note, bEnding);
    EXPECT_EQ(gathered[0].type, QvNoteEventType::kNoteOff);
    EXPECT_EQ(gathered[1].note, bSounding);
    EXPECT_EQ(gathered[1].type, QvNoteEventType::kValueChange);
    EXPECT_EQ(gathered[2].note, aNote);
    EXPECT_EQ(gathered[2].type, QvNoteEventType::kNoteOn);
    for (const QvTrackEvent& event : gathered) {
        EXPECT_EQ(event.track, track);
        // Neither clip has its start set, so clip-relative time equals the host's frame.
        EXPECT_EQ(event.time, 3.0);
    }
    const QvTrackComponent& record = QvRegistry.get<QvTrackComponent>(track);
    EXPECT_EQ(record.index, 4);
    EXPECT_TRUE(record.muted && record.soloed && record.record);
    // The enum value 1 set above.
    EXPECT_EQ(record.loopMode, LoopMode::kRepeat);
    EXPECT_TRUE(record.monitor && record.kinematic) << "flags no compute writes keep their values";
    EXPECT_EQ(record.uiHeight, 35);

    EXPECT_EQ(computeOf(track, "color"), kIgnored);
    // An ignored property leaves the gathered list in place.
    EXPECT_EQ(QvRegistry.get<QvTrackEventList>(track).size(), 3u);
}

// Adds nothing to its base; the test needs an object whose address it can recognise.
class Drum final : public QvInstrumentBase {};

TEST_F(Timeline, AnInstrumentSplitsItsTracksEventsAndNamesItsObject) {
    const QvEntity instrument = Scene::create(kInstrument, "instrument");
    // Two parallel chains, each a clip on a track of the one instrument; the indices of the two
    // vectors match.
    std::vector<QvEntity> tracks, clips;
    for (const char* name : {"first", "second"}) {
        tracks.push_back(Scene::create(kSimulationTrack, name));
        clips.push_back(Scene::create(kSimulationClip, name));
        ASSERT_EQ(Scene::assign(tracks.back(), instrument), kSuccess);
        ASSERT_EQ(Scene::assign(clips.back(), tracks.back()), kSuccess);
        note(clips.back(), 0, 0);
    }
    // The first track's clip also holds a note that ends at frame 1.
    note(clips[0], 0, 1);
    Drum drum;
    auto& registry = QvGlobals->ctx().get<QvInstrumentRegistry>();
    // The registry keeps the pointer to a local object, so the entry has to be removed before the
    // test returns.
    ASSERT_EQ(registry.add("drum", &drum), kSuccess);

    QvTest::LogCapture log;
    // Returns a copy of the record, as the lambda's return type is deduced without a reference.
    // The results of successive pulls can then be compared after later ones have changed the live
    // record.
    const auto pull = [&](int frame) {
        host().setAbsoluteFrame(frame);
        // The instrument pulls its tracks, and they their clips, which the change of time made dirty.
        EXPECT_EQ(computeOf(instrument, "startState"), kSuccess);
        EXPECT_EQ(startState(instrument), 0);
        return QvRegistry.get<QvInstrumentEvents>(instrument);
    };
    const QvInstrumentEvents first = pull(1);
    EXPECT_EQ(first.instrument, nullptr) << "typeName is empty";
    // At frame 1 the three notes begin together, the one ending at 1 included, and an on counts as
    // a note event. Value changes go to the other list.
    EXPECT_EQ(first.noteEvents.size(), 3u);
    EXPECT_TRUE(first.valueEvents.empty());
    EXPECT_TRUE(log.warnings.str().empty()) << "an empty name warns of nothing";

    // A name nobody registered. The events are still split and stamped with it; just the object
    // stays null.
    ASSERT_EQ(host().setString(instrument, "typeName", "tabla", false), kSuccess);
    const QvInstrumentEvents second = pull(2);
    EXPECT_EQ(second.instrument, nullptr);
    EXPECT_EQ(log.warnings.str(), "Unrecognised instrument name: tabla\n");
    // The ending note's off, then both open-ended notes' value changes, the first track's first.
    ASSERT_EQ(second.noteEvents.size(), 1u);
    EXPECT_EQ(second.noteEvents[0].type, QvNoteEventType::kNoteOff);
    EXPECT_EQ(second.noteEvents[0].track, tracks[0]);
    ASSERT_EQ(second.valueEvents.size(), 2u);
    EXPECT_EQ(second.valueEvents[0].track, tracks[0]);
    EXPECT_EQ(second.valueEvents[1].track, tracks[1]);
    EXPECT_EQ(second.valueEvents[1].clip, clips[1]);
    for (const QvInstrumentEvent& event : second.valueEvents) {
        EXPECT_EQ(event.type, QvNoteEventType::kValueChange);
        EXPECT_EQ(event.instrument, instrument);
        EXPECT_EQ(event.instrumentName, "tabla");
        // The scene here is entity 0, which is not the null entity, and the substep and time step
        // are zero as well.
        EXPECT_EQ(event.scene, QvEntity{0});
        EXPECT_EQ(event.substep, 0);
        EXPECT_EQ(event.dt, 0.0);
        EXPECT_EQ(event.time, 2.0);
    }
    // The name is still unregistered and the host sets nothing in between, so this pull adds a
    // second copy of the warning.
    pull(3);
    EXPECT_EQ(log.warnings.str(), "Unrecognised instrument name: tabla\nUnrecognised instrument name: tabla\n")
        << "once per compute";

    ASSERT_EQ(host().setString(instrument, "typeName", "drum", false), kSuccess);
    const QvInstrumentEvents fourth = pull(4);
    EXPECT_EQ(fourth.instrument, &drum) << "a renamed instrument finds the registered object";
    EXPECT_EQ(fourth.instrumentName, "drum");
    // The off of frame 2 is not carried along: both lists are made anew by each pull, and at frame
    // 4 just the two open-ended notes still sound.
    EXPECT_TRUE(fourth.noteEvents.empty());
    EXPECT_EQ(fourth.valueEvents.size(), 2u);
    EXPECT_EQ(log.count("Unrecognised"), 0u) << "warnings go to the warning stream, not the log";
    // The length of two warnings, so the pull with the registered name added none.
    EXPECT_EQ(log.warnings.str().size(), 2 * std::string("Unrecognised instrument name: tabla\n").size());
    EXPECT_EQ(computeOf(instrument, "typeName"), kIgnored);
    // Takes the entry out while drum still exists; otherwise the registry, which outlives this
    // test, would hold a dangling pointer.
    registry.remove("drum");
}

TEST_F(Timeline, AnimationClipsAndTracksCopyTheirSettingsOnlyWhenEnabled) {
    const QvEntity clip = Scene::create(kAnimationClip, "clip");
    const QvEntity track = Scene::create(kAnimationTrack, "track");
    ASSERT_EQ(Scene::assign(clip, track), kSuccess);
    // The settings are changed first and the entities disabled afterwards, so there are new values
    // waiting that the first compute must leave alone.
    ASSERT_EQ(host().setColor(clip, "color", QvColor{1.0f, 0.0f, 0.0f, 1.0f}, false), kSuccess);
    ASSERT_EQ(host().setInteger(clip, "start", 7, false), kSuccess);
    ASSERT_EQ(host().setInteger(track, "index", 3, false), kSuccess);
    ASSERT_EQ(host().setBoolean(track, "mute", true, false), kSuccess);
    ASSERT_EQ(host().setEnum(track, "loopMode", 2, false), kSuccess);

    // The interface's switch, which these two kinds read through the host.
    ASSERT_EQ(host().setBoolean(clip, "enabled", false, false), kSuccess);
    ASSERT_EQ(host().setBoolean(track, "enabled", false, false), kSuccess);
    // A disabled entity still answers kSuccess, so the status does not tell whether anything was
    // copied; the start state does.
    EXPECT_EQ(computeOf(clip, "startState"), kSuccess);
    EXPECT_EQ(startState(clip), -1) << "a disabled clip keeps its start state";
    EXPECT_EQ(QvRegistry.get<QvColorComponent>(clip).value, (QvColor{0.5f, 0.5f, 0.5f, 1.0f}));
    EXPECT_EQ(computeOf(track, "startState"), kSuccess);
    EXPECT_EQ(startState(track), -1);
    EXPECT_EQ(QvRegistry.get<QvTrackComponent>(track).index, 0) << "a disabled track keeps its record";

    ASSERT_EQ(host().setBoolean(clip, "enabled", true, false), kSuccess);
    ASSERT_EQ(host().setBoolean(track, "enabled", true, false), kSuccess);
    // The settings made before the switch-off are picked up now, without being set again.
    EXPECT_EQ(computeOf(track, "startState"), kSuccess);
    EXPECT_EQ(startState(track), 0);
    const QvTrackComponent& record = QvRegistry.get<QvTrackComponent>(track);
    EXPECT_EQ(record.index, 3);
    EXPECT_TRUE(record.muted);
    // The enum value 2 set above.
    EXPECT_EQ(record.loopMode, LoopMode::kPingPong);
    EXPECT_EQ(computeOf(clip, "startState"), kSuccess);
    EXPECT_EQ(startState(clip), 0);
    EXPECT_EQ(QvRegistry.get<QvColorComponent>(clip).value, (QvColor{1.0f, 0.0f, 0.0f, 1.0f}));
    // The property is 7 by now, while the record stays at 0. A simulation clip does copy its
    // timing into this record, so code that handles both kinds cannot rely on it for an animation
    // clip.
    EXPECT_EQ(QvRegistry.get<QvClipComponent>(clip).start, 0) << "the animation side reads its timing as properties";

    EXPECT_EQ(computeOf(clip, "color"), kIgnored);
    EXPECT_EQ(computeOf(track, "color"), kIgnored);
}

TEST_F(Timeline, ModulesAndGlobalTimeAnswerOnlyForWhatTheyCompute) {
    for (const QvArchetype kind : {kGravityStiffness, kGravityRestore, kGravityBlend, kGravityPin, kGravityMask,
                                   kGravityForce, kGravityAttach, kGravityOverride}) {
        // The kind's number labels the row, since this list carries no names. The cast is to 64
        // bits because at least one kind needs them.
        SCOPED_TRACE(std::uint64_t(kind));
        const QvEntity module = Scene::create(kind, "module");
        // Starts at -1 so that the 0 after the compute can only have come from it.
        EXPECT_EQ(startState(module), -1);
        EXPECT_EQ(computeOf(module, "startState"), kSuccess);
        EXPECT_EQ(startState(module), 0);
        // A module has the property "enabled", yet its compute does not answer for it: the value
        // is stored, not computed.
        EXPECT_EQ(computeOf(module, "enabled"), kIgnored);
    }
    EXPECT_EQ(computeOf(Scene::create(kGravityPin, "pin"), "stiffness"), kIgnored);
    // This is 2 to the power of 32. Held in a 32-bit integer the kind would become 0, so code that
    // stores or passes kinds needs the full width.
    EXPECT_EQ(std::uint64_t(kGravityAttach), 0x100000000u);

    const QvEntity clock = Scene::create(kGlobalTime, "clock");
    EXPECT_EQ(computeOf(clock, "startState"), kSuccess);
    // Unlike the modules, global time reports success and leaves its start state at -1, so a
    // caller must not wait for a 0 here.
    EXPECT_EQ(startState(clock), -1);
}

} // namespace
