// Instrument events: the gathered note events always reach the instrument object, value changes only when the
// solver is not advancing, each delivered copy carries the solver, substep 0 and the solver's frame time; a start
// over sends every instrument object exactly one reset. The frame step's two entry points deliver them.
#include "post_processing_fixture.h"

#include "archetypes/solver/solver_archetype.h"
#include "archetypes/solver/solver_post_steps.h"
#include "physics/instruments/instrument_base.h"
#include "records/instrument_events.h"
#include "records/instrument_registry.h"
#include "scene/frames.h"
#include "scene/host/host.h"
#include "scene/modes.h"

#include "qvtest/core.h"
#include "qvtest/log_capture.h"
#include "qvtest/recording_instrument.h"

#include <vector>

namespace {

QV_TEST_START_CORE();

using namespace Quorvel;
using QvTest::PostProcessing;

using Recorder = QvTest::RecordingInstrument;

QvInstrumentEvent gathered(QvNoteEventType type, std::int32_t timestamp) {
    QvInstrumentEvent event;
    event.type = type;
    event.timestamp = timestamp;
    event.time = 12.5;
    event.scene = QvEntity{12345};
    event.substep = 3;
    event.dt = 99.0;
    event.instrumentName = "gathered";
    return event;
}

class Instruments : public PostProcessing {
protected:
    void SetUp() override {
        PostProcessing::SetUp();
        ASSERT_EQ(registry().add("recorder", &recorder), kSuccess);
    }
    void TearDown() override {
        registry().remove("recorder");
        PostProcessing::TearDown();
    }
    static QvInstrumentRegistry& registry() { return QvGlobals->ctx().get<QvInstrumentRegistry>(); }

    // An instrument member with gathered events, as its compute under the type name would leave them: one named
    // "recorder" reaches the recorder, any other name nothing.
    QvEntity instrument(const std::string& typeName) {
        const QvEntity entity = member(kInstrument, "instrument");
        EXPECT_EQ(Host::getInterface()->setString(entity, "typeName", typeName, false), kSuccess);
        QvInstrumentEvents events;
        events.instrument = registry().get(typeName);
        events.instrumentName = typeName;
        events.noteEvents = {gathered(QvNoteEventType::kNoteOn, 1), gathered(QvNoteEventType::kNoteOff, 2)};
        events.valueEvents = {gathered(QvNoteEventType::kValueChange, 3)};
        QvRegistry.emplace_or_replace<QvInstrumentEvents>(entity, events);
        return entity;
    }
    Recorder recorder;
};

TEST_F(Instruments, NoteEventsAlwaysValueChangesOnlyWhenNotAdvancing) {
    QvRegistry.get<QvTimeComponent>(solver).deltaTime = 0.25f;
    const QvEntity entity = instrument("recorder");
    const struct {
        const char* what;
        bool advancing;
        std::vector<std::int32_t> timestamps;
    } cases[] = {
        {"advancing: the note events", true, {1, 2}},
        {"not advancing: the note events, then the value changes", false, {1, 2, 3}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        recorder.received.clear();
        PostProcess::Instruments(solver, row.advancing);
        std::vector<std::int32_t> timestamps;
        for (const QvInstrumentEvent& event : recorder.received) {
            timestamps.push_back(event.timestamp);
            EXPECT_EQ(event.scene, solver);
            EXPECT_EQ(event.substep, 0);
            EXPECT_EQ(event.dt, 0.25);
            EXPECT_EQ(event.time, 12.5);
            EXPECT_EQ(event.instrumentName, "gathered");
        }
        EXPECT_EQ(timestamps, row.timestamps);
    }
    // The gathered lists stay as they were for the next evaluation.
    const auto& kept = QvRegistry.get<QvInstrumentEvents>(entity);
    EXPECT_EQ(kept.noteEvents.size(), 2u);
    EXPECT_EQ(kept.noteEvents.front().substep, 3);
    EXPECT_EQ(kept.valueEvents.size(), 1u);
}

TEST_F(Instruments, EachInstrumentObjectGetsOneResetAndOneWithoutAnObjectNothing) {
    const QvEntity played = instrument("recorder");
    instrument("nobody");
    QvRegistry.get<QvInstrumentEvents>(played).noteEvents.clear();
    QvRegistry.get<QvInstrumentEvents>(played).valueEvents.clear();

    QvTest::LogCapture log;
    PostProcess::Instruments(solver, false);
    EXPECT_TRUE(recorder.received.empty());
    PostProcess::InstrumentsReset(solver);
    ASSERT_EQ(recorder.received.size(), 1u);
    const QvInstrumentEvent& reset = recorder.received.front();
    EXPECT_EQ(reset.type, QvNoteEventType::kInstrumentReset);
    EXPECT_EQ(reset.timestamp, 0);
    EXPECT_EQ(reset.time, 0.0);
    EXPECT_EQ(reset.clip, QvEntity{0});
    EXPECT_EQ(reset.note, QvEntity{0});
    EXPECT_EQ(reset.track, QvEntity{0});
    EXPECT_EQ(reset.scene, solver);
    EXPECT_EQ(reset.substep, 0);
    EXPECT_EQ(reset.dt, 0.0);
    EXPECT_EQ(reset.instrument, played);
    EXPECT_EQ(reset.instrumentName, "recorder");
    EXPECT_EQ(log.count("Emitting kInstrumentReset to "), 1u);
    EXPECT_TRUE(log.logged("Emitting kInstrumentReset to recorder"));
}

TEST_F(Instruments, TheFrameStepsEntryPointsDeliverWhatEachStateNeeds) {
    instrument("recorder");
    const QvMode mode = Scene::getMode();
    const auto timestamps = [this] {
        std::vector<std::int32_t> seen;
        for (const QvInstrumentEvent& event : recorder.received)
            seen.push_back(event.timestamp);
        recorder.received.clear();
        return seen;
    };
    // A start state shown at the frame last computed does not start the instruments over.
    auto& time = QvRegistry.get<QvTimeComponent>(solver);
    time.previousFrame = Scene::getSampleFrame(solver);
    postProcessStartState(solver);
    EXPECT_TRUE(timestamps().empty());
    time.previousFrame = Scene::getSampleFrame(solver) + 1;
    postProcessStartState(solver);
    EXPECT_EQ(timestamps(), (std::vector<std::int32_t>{0}));

    postProcessFrame(solver, true);
    EXPECT_EQ(timestamps(), (std::vector<std::int32_t>{1, 2}));
    postProcessFrame(solver, false);
    EXPECT_EQ(timestamps(), (std::vector<std::int32_t>{1, 2, 3}));

    // A disabled solver steps nothing: only in animate mode do its instruments hear everything.
    QvRegistry.get<QvSolverComponent>(solver).enabled = false;
    ASSERT_EQ(Scene::setMode(kAnimateMode), kSuccess);
    postProcessFrame(solver, true);
    EXPECT_EQ(timestamps(), (std::vector<std::int32_t>{1, 2, 3}));
    ASSERT_EQ(Scene::setMode(kPlaybackMode), kSuccess);
    postProcessFrame(solver, false);
    EXPECT_TRUE(timestamps().empty());
    Scene::setMode(mode);
}

} // namespace
