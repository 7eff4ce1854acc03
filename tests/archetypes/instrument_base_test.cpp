// Instrument objects and their registry: dispatch routes each event type to its handler with the handler's status,
// gives a note one noteSetup before its first note-on, and ignores unknown types; the registry lists by name, does
// not own what it holds, and refuses a duplicate name, an unknown removal and a null object with a warning while
// the process goes on.
#include "foundation/registry/globals.h"
#include "physics/instruments/instrument_base.h"
#include "records/instrument_registry.h"
#include "scene/creation.h"
#include "scene/destruction.h"
#include "scene/entity_state.h"

#include "qvtest/core.h"
#include "qvtest/log_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks dispatch through subclasses that note down each call, and the registry through adds,
// look-ups and removals. The fixture gives every dispatch test one live note and clears the scene
// afterwards, so a mark left on a note by one test cannot reach the next. The refusal test works
// on a registry and objects of its own, while the last test looks up the instance in the global
// context and needs that one to be still empty.
QV_TEST_START_CORE();

using namespace Quorvel;

// Says which handler ran; only noteOn answers kSuccess, as a subclass that overrides just that one would.
class Listener final : public QvInstrumentBase {
public:
    // The mark is read inside the handler, so "setup 0" in the log proves that dispatch calls this
    // before it marks the note. The kFailure differs from what noteOn answers: a dispatch that
    // stopped at the setup's status, or returned it, would fail the first row of the table.
    QvStatus noteSetup(QvInstrumentEvent event) const override {
        calls.push_back("setup " + std::to_string(Scene::isInitialised(event.note)));
        return kFailure;
    }
    QvStatus noteOn(QvInstrumentEvent) const override {
        calls.push_back("on");
        return kSuccess;
    }
    mutable std::vector<std::string> calls;
};

// The cast takes any number, which lets the table send types with no handler, such as 7 and -1.
// Fields not set here keep the event's defaults.
QvInstrumentEvent of(std::int32_t type, QvEntity note) {
    QvInstrumentEvent event;
    event.type = static_cast<QvNoteEventType>(type);
    event.note = note;
    return event;
}

class Instrument : public ::testing::Test {
protected:
    void SetUp() override { note = Scene::create(kNote, "note"); }
    void TearDown() override { Scene::clear(); }
    QvEntity note{QvNull};
};

TEST_F(Instrument, DispatchRoutesByTypeAndSetsANoteUpOnce) {
    Listener listener;
    // The rows share one note and depend on their order: the first note-on finds it unmarked and
    // runs the setup, the second finds the mark and goes straight to noteOn.
    const struct {
        std::int32_t type;
        QvStatus status;
        std::vector<std::string> calls;
    } cases[] = {
        {1, kSuccess, {"setup 0", "on"}}, // the mark is set after noteSetup, whatever it answered
        {1, kSuccess, {"on"}},
        {0, kIgnored, {}},
        {2, kIgnored, {}},
        {3, kIgnored, {}},
        {7, kIgnored, {}},
        {-1, kIgnored, {}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.type);
        // The listener outlives the row. Without this, the second row would compare "setup 0",
        // "on", "on" with a single "on".
        listener.calls.clear();
        EXPECT_EQ(listener.dispatch(of(row.type, note)), row.status);
        EXPECT_EQ(listener.calls, row.calls);
    }
    EXPECT_TRUE(Scene::isInitialised(note));

    // The base alone answers kIgnored everywhere and still marks a new note.
    const QvEntity fresh = Scene::create(kNote, "fresh");
    const QvInstrumentBase base;
    for (std::int32_t type = 0; type <= 3; ++type)
        EXPECT_EQ(base.dispatch(of(type, fresh)), kIgnored) << type;
    EXPECT_TRUE(Scene::isInitialised(fresh));
    EXPECT_EQ(base.draw(nullptr), kIgnored);
    EXPECT_EQ(base.noteTeardown(of(1, fresh)), kIgnored);
    EXPECT_EQ(base.name, "");
    EXPECT_EQ(base.icon, -1);
}

TEST_F(Instrument, EachHandlerGetsTheEventAsDispatched) {
    // All three handlers answer kFailure through keep. The base answers kIgnored, so a type that
    // never reached its override would show up in the status alone.
    class Copier final : public QvInstrumentBase {
    public:
        QvStatus noteOff(QvInstrumentEvent event) const override { return keep(event); }
        QvStatus valueChange(QvInstrumentEvent event) const override { return keep(event); }
        QvStatus reset(QvInstrumentEvent event) const override { return keep(event); }
        QvStatus keep(QvInstrumentEvent event) const {
            seen.push_back(event);
            return kFailure;
        }
        mutable std::vector<QvInstrumentEvent> seen;
    } copier;
    for (std::int32_t type : {0, 2, 3}) {
        QvInstrumentEvent event = of(type, note);
        event.time = 4.5;
        event.substep = 2;
        event.instrumentName = "a name long enough to live on the heap";
        EXPECT_EQ(copier.dispatch(event), kFailure) << "the handler's own status";
        // Calling back() on an empty vector is undefined, so the test has to stop here if no
        // handler ran.
        ASSERT_FALSE(copier.seen.empty());
        EXPECT_EQ(copier.seen.back().type, event.type);
        EXPECT_EQ(copier.seen.back().time, 4.5);
        EXPECT_EQ(copier.seen.back().substep, 2);
        EXPECT_EQ(copier.seen.back().instrumentName, event.instrumentName);
    }
    EXPECT_FALSE(Scene::isInitialised(note)) << "only a note-on marks the note";
}

TEST(InstrumentRegistry, ListsByNameAndRefusesWhatItCannotDo) {
    QvInstrumentRegistry registry;
    QvInstrumentBase pin, attach, force;
    QvTest::LogCapture log;
    EXPECT_EQ(registry.add("pin", &pin), kSuccess);
    EXPECT_EQ(registry.add("attach", &attach), kSuccess);
    EXPECT_EQ(registry.add("force", &force), kSuccess);
    // The adds came as pin, attach, force; the list comes back sorted by name, not by insertion.
    EXPECT_EQ(registry.ls(), (std::vector<QvInstrumentBase*>{&attach, &force, &pin}));
    EXPECT_EQ(registry.get("force"), &force);
    EXPECT_EQ(registry.receiver("force"), static_cast<const QvInstrumentReceiver*>(&force));
    EXPECT_EQ(registry.get(""), nullptr);
    EXPECT_EQ(registry.receiver("Force"), nullptr) << "names compare byte-wise";
    EXPECT_TRUE(log.lines.str().empty());

    // The three calls run in row order while this array is being filled, so all the warnings are
    // in the log before the loop starts. The duplicate passes &force under the name "pin", which
    // lets the later look-up of "pin" tell a refusal from an overwrite.
    const struct {
        const char* what;
        QvStatus status;
        const char* warning;
    } refusals[] = {
        {"a duplicate name", registry.add("pin", &force), "Instrument pin is already registered"},
        {"an unknown name", registry.remove("drum"), "Instrument drum is not registered"},
        {"a null object", registry.add("drum", nullptr), "Instrument drum is null and was not registered"},
    };
    for (const auto& row : refusals) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.status, kFailure);
        EXPECT_TRUE(log.logged(row.warning)) << log.lines.str();
    }
    EXPECT_EQ(registry.get("pin"), &pin) << "the first registration stands";
    EXPECT_EQ(registry.get("drum"), nullptr);

    EXPECT_EQ(registry.remove("pin"), kSuccess);
    EXPECT_EQ(registry.get("pin"), nullptr);
    EXPECT_EQ(pin.dispatch({}), kIgnored) << "removal leaves the object alive";
    EXPECT_EQ(registry.add("pin", &pin), kSuccess) << "a removed name can be registered again";
}

TEST(InstrumentRegistry, StartUpMakesTheOneRegistryEmpty) {
    const auto* registry = QvGlobals->ctx().find<QvInstrumentRegistry>();
    ASSERT_NE(registry, nullptr);
    EXPECT_TRUE(registry->ls().empty());
}

} // namespace
