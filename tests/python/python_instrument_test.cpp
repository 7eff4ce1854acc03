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

// Frames drive everything here: the fixture registers a Python instrument, builds a solver with an
// instrument, track, clip and note chained below it, and computes the solver's start state after
// each move of the clock host. That computation steps the solver, which calls the Python hooks,
// and the hooks append to lists the tests read back as text. The host, the scene, the main module
// and the instrument registry outlast a single test, so the setup starts from frame 0 and the
// teardown clears what was added.
QV_TEST_START_CORE(&QvTest::clockHost());

QvTest::ClockHost& host() {
    return QvTest::clockHost();
}

std::string eval(const std::string& expression) {
    return QvEvalPython("", expression);
}

// The script deletes its own name for the journal after registering it, so from then on the object
// is reached through I.find. raised uses the first argument of the error rather than its text,
// because Python puts quotes around the message when a KeyError is turned into a string.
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
        // Each entity is assigned to the one above it: instrument to solver, track to instrument,
        // clip to track, note to clip. The solver finds the note only through this chain.
        QvSceneAssign(instrument, solver);
        QvSceneAssign(track, instrument);
        QvSceneAssign(clip, track);
        QvSceneAssign(note, clip);
        // Two substeps a frame put the value changes at halves: 0.5 and 1.0 within the first frame
        // after the note-on.
        host().setInteger(solver, "substeps", 2, false);
        host().setInteger(clip, "start", 100, false);
        host().setInteger(clip, "end", 200, false);
        // The note's frames count from the start of its clip, so 0 to 3 inside a clip starting at
        // 100 sounds from host frame 100, and its note-off falls on frame 104.
        host().setInteger(note, "start", 0, false);
        host().setInteger(note, "end", 3, false);
        host().setString(instrument, "typeName", "journal", false);
        pull(0);
    }
    void TearDown() override {
        // A test may have left no journal behind, and unregistering an unknown name raises
        // KeyError, so the name is looked up first.
        QvExecutePython(
            "from quorvelc import instrument as I\nif I.find('journal') is not None: I.unregister('journal')");
        QvSceneClear();
        host().setAbsoluteFrame(0);
    }
    // Moving the host does not step the solver by itself; asking for the start state makes it
    // catch up with the new frame. A failure is reported with its frame but returns only from this
    // helper.
    void pull(int frame) const {
        host().setAbsoluteFrame(frame);
        ASSERT_EQ(QvCompute(solver, "startState"), kSuccess) << frame;
    }

    QvEntity solver{QvNull};
};

TEST_F(PythonInstrument, PlaysANoteWithItsSubstepTimesAndOutlivesARaisingHook) {
    pull(100);
    pull(101);
    // The note-on belongs to frame 100 and carries substep 0. Frame 101 then adds one value change
    // for each substep, at 1/2 and 2/2 of a frame after the clip's start.
    EXPECT_EQ(eval("I.find('journal').calls"), "[('on', 0.0, 0), ('value', 0.5, 1), ('value', 1.0, 2)]");
    // The raising noteOff at frame 104 is printed; the frame is stepped all the same.
    pull(102);
    pull(103);
    pull(104);
    // The last value change is substep 2 of frame 103, or 3.0 after the clip's start. Frame 104
    // lies past the note's end and adds none.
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
    // Searching backwards from position 0 can match only at the beginning, so this is a prefix
    // test: a row that names just the error type accepts whatever message follows it.
    for (const auto& c : cases)
        EXPECT_EQ(eval(std::string("raised(lambda: ") + c.call + ")").rfind(c.error, 0), 0u)
            << c.call << ": " << eval(std::string("raised(lambda: ") + c.call + ")");
    EXPECT_EQ(eval("I.find('ghost')"), "None");
    // The refused calls left the registry as it was, with the entries in order of registration.
    EXPECT_EQ(eval("[type(i).__name__ for i in I.ls()]"), "['Journal', 'Instrument']");
    EXPECT_EQ(eval("I.unregister('pinch')"), "<Status.kSuccess: 0>");
    // Unregistering frees the name, so pinch can be taken again. It is then removed so that only
    // the journal remains for the teardown.
    EXPECT_EQ(eval("I.register('pinch', I.Instrument())"), "<Status.kSuccess: 0>");
    EXPECT_EQ(eval("I.unregister('pinch')"), "<Status.kSuccess: 0>");
}

// Instruments that turn on what plays them: each replaces the journal, and the frames go on, the solver intact, the
// object alive for as long as its own call runs.
TEST_F(PythonInstrument, HandlersThatUnregisterDestroyOrAreNoFunctionsLeaveTheStepWhole) {
    // A valueChange body runs once for each of the two substeps of frame 101, hence two equal
    // entries in seen. In the first case noteOn reads self.label after the registry has let go of
    // the instrument, so the object must still be alive during playback.
    const struct {
        const char* name;
        const char* body;
        const char* seen;
        // What the step prints for the handler, if anything.
        const char* printed;
    } cases[] = {
        {"noteSetup unregisters the instrument",
         "    def noteSetup(self, event):\n"
         "        seen.append(I.unregister('journal').name)\n"
         "        return qv.kSuccess\n"
         "    def noteOn(self, event):\n"
         "        seen.append(('on', self.label))\n"
         "        return qv.kSuccess\n",
         "['kSuccess', ('on', 'hostile')]", ""},
        {"valueChange destroys its solver",
         "    def valueChange(self, event):\n"
         "        seen.append(qv.scene.destroy(event.scene).name)\n"
         "        return qv.kSuccess\n",
         "['kFailure', 'kFailure']", ""},
        {"valueChange clears the scene",
         "    def valueChange(self, event):\n"
         "        try:\n"
         "            qv.host.getInterface().clear()\n"
         "        except RuntimeError as error:\n"
         "            seen.append(str(error).split(' while ')[0])\n"
         "        return qv.kSuccess\n",
         "['the scene cannot be cleared', 'the scene cannot be cleared']", ""},
        {"noteOn is no function", "    noteOn = 5\n", "[]", "TypeError: Object of type 'int' is not an instance of 'function'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's body is indented to continue the class, and the unindented lines after it end
        // the class. The last line swaps the error stream: the right side is evaluated first, so
        // printed holds the real stream while a string buffer collects the output.
        ASSERT_EQ(QvExecutePython(std::string("import io, sys\n"
                                              "seen = []\n"
                                              "class Hostile(I.Instrument):\n"
                                              "    label = 'hostile'\n") +
                                  c.body +
                                  "if I.find('journal') is not None: I.unregister('journal')\n"
                                  "I.register('journal', Hostile())\n"
                                  "printed, sys.stderr = sys.stderr, io.StringIO()\n"),
                  kSuccess);
        pull(100);
        pull(101);
        // Swaps back before the checks: the real stream is restored and printed becomes the
        // collected text.
        ASSERT_EQ(QvExecutePython("printed, sys.stderr = sys.stderr.getvalue(), printed"), kSuccess);
        EXPECT_EQ(eval("seen"), c.seen);
        EXPECT_TRUE(QvSceneValid(solver));
        EXPECT_EQ(Quorvel::Scene::getSimulationFrame(solver), 101);
        EXPECT_NE(eval("printed").find(c.printed), std::string::npos) << eval("printed");
        // The next frame steps as any other.
        pull(102);
        EXPECT_EQ(Quorvel::Scene::getSimulationFrame(solver), 102);
        // The first case has already unregistered the name, so it is looked up again before the
        // plain journal returns for the next case.
        ASSERT_EQ(QvExecutePython("if I.find('journal') is not None: I.unregister('journal')\n"
                                  "I.register('journal', Journal())"),
                  kSuccess);
        // Back to the start, so the next case plays the same note from its beginning.
        pull(0);
    }
}

} // namespace
