// The physics substeps hand the value changes each instrument member gathered for the frame to its instrument
// object: once per substep, in order, with the solver, the substep (from 1), the substep's length and the time i / n
// of the way from the frame before; members without an object get nothing, disabled members get theirs too, note
// events are left to the frame's evaluation, and the gathered events stay as they were.
#include "foundation/registry/globals.h"
#include "physics/bullet/bullet_system.h"
#include "physics/instruments/instrument_base.h"
#include "records/instrument_events.h"
#include "records/instrument_registry.h"
#include "records/packed_buffer.h"
#include "records/solver.h"
#include "samples/packing.h"
#include "scene/components/base.h"
#include "scene/connections.h"
#include "scene/creation.h"
#include "scene/destruction.h"

#include "qvtest/core.h"
#include "qvtest/recording_instrument.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace Quorvel;

namespace {

// Checks what simulating a frame delivers to instrument objects. The fixture builds a solver with
// four substeps, and its helper adds instrument members that already carry hand-made note and
// value events, so no evaluation has to gather them. The test then simulates two frames and
// compares what each recorder received with a copy of the events taken beforehand. Recorders must
// be registered before the simulation and emptied between frames, since their lists grow with each
// event handed over.
QV_TEST_START_CORE();

using Recorder = QvTest::RecordingInstrument;

// The four entity ids differ and are never looked up here, so a field that is lost or swapped on
// the way shows in the comparison. Scene, substep and dt keep their defaults, because the dispatch
// is what fills them in.
QvInstrumentEvent gathered(const std::string& name, QvNoteEventType type, std::int32_t timestamp, double time) {
    QvInstrumentEvent event;
    event.type = type;
    event.timestamp = timestamp;
    event.time = time;
    event.clip = QvEntity{7};
    event.note = QvEntity{8};
    event.track = QvEntity{9};
    event.instrument = QvEntity{10};
    event.instrumentName = name;
    return event;
}

// Times and dt are compared exactly, without a tolerance: the values used here, such as 0.0625 and
// 9.25, have exact binary forms.
bool same(const QvInstrumentEvent& a, const QvInstrumentEvent& b) {
    return a.type == b.type && a.timestamp == b.timestamp && a.time == b.time && a.clip == b.clip && a.note == b.note &&
           a.track == b.track && a.scene == b.scene && a.substep == b.substep && a.dt == b.dt &&
           a.instrument == b.instrument && a.instrumentName == b.instrumentName;
}

class InstrumentDispatch : public ::testing::Test {
protected:
    void SetUp() override {
        solver = Scene::create(kSolver, "solver");
        auto& settings = QvRegistry.get<QvSolverComponent>(solver);
        settings.timeMethod = 0;
        // Four substeps of a 0.25 s frame last 0.0625 s each, the dt the test expects.
        settings.substeps = 4;
        QvRegistry.get<QvTimeComponent>(solver).deltaTime = 0.25f;
        QvRegistry.get<QvAnimationBufferComponent>(solver).assign(0, Packing::pack(QvAnimationSample{}, nullptr),
                                                                  QvSampleState::kActive);
        BulletSystem::rebuild(solver, {});
    }
    // Takes out just the names that were added, so a later test in the same process can register
    // them again.
    void TearDown() override {
        for (const std::string& name : registered)
            registry().remove(name);
        Scene::clear();
    }

    static QvInstrumentRegistry& registry() { return QvGlobals->ctx().get<QvInstrumentRegistry>(); }

    // An instrument member whose "typeName" is the name, with the object registered under it unless null.
    QvEntity instrument(const std::string& name, QvInstrumentBase* object, bool enabled) {
        const QvEntity entity = Scene::create(kInstrument, name);
        EXPECT_EQ(Scene::assign(entity, solver), kSuccess);
        if (object != nullptr) {
            // EXPECT rather than ASSERT, because ASSERT returns without a value and this helper
            // returns an entity.
            EXPECT_EQ(registry().add(name, object), kSuccess);
            registered.push_back(name);
        }
        QvInstrumentEvents events;
        events.instrument = object;
        events.instrumentName = name;
        // The note event is a decoy: if substeps passed it on, a recorder would hold twelve events
        // instead of eight.
        events.noteEvents = {gathered(name, QvNoteEventType::kNoteOn, 1, 10.0)};
        events.valueEvents = {gathered(name, QvNoteEventType::kValueChange, 2, 10.0),
                              gathered(name, QvNoteEventType::kValueChange, 3, 12.0)};
        QvRegistry.emplace_or_replace<QvInstrumentEvents>(entity, events);
        QvRegistry.get<QvUIEnabledComponent>(entity).value = enabled;
        return entity;
    }

    QvEntity solver{QvNull};
    std::vector<std::string> registered;
};

TEST_F(InstrumentDispatch, EachSubstepHandsEveryValueChangeToItsInstrumentOnce) {
    Recorder enabled, disabled;
    const QvEntity first = instrument("first", &enabled, true);
    instrument("second", &disabled, false);
    instrument("silent", nullptr, true);
    // A copy, not a reference, so that changes the simulation made to the component would show
    // against it.
    const QvInstrumentEvents before = QvRegistry.get<QvInstrumentEvents>(first);

    // The second frame shows that the first neither used up the gathered events nor shifted their
    // times.
    for (int frame = 1; frame <= 2; ++frame) {
        SCOPED_TRACE(frame);
        enabled.received.clear();
        disabled.received.clear();
        BulletSystem::simulate(solver, frame);
        for (const auto& [recorder, name] : {std::pair{&enabled, "first"}, std::pair{&disabled, "second"}}) {
            ASSERT_EQ(recorder->received.size(), 8u) << "two value changes in each of four substeps";
            for (std::size_t k = 0; k < recorder->received.size(); ++k) {
                const QvInstrumentEvent& event = recorder->received[k];
                // Events arrive in pairs per substep: k = 5 is substep 3 and the second value
                // change, expected at 12 - 1 + 0.75 = 11.75.
                const int substep = int(k / 2) + 1;
                const QvInstrumentEvent& original = before.valueEvents[k % 2];
                EXPECT_EQ(event.substep, substep);
                EXPECT_EQ(event.scene, solver);
                EXPECT_EQ(event.dt, 0.0625);
                EXPECT_EQ(event.time, original.time - 1.0 + 0.25 * substep);
                QvInstrumentEvent expected = original;
                expected.scene = solver;
                expected.substep = substep;
                expected.dt = 0.0625;
                // The time was checked above, so it is taken over here and a mismatch points to
                // another field.
                expected.time = event.time;
                // The originals come from "first"; the events of "second" differ from them in the
                // name alone.
                expected.instrumentName = name;
                EXPECT_TRUE(same(event, expected)) << "every other field as gathered, event " << k;
            }
        }
        // The last substep carries the event's own frame time.
        EXPECT_EQ(enabled.received[6].time, 10.0);
        EXPECT_EQ(enabled.received[7].time, 12.0);
        const QvInstrumentEvents& after = QvRegistry.get<QvInstrumentEvents>(first);
        // The sizes are asserted first, since the lines below index into both lists.
        ASSERT_EQ(after.valueEvents.size(), 2u);
        ASSERT_EQ(after.noteEvents.size(), 1u);
        EXPECT_TRUE(same(after.valueEvents[0], before.valueEvents[0]));
        EXPECT_TRUE(same(after.valueEvents[1], before.valueEvents[1]));
        EXPECT_TRUE(same(after.noteEvents[0], before.noteEvents[0]));
    }
}

} // namespace
