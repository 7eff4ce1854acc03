// quorvelc.instrument end to end: a Python instrument registered under the name an instrument entity plays plays a
// note as the host steps the solver (its note-on at the clip's time, its value changes at each substep's time), a
// raising hook is printed with its traceback while the step goes on, and the registration errors.
#include <quorvel/quorvel.h>

#include "scene/frames.h"

#include "qvtest/clock_host.h"
#include "qvtest/core.h"

#include <gtest/gtest.h>

#include <string>

namespace {

QV_TEST_START_CORE(&QvTest::clockHost());

QvTest::ClockHost& host() {
    return QvTest::clockHost();
}

std::string eval(const std::string& expression) {
    return QvEvalPython("", expression);
}

const char* const kJournalScript = R"(
import quorvelc as qv
from quorvelc import instrument as I

class Journal(I.Instrument):
    def __init__(self):
        super().__init__()
        self.calls = []
    def noteOn(self, event):
        self.calls.append(("on", event.time, event.substep))
        return qv.kSuccess
    def valueChange(self, event):
        self.calls.append(("value", event.time, event.substep))
        return qv.kSuccess
    def noteOff(self, event):
        raise RuntimeError("noteOff fails on purpose")

def raised(call):
    try:
        call()
    except (KeyError, RuntimeError, TypeError) as error:
        return type(error).__name__ + ": " + str(error.args[0] if error.args else "")
    return "nothing"

journal = Journal()
I.register("journal", journal)
del journal
)";

class PythonInstrument : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(QvExecutePythonScript(kJournalScript, "instrument_setup.py"), kSuccess);
        host().setPlaybackRate(24);
        host().setPlaybackRange(0, 300, 0, 300);
        solver = QvSceneCreate(kSolver, "solver", QvNull);
        const QvEntity instrument = QvSceneCreate(kInstrument, "instrument", QvNull);
        const QvEntity track = QvSceneCreate(kSimulationTrack, "track", QvNull);
        const QvEntity clip = QvSceneCreate(kSimulationClip, "clip", QvNull);
        const QvEntity note = QvSceneCreate(kNote, "note", QvNull);
        QvSceneAssign(instrument, solver);
        QvSceneAssign(track, instrument);
        QvSceneAssign(clip, track);
        QvSceneAssign(note, clip);
        host().setInteger(solver, "substeps", 2, false);
        host().setInteger(clip, "start", 100, false);
        host().setInteger(clip, "end", 200, false);
        host().setInteger(note, "start", 0, false);
        host().setInteger(note, "end", 3, false);
        host().setString(instrument, "typeName", "journal", false);
        pull(0);
    }
    void TearDown() override {
        QvExecutePython(
            "from quorvelc import instrument as I\nif I.find('journal') is not None: I.unregister('journal')");
        QvSceneClear();
        host().setAbsoluteFrame(0);
    }
    void pull(int frame) const {
        host().setAbsoluteFrame(frame);
        ASSERT_EQ(QvCompute(solver, "startState"), kSuccess) << frame;
    }

    QvEntity solver{QvNull};
};

TEST_F(PythonInstrument, PlaysANoteWithItsSubstepTimesAndOutlivesARaisingHook) {
    pull(100);
    pull(101);
    EXPECT_EQ(eval("I.find('journal').calls"), "[('on', 0.0, 0), ('value', 0.5, 1), ('value', 1.0, 2)]");
    // The raising noteOff at frame 104 is printed; the frame is stepped all the same.
    pull(102);
    pull(103);
    pull(104);
    EXPECT_EQ(eval("I.find('journal').calls[-1]"), "('value', 3.0, 2)");
    EXPECT_EQ(Quorvel::Scene::getSimulationFrame(solver), 104);
}

TEST_F(PythonInstrument, RegistrationErrorsAndListing) {
    EXPECT_EQ(eval("[type(i).__name__ for i in I.ls()]"), "['Journal']");
    EXPECT_EQ(eval("I.register('pinch', I.Instrument())"), "<Status.kSuccess: 0>");
    const struct {
        const char* call;
        const char* error;
    } cases[] = {
        {"I.register('pinch', I.Instrument())", "KeyError: pinch already registered"},
        {"I.unregister('ghost')", "KeyError: ghost not registered"},
        {"I.register('thing', object())", "RuntimeError"},
        {"I.register(3, I.Instrument())", "TypeError"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eval(std::string("raised(lambda: ") + c.call + ")").rfind(c.error, 0), 0u)
            << c.call << ": " << eval(std::string("raised(lambda: ") + c.call + ")");
    EXPECT_EQ(eval("I.find('ghost')"), "None");
    EXPECT_EQ(eval("[type(i).__name__ for i in I.ls()]"), "['Journal', 'Instrument']");
    EXPECT_EQ(eval("I.unregister('pinch')"), "<Status.kSuccess: 0>");
    EXPECT_EQ(eval("I.register('pinch', I.Instrument())"), "<Status.kSuccess: 0>");
    EXPECT_EQ(eval("I.unregister('pinch')"), "<Status.kSuccess: 0>");
}

} // namespace
