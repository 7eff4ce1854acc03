// Events reaching Python's handler lists when the core sends them, a host written in Python called by the core
// (its failures, the core's own default operations built on it, calls from other threads), and a component record
// of a destroyed entity.
#include <quorvel/quorvel.h>

#include "foundation/frame_requests.h"
#include "foundation/graph/graph_events.h"
#include "foundation/registry/dispatcher.h"
#include "foundation/registry/globals.h"
#include "python/module/bound_types.h"
#include "qvtest/core.h"
#include "qvtest/log_capture.h"
#include "records/core_event_records.h"
#include "records/track.h"
#include "records/window_event_records.h"
#include "scene/frames.h"
#include "scene/host/host.h"
#include "scene/host/option_cache.h"
#include "scene/selection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// The tests push text into Python's main module and read text back: one helper executes
// statements, another evaluates an expression, and names defined by one call are still there for
// the next. A test defines a handler or host class in Python, acts on the core from C++, and then
// reads what the Python side noted in lists such as calls. The current host belongs to the whole
// process, so tests that install a Python one share a fixture that saves the host before and puts
// it back after.
QV_TEST_START_CORE();

// The assertion returns from this helper alone: a script that fails marks the test as failed, but
// the calling test carries on with its next statement.
void run(const std::string& source) {
    ASSERT_EQ(QvExecutePython(source), kSuccess) << source;
}

// Results are compared as text, so a count reads "1" and a truth value "True". A Python string
// comes without quotes: calls[0] gives create.
std::string eval(const std::string& expression) {
    return QvEvalPython("", expression);
}

// The event is captured by value, so the closure outlives the temporary it was built from. The
// captured copy is const inside the lambda, so each call triggers a fresh copy and one closure can
// be fired repeatedly.
template <class E> std::function<void()> send(E event) {
    return [event] { QvGlobals->ctx().get<Quorvel::Ecs::Dispatcher>().trigger(E(event)); };
}

// A host that hands every operation to a plain Interface, whose operations are the core's defaults, and notes each
// call; hasProperty has no bound method to inherit and is answered by the core's property blocks through it too.
constexpr const char* kForwardingHost = R"(
import quorvelc as qv
core = qv.host.Interface()
calls = []
class Forwarding(qv.host.Interface):
    def hasProperty(self, entity, name):
        calls.append("hasProperty")
        return name in entity
def forwarder(name):
    def method(self, *args):
        calls.append(name)
        return getattr(core, name)(*args)
    return method
for name in [n for n in dir(qv.host.Interface) if not n.startswith("_")]:
    setattr(Forwarding, name, forwarder(name))
)";

class PythonHostTest : public testing::Test {
protected:
    void SetUp() override { native_ = Quorvel::Host::getInterface(); }
    // The order matters: setting the plain Python host also changes the core's current host, so
    // the saved pointer has to be put back last or the native host would be displaced again.
    void TearDown() override {
        run("import quorvelc as qv; qv.host.setInterface(qv.host.Interface())");
        Quorvel::Host::setInterface(native_);
    }
    // Borrowed from the core and not deleted here. It also lets a test check that a Python host
    // really took its place.
    Quorvel::Host::Interface* native_{nullptr};
};

TEST(EventBridgeTest, EveryEventReachesItsListPastARaisingHandler) {
    // counting keeps integers and strings as they are and reduces other arguments to their type
    // name, so objects without a stable text can still be compared. Both functions use module
    // globals, which lets a later script reset count between rows.
    run(R"(
import quorvelc as qv
from quorvelc import types as T
qv.install()
last = None
count = 0
def raising(*args):
    raise ValueError("raising handler")
def counting(*args):
    global last, count
    count += 1
    last = tuple(a if isinstance(a, (int, str)) else type(a).__name__ for a in args)
)");
    struct Row {
        const char* list;
        std::function<void()> trigger;
        // The text of the argument tuple as Python writes it, so a single argument carries its
        // trailing comma: (7,).
        const char* arguments;
    };
    // Handlers receive selected fields, not always the whole event: the retargeting event {QvNull,
    // 1, 2, 3} arrives as (1, 2, 3), without its leading entity, while preExport passes its null
    // entity on as an Entity object.
    const std::vector<Row> rows = {
        {"optionSet", send(QvOptionSetEvent{"opt"}), "('opt',)"},
        {"selectionChanged", send(QvSelectionChangedEvent{}), "()"},
        {"undoInvalidated", send(QvUndoInvalidated{}), "()"},
        {"topologyChanged", send(QvTopologyChangedEvent{}), "()"},
        {"removedUnremoved", send(QvRemovedUnremovedEvent{7}), "(7,)"},
        {"simulationResumed", send(QvSimulationResumedEvent{3, 9}), "(3, 9)"},
        {"simulationStarted", send(QvSimulationStartedEvent{}), "()"},
        {"simulationStopped", send(QvSimulationStoppedEvent{}), "()"},
        {"simulationRetargeted", send(QvSimulationRetargetedEvent{QvNull, 1, 2, 3}), "(1, 2, 3)"},
        {"preExport", send(QvPreExportEvent{QvNull}), "('Entity',)"},
        {"saveState", send(QvRenderSaveStateEvent{}), "()"},
        {"restoreState", send(QvRenderRestoreStateEvent{}), "()"},
        {"evaluateMembers", send(QvEvaluateMembersEvent{QvNull}), "('Entity',)"},
        {"rendererInitialised", send(QvRendererInitialisedEvent{}), "()"},
        {"preRender", send(QvPreRenderEvent{}), "()"},
        {"postRender", send(QvPostRenderEvent{}), "()"},
        {"manipulatorEntered", send(QvManipulatorEnteredEvent{}), "()"},
        {"manipulatorExited", send(QvManipulatorExitedEvent{}), "()"},
        {"windowEvent", send(QvWindowEvent{}), "('WindowEvent',)"},
        {"viewportResized", send(QvWindowResizeEvent{}), "('WindowResizeEvent',)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.list);
        // The slice assignment fills the existing list object instead of binding another one to
        // the name. raising stands first, so counting runs only if the dispatch continues after
        // the exception.
        run(std::string("count = 0\nqv.handlers.") + row.list + "[:] = [raising, counting]");
        // A capture for each row keeps an earlier row's traceback from satisfying the checks of
        // this one.
        QvTest::LogCapture capture;
        row.trigger();
        EXPECT_EQ(eval("count"), "1");
        EXPECT_EQ(eval("repr(last)"), row.arguments);
        EXPECT_NE(capture.warnings.str().find("Traceback"), std::string::npos);
        EXPECT_NE(capture.warnings.str().find("ValueError: raising handler\n"), std::string::npos);
        // Emptied before the next row resets count, so this list's handlers cannot add to a later
        // row's count.
        run(std::string("qv.handlers.") + row.list + "[:] = []");
    }
    run("qv.uninstall()");
    QvTest::LogCapture capture;
    rows.front().trigger();
    EXPECT_EQ(capture.warnings.str(), "");
}

// Covers an operation that raises, one that returns the wrong type, and one that the Python class
// does not define. Each gives the neutral value of its return type: 0.0, kFailure, false or an
// empty name.
TEST_F(PythonHostTest, AFailingOperationGivesItsFailureValueAndTheCoreGoesOn) {
    run(R"(
import quorvelc as qv
class Failing(qv.host.Interface):
    def getScalar(self, entity, name):
        return 1 / 0
    def setScalar(self, entity, name, value, undoable):
        raise KeyError(name)
    def undo(self):
        return 1
    def flush(self):
        raise RuntimeError("flush failed")
qv.host.setInterface(Failing())
)");
    Quorvel::Host::Interface* host = Quorvel::Host::getInterface();
    // Stops here if the Python host was not installed, since the calls below would then test the
    // native one.
    ASSERT_NE(host, native_);
    QvTest::LogCapture capture;
    EXPECT_EQ(host->getScalar(QvNull, "mass"), 0.0);
    EXPECT_TRUE(capture.logged("Python host operation getScalar failed"));
    EXPECT_TRUE(capture.logged("ZeroDivisionError: division by zero"));
    EXPECT_EQ(host->setScalar(QvNull, "mass", 1.0, false), kFailure);
    EXPECT_TRUE(capture.logged("KeyError: 'mass'"));
    // undo returns the integer 1 where a bool is due. It is not converted by truthiness, so the
    // result is false.
    EXPECT_FALSE(host->undo());
    EXPECT_EQ(host->getName(), "");
    EXPECT_TRUE(capture.logged("nanobind::detail::get_trampoline('__main__.Failing::getName()'): tried to call a "
                               "pure virtual function!"));
    // An operation that takes a default falls back to the caller's value, here 42, when Python
    // defines no override.
    EXPECT_EQ(host->getIntegerOption("anything", 42), 42);
    // wake is the core's own and never enters Python; the frame step goes on past a failing flush.
    host->wake();
    // Read before the step, so that exactly one more tick afterwards shows the frame was completed
    // once although flush raised in the middle of it.
    const std::string tick = eval("qv.registry.ctx('ApplicationStateComponent').tick");
    QvMainNextFrame();
    EXPECT_TRUE(capture.logged("RuntimeError: flush failed"));
    EXPECT_EQ(std::stoll(eval("qv.registry.ctx('ApplicationStateComponent').tick")), std::stoll(tick) + 1);
}

TEST_F(PythonHostTest, TheCoresOwnOperationsUseThePythonHost) {
    run(kForwardingHost);
    run("qv.host.setInterface(Forwarding())\nmarker = qv.registry.create(qv.kMarker, 'source')\nmarker['mass'] = 3.5");
    Quorvel::Host::Interface* host = Quorvel::Host::getInterface();
    // The mask turns the entity into an unsigned 32-bit number before it becomes text, so a
    // negative integer could not reach stoul: -1 would read as 4294967295.
    const QvEntity source = static_cast<QvEntity>(std::stoul(eval("int(marker) & 0xffffffff")));
    // Creating the marker and writing its mass already went through the host, so those calls are
    // dropped before the first index is checked.
    run("calls.clear()");

    // The default bodies, called on the Python host, reach its Python methods for each step.
    const QvEntity copy = host->Quorvel::Host::Interface::duplicate(source);
    ASSERT_NE(copy, QvNull);
    // The copy has to exist before its properties can be written, hence create comes first. The
    // property calls are checked for presence only, which leaves their number and order open.
    EXPECT_EQ(eval("calls[0]"), "create");
    EXPECT_EQ(eval("'getScalar' in calls and 'setScalar' in calls"), "True");
    EXPECT_EQ(host->getScalar(copy, "mass"), 3.5);

    run("calls.clear()");
    // The relative frame counts from the start of the playback range: with a range starting at 10,
    // the value 2 would set frame 12.
    host->Quorvel::Host::Interface::setRelativeFrame(2);
    EXPECT_EQ(eval("calls[0]"), "setAbsoluteFrame");
    EXPECT_EQ(host->getAbsoluteFrame(), host->getPlaybackRange()[0] + 2);
    // The null target gets as far as the host's connect, the last call noted, and the caller
    // receives kFailure.
    EXPECT_EQ(host->Quorvel::Host::Interface::assign(source, QvNull), kFailure);
    EXPECT_EQ(eval("calls[-1]"), "connect");
}

TEST_F(PythonHostTest, FrameRequestsAndHostCallsFromEightThreadsWhilePythonRuns) {
    run(kForwardingHost);
    // The workers are not the core's thread, where the host object refuses every call: their Python host answers
    // getName itself instead of forwarding to it.
    run("def named(self):\n    calls.append('getName')\n    return 'Core'\nForwarding.getName = named\n"
        "qv.host.setInterface(Forwarding())\nmarker = qv.registry.create(qv.kMarker, 'busy')");
    // Discards requests left by the setup, so the summary taken at the end covers only what
    // follows.
    Quorvel::FrameRequests::take();
    constexpr int kThreads = 8;
    constexpr int kRounds = 200;
    std::atomic<int> named{0};
    // Holds the workers in a yielding loop until all of them exist, so their rounds overlap each
    // other and the Python loop below.
    std::atomic<bool> start{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            while (!start)
                std::this_thread::yield();
            // Each round mixes a frame request with a call that needs the interpreter lock, giving
            // 8 * 200 = 1600 of each while the main thread writes properties.
            for (int i = 0; i < kRounds; ++i) {
                Quorvel::FrameRequests::request("worker");
                if (Quorvel::Host::getInterface()->getName() == "Core")
                    ++named;
            }
        });
    }
    start = true;
    // Each write goes through the Python host to a property, whose dirty mark requests a frame on this thread
    // while it holds the interpreter lock.
    run("for i in range(2000):\n    marker['mass'] = float(i)\n    qv.host.getInterface().getName()");
    // The workers still need the interpreter lock to finish their rounds, so this thread must not
    // hold it while joining. named is read only once they have all ended.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(named, kThreads * kRounds);
    const QvFrameRequestSummary summary = Quorvel::FrameRequests::take();
    EXPECT_TRUE(summary.requested);
    // 2000 calls from the loop and 1600 from the workers make 3600 the least that can be noted;
    // further calls made by the core do not fail the check.
    EXPECT_EQ(eval("calls.count('getName') >= 2000 + 8 * 200"), "True");
}

TEST(ComponentRecordTest, AViewOfADestroyedEntityRaises) {
    const QvEntity track = QvRegistry.create();
    QvRegistry.emplace<QvTrackComponent>(track).index = 4;
    {
        // The binding library is used directly here, so the lock must be taken by hand. The
        // temporaries of the next statement drop their references at its end, while the lock is
        // still held.
        PyGILState_STATE state = PyGILState_Ensure();
        pybind11::module_::import("__main__").attr("track") =
            Quorvel::PythonModule::componentRecord("TrackComponent", track);
        PyGILState_Release(state);
    }
    EXPECT_EQ(eval("track.index"), "4");
    run("track.index = 6");
    // The registry shows the value written from Python, so the record is a view of the component
    // and not a copy.
    EXPECT_EQ(QvRegistry.get<QvTrackComponent>(track).index, 6);
    // Every named field reads and writes the record in place.
    EXPECT_EQ(eval("(track.monitor, track.muted, track.soloed, track.kinematic, track.record, track.uiHeight, "
                   "int(track.instrument), track.loopMode)"),
              "(True, False, False, False, False, 35, -1, 3)");
    run("track.monitor = False\ntrack.muted = True\ntrack.soloed = True\ntrack.kinematic = True\n"
        "track.record = True\ntrack.uiHeight = 50\ntrack.loopMode = qv.components.TrackComponent.kPingPong");
    const QvTrackComponent& written = QvRegistry.get<QvTrackComponent>(track);
    EXPECT_TRUE(!written.monitor && written.muted && written.soloed && written.kinematic && written.record);
    EXPECT_EQ(written.uiHeight, 50);
    EXPECT_EQ(written.loopMode, LoopMode::kPingPong);
    // The highest mode accepted above is 3, so 4 is the first value past the range. The
    // AssertionError is no ValueError and would escape the except clause, failing the script if
    // the assignment were accepted.
    run("try:\n    track.loopMode = 4\n    raise AssertionError('a loop mode out of range was taken')\n"
        "except ValueError as error:\n    assert 'not a loop mode' in str(error), error");
    EXPECT_EQ(QvRegistry.get<QvTrackComponent>(track).loopMode, LoopMode::kPingPong);
    QvRegistry.destroy(track);
    // A new entity may take the slot; the view still names the destroyed one.
    const QvEntity other = QvRegistry.create();
    // A different index from the 6 written before: if the view followed a reused slot, it would
    // read 9 instead of raising.
    QvRegistry.emplace<QvTrackComponent>(other).index = 9;
    run(R"(
try:
    track.index
    raise AssertionError("the view read a destroyed entity")
except RuntimeError as error:
    assert "no longer exists" in str(error), error
)");
    QvRegistry.destroy(other);
}

} // namespace
