// The note road end to end, as a host drives it (moves its time, then pulls the solver): a note on a simulation
// clip reaches the C++ instrument object registered under the instrument entity's "typeName" through its track and
// instrument entity; note-ons and note-offs in the solver's post-processing at substep 0 with the solver's time
// step, value changes in every physics substep at the substep's time and length (to a disabled instrument too, which
// hears nothing else), one noteSetup per note; an unknown
// name warns once per compute and the empty name never; an object unregistered (and freed) between the
// instrument's compute and the solver's step is never reached.
#include "foundation/registry/globals.h"
#include "physics/instruments/instrument_base.h"
#include "records/instrument_registry.h"
#include "records/packed_buffer.h"
#include "records/solver.h"
#include "scene/compute.h"
#include "scene/connections.h"
#include "scene/creation.h"
#include "scene/current_scene.h"
#include "scene/destruction.h"
#include "scene/entity_state.h"

#include "qvtest/clock_host.h"
#include "qvtest/core.h"
#include "qvtest/log_capture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Quorvel;

QvTest::ClockHost& host() {
    return QvTest::clockHost();
}

QV_TEST_START_CORE(&host());

// Every handler call with its event, as "setup", "on", "off", "value" or "reset".
class Journal final : public QvInstrumentBase {
public:
    struct Call {
        std::string what;
        QvInstrumentEvent event;
    };
    QvStatus noteSetup(QvInstrumentEvent event) const override { return note("setup", event); }
    QvStatus noteOn(QvInstrumentEvent event) const override { return note("on", event); }
    QvStatus noteOff(QvInstrumentEvent event) const override { return note("off", event); }
    QvStatus valueChange(QvInstrumentEvent event) const override { return note("value", event); }
    QvStatus reset(QvInstrumentEvent event) const override { return note("reset", event); }
    std::vector<std::string> whats(const std::string& except = "reset") const {
        std::vector<std::string> found;
        for (const Call& call : calls)
            if (call.what != except)
                found.push_back(call.what);
        return found;
    }
    mutable std::vector<Call> calls;

private:
    QvStatus note(const char* what, const QvInstrumentEvent& event) const {
        calls.push_back({what, event});
        return kSuccess;
    }
};

class NoteRoad : public ::testing::Test {
protected:
    void SetUp() override {
        host().setPlaybackRate(24);
        host().setPlaybackRange(0, 300, 0, 300);
        solver = Scene::create(kSolver, "solver");
        instrument = Scene::create(kInstrument, "instrument");
        track = Scene::create(kSimulationTrack, "track");
        clip = Scene::create(kSimulationClip, "clip");
        note = Scene::create(kNote, "note");
        ASSERT_EQ(Scene::assign(instrument, solver), kSuccess);
        ASSERT_EQ(Scene::assign(track, instrument), kSuccess);
        ASSERT_EQ(Scene::assign(clip, track), kSuccess);
        ASSERT_EQ(Scene::assign(note, clip), kSuccess);
        ASSERT_EQ(host().setInteger(solver, "substeps", 4, false), kSuccess);
        ASSERT_EQ(host().setInteger(clip, "start", 100, false), kSuccess);
        ASSERT_EQ(host().setInteger(clip, "end", 200, false), kSuccess);
        ASSERT_EQ(host().setInteger(note, "start", 0, false), kSuccess);
        ASSERT_EQ(host().setInteger(note, "end", 10, false), kSuccess);
        ASSERT_EQ(host().setString(instrument, "typeName", "journal", false), kSuccess);
        ASSERT_EQ(registry().add("journal", journal.get()), kSuccess);
        Scene::setCurrentScene(solver);
        // The start state, where the solver begins.
        pull(0);
    }
    void TearDown() override {
        if (registry().get("journal") != nullptr)
            registry().remove("journal");
        Scene::clear();
        host().setAbsoluteFrame(0);
    }
    static QvInstrumentRegistry& registry() { return QvGlobals->ctx().get<QvInstrumentRegistry>(); }
    void pull(int frame) const {
        host().setAbsoluteFrame(frame);
        ASSERT_EQ(Scene::compute(solver, "startState"), kSuccess) << frame;
    }
    double frameStep() const { return QvRegistry.get<QvTimeComponent>(solver).deltaTime; }

    std::unique_ptr<Journal> journal = std::make_unique<Journal>();
    QvEntity solver{QvNull}, instrument{QvNull}, track{QvNull}, clip{QvNull}, note{QvNull};
};

TEST_F(NoteRoad, ANotePlaysFromItsNoteOnToItsNoteOffWithValueChangesInEverySubstep) {
    journal->calls.clear();
    pull(100);
    ASSERT_EQ(journal->whats(), (std::vector<std::string>{"setup", "on"}));
    const double dt = frameStep();
    ASSERT_GT(dt, 0.0);
    for (const Journal::Call& call : journal->calls) {
        EXPECT_EQ(call.event.type, QvNoteEventType::kNoteOn);
        EXPECT_EQ(call.event.time, 0.0);
        EXPECT_EQ(call.event.substep, 0);
        EXPECT_EQ(call.event.dt, dt);
        EXPECT_EQ(call.event.scene, solver);
        EXPECT_EQ(call.event.clip, clip);
        EXPECT_EQ(call.event.note, note);
        EXPECT_EQ(call.event.track, track);
        EXPECT_EQ(call.event.instrument, instrument);
        EXPECT_EQ(call.event.instrumentName, "journal");
    }

    // A stepped frame: its value change arrives in each of the four substeps, the last at the frame itself.
    for (const int frame : {105, 110}) {
        SCOPED_TRACE(frame);
        journal->calls.clear();
        pull(frame);
        ASSERT_EQ(journal->whats(), (std::vector<std::string>(4, "value")));
        const double t = frame - 100;
        const double times[] = {t - 0.75, t - 0.5, t - 0.25, t};
        for (int i = 0; i < 4; ++i) {
            const QvInstrumentEvent& event = journal->calls[i].event;
            EXPECT_EQ(event.substep, i + 1);
            EXPECT_EQ(event.time, times[i]);
            EXPECT_DOUBLE_EQ(event.dt, dt / 4);
            EXPECT_EQ(event.scene, solver);
            EXPECT_EQ(event.note, note);
        }
    }

    journal->calls.clear();
    pull(111);
    ASSERT_EQ(journal->whats(), (std::vector<std::string>{"off"}));
    EXPECT_EQ(journal->calls[0].event.time, 11.0);
    EXPECT_EQ(journal->calls[0].event.substep, 0);
    EXPECT_EQ(journal->calls[0].event.dt, dt);

    // Playing the note again, from an earlier frame: it was set up once, so only its note-on comes.
    journal->calls.clear();
    pull(112);
    EXPECT_TRUE(journal->whats().empty());
    ASSERT_EQ(host().setInteger(note, "end", 20, false), kSuccess);
    pull(113);
    EXPECT_EQ(journal->whats(), (std::vector<std::string>{"on"}));
}

TEST_F(NoteRoad, ADisabledInstrumentGetsOnlyItsValueChanges) {
    ASSERT_EQ(Scene::setEnabled(instrument, false), kSuccess);
    journal->calls.clear();
    pull(100);
    pull(105);
    pull(111);
    EXPECT_EQ(journal->whats(), (std::vector<std::string>(4, "value"))) << "no note-on, no note-off";
}

TEST_F(NoteRoad, AnUnknownNameWarnsOncePerComputeAndTheEmptyNameNever) {
    const struct {
        const char* name;
        std::size_t warnings;
    } cases[] = {{"nobody", 1}, {"", 0}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(host().setString(instrument, "typeName", row.name, false), kSuccess);
        QvTest::LogCapture log;
        journal->calls.clear();
        pull(100);
        pull(105);
        EXPECT_EQ(log.warnings.str(), row.warnings == 0 ? std::string()
                                                        : "Unrecognised instrument name: nobody\n"
                                                          "Unrecognised instrument name: nobody\n");
        EXPECT_TRUE(journal->calls.empty());
        pull(0);
    }
}

TEST_F(NoteRoad, AnObjectUnregisteredBetweenTheComputeAndTheStepIsNeverReached) {
    pull(100);
    host().setAbsoluteFrame(105);
    // The instrument computes now, finding the journal; the solver's pull below finds it clean.
    ASSERT_EQ(host().getInteger(instrument, "startState"), 0);
    ASSERT_EQ(registry().get("journal"), journal.get());
    ASSERT_EQ(registry().remove("journal"), kSuccess);
    journal.reset();
    ASSERT_EQ(Scene::compute(solver, "startState"), kSuccess);

    // Registered again, a new object gets what follows; the freed one never did (the sanitizer build says so).
    journal = std::make_unique<Journal>();
    ASSERT_EQ(registry().add("journal", journal.get()), kSuccess);
    pull(111);
    EXPECT_EQ(journal->whats(), (std::vector<std::string>{"off"}));
}

TEST_F(NoteRoad, AHandlerThatUnregistersItsObjectHearsNoMoreOfTheFrame) {
    class Leaver final : public QvInstrumentBase {
    public:
        QvStatus valueChange(QvInstrumentEvent event) const override {
            substeps.push_back(event.substep);
            QvGlobals->ctx().get<QvInstrumentRegistry>().remove("journal");
            return kSuccess;
        }
        mutable std::vector<std::int32_t> substeps;
    };
    pull(100);
    ASSERT_EQ(registry().remove("journal"), kSuccess);
    Leaver leaver;
    ASSERT_EQ(registry().add("journal", &leaver), kSuccess);
    pull(105);
    EXPECT_EQ(leaver.substeps, (std::vector<std::int32_t>{1}));
    EXPECT_EQ(registry().get("journal"), nullptr);
}

} // namespace

namespace {

// Scrubbing back to the start frame after playing rebuilds the start state: the instruments start over and the
// output recorded past the start is no longer shown; pulling the start frame again repeats neither.
TEST_F(NoteRoad, ReturningToTheStartFrameResetsTheInstrumentsAndRetiresTheOutput) {
    pull(100);
    pull(105);
    const auto& output = QvRegistry.get<QvOutputBufferComponent>(solver);
    ASSERT_GT(output.size(), 105u);
    ASSERT_NE(output.state(105), QvSampleState::kInactive);
    journal->calls.clear();
    pull(0);
    EXPECT_EQ(journal->whats("value"), (std::vector<std::string>{"reset"}));
    for (std::uint64_t frame = 1; frame < output.size(); ++frame)
        ASSERT_EQ(output.state(frame), QvSampleState::kInactive) << frame;
    journal->calls.clear();
    pull(0);
    EXPECT_TRUE(journal->whats("value").empty());
}

} // namespace
