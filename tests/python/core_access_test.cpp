// The module's core functions against Python threads and the core's shut-down: the core is single-threaded and the
// interpreter lock does not protect it, so any other thread is refused; shut-down never takes the core apart under
// a running Python call, and from its start every call is refused.
#include <quorvel/quorvel.h>

#include "qvtest/core.h"
#include "scene/host/host.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The core writes its log here from start to end of the run, so the text of one test stays for the
// next until takeLog empties it.
std::ostringstream gLog;

// Asks for shut-down from inside the frame step when armed, as a host reacting to a script would.
class ShutDownHost : public Quorvel::Host::Interface {
public:
    // Runs while the core steps a frame. The flag is cleared before QvDestroy is called, so one
    // arming makes one request, and a cleared flag afterwards proves that flush was reached. The
    // result of QvDestroy is kept for the test rather than returned: the host itself reports
    // success either way.
    QvStatus flush() override {
        if (armed) {
            armed = false;
            statusInFlush = QvDestroy();
        }
        return kSuccess;
    }
    bool armed = false;
    // Starts as success, so a failure read from it can only have come from QvDestroy inside flush.
    QvStatus statusInFlush = kSuccess;
};

ShutDownHost gHost;

QV_TEST_START_CORE(&gHost, &gLog);

// Evaluates in the same namespace in which QvExecutePython ran its scripts, so names a script
// assigned can be read here. The value comes back as Python prints it: a bool as "True", a pair as
// "(0, True)", which is why the tests compare text or parse numbers out of it.
std::string eval(const std::string& expression) {
    return QvEvalPython("", expression);
}

// Reading empties the stream, so the next call returns only what was logged in between. Streamed
// after an assertion it runs only when that assertion fails, and a passing test leaves its lines
// in the stream.
std::string takeLog() {
    std::string text = gLog.str();
    gLog.str("");
    return text;
}

// Each name is used twice: as a key of the dictionary of calls in the script below, and after
// "quorvelc." in the expected refusal. A function added to the script but not here would be called
// without its result being checked.
const char* const kCoreFunctions[] = {
    "nextFrame",         "getTick",      "isNavigating", "upAxis",           "context",          "setContextState",
    "unsetContextState", "logging.info", "logging.log",  "logging.getLevel", "logging.setLevel", "logging.setLevelName",
};

} // namespace

TEST(CoreAccess, CoreFunctionsRunOnTheCoresThreadOnly) {
    // The same calls run first on this thread and then on a worker, each pass filling its own
    // dictionary. Only RuntimeError is turned into text, so an error of another type ends the pass
    // instead of passing for a refusal. The join comes before the script ends, so both
    // dictionaries are complete when C++ reads them.
    ASSERT_EQ(
        QvExecutePython("import threading, quorvelc\n"
                        "from quorvelc import logging as qvlog\n"
                        "calls = {\n"
                        "    'nextFrame': quorvelc.nextFrame,\n"
                        "    'getTick': quorvelc.getTick,\n"
                        "    'isNavigating': quorvelc.isNavigating,\n"
                        "    'upAxis': quorvelc.upAxis,\n"
                        "    'context': quorvelc.context,\n"
                        "    'setContextState': lambda: quorvelc.setContextState(0),\n"
                        "    'unsetContextState': lambda: quorvelc.unsetContextState(0),\n"
                        "    'logging.info': lambda: qvlog.info('from a call'),\n"
                        "    'logging.log': lambda: qvlog.log(qvlog.kInfo, qvlog.kPython, 'from a call'),\n"
                        "    'logging.getLevel': lambda: qvlog.getLevel(qvlog.kPython),\n"
                        "    'logging.setLevel': lambda: qvlog.setLevel(qvlog.kInfo),\n"
                        "    'logging.setLevelName': lambda: qvlog.setLevelName(qvlog.kInfo, qvlog.kPython),\n"
                        "}\n"
                        "def call_all(results):\n"
                        "    for name, call in calls.items():\n"
                        "        try:\n"
                        "            call()\n"
                        "            results[name] = 'ran'\n"
                        "        except RuntimeError as error:\n"
                        "            results[name] = str(error)\n"
                        "    # The embedded files are fixed while the core runs: any thread may import from them.\n"
                        "    results['resources'] = quorvelc.resources.hasFile('quorvel/options.py')\n"
                        "on_core, on_thread = {}, {}\n"
                        "call_all(on_core)\n"
                        "worker = threading.Thread(target=call_all, args=(on_thread,))\n"
                        "worker.start()\n"
                        "worker.join()\n"),
        kSuccess)
        << takeLog();
    for (const char* function : kCoreFunctions) {
        const std::string key = std::string("['") + function + "']";
        // Having run on the core's thread shows that the refusal below comes from the calling
        // thread and not from bad arguments. For nextFrame the two lookups are
        // on_core['nextFrame'] and on_thread['nextFrame'].
        EXPECT_EQ(eval("on_core" + key), "ran") << function;
        EXPECT_EQ(eval("on_thread" + key), std::string("quorvelc.") + function +
                                               ": the core is single-threaded; call it from the thread that started "
                                               "the core")
            << function;
    }
    EXPECT_EQ(eval("on_core['resources'], on_thread['resources']"), "(True, True)");
}

// The host object reaches the core through the host: a thread's call would create entities, move time or step a
// whole frame on that thread. Every method takes the rule, also those of a host written in Python.
TEST(CoreAccess, HostMethodsRunOnTheCoresThreadOnly) {
    // The solver is made here, on the core's thread, so that getInteger and setBoolean have a real
    // entity to work on in both passes. The marker names are listed only after the join, when a
    // marker made by the worker would already be among them.
    ASSERT_EQ(QvExecutePython("import threading, quorvelc\n"
                              "h = quorvelc.host.getInterface()\n"
                              "solver = h.create(quorvelc.kSolver, 'threadSolver')\n"
                              "calls = {\n"
                              "    'create': lambda: h.create(quorvelc.kMarker, 'fromThread'),\n"
                              "    'setAbsoluteFrame': lambda: h.setAbsoluteFrame(3),\n"
                              "    'getInteger': lambda: h.getInteger(solver, 'startState'),\n"
                              "    'setBoolean': lambda: h.setBoolean(solver, 'enabled', True),\n"
                              "    'getName': lambda: h.getName(),\n"
                              "    'ls': lambda: h.ls(),\n"
                              "}\n"
                              "def call_all(results):\n"
                              "    for name, call in calls.items():\n"
                              "        try:\n"
                              "            call()\n"
                              "            results[name] = 'ran'\n"
                              "        except RuntimeError as error:\n"
                              "            results[name] = str(error)\n"
                              "on_core, on_thread = {}, {}\n"
                              "call_all(on_core)\n"
                              "worker = threading.Thread(target=call_all, args=(on_thread,))\n"
                              "worker.start()\n"
                              "worker.join()\n"
                              "marker_names = [str(e) for e in quorvelc.scene.ls(quorvelc.kMarker)]\n"),
              kSuccess)
        << takeLog();
    for (const char* method : {"create", "setAbsoluteFrame", "getInteger", "setBoolean", "getName", "ls"}) {
        const std::string key = std::string("['") + method + "']";
        EXPECT_EQ(eval("on_core" + key), "ran") << method;
        EXPECT_EQ(eval("on_thread" + key), std::string("quorvelc.host.Interface.") + method +
                                               ": the core is single-threaded; call it from the thread that started "
                                               "the core")
            << method;
    }
    // Only the core's thread made one.
    EXPECT_EQ(eval("marker_names.count('fromThread')"), "1");
}

// Where the core calls a host written in Python, on its own thread, the host may call the host object: here it
// reads the core's own default host (a plain Interface) from inside the call.
TEST(CoreAccess, APythonHostCallsTheHostObjectOnTheCoresThread) {
    // Kept to tell the two hosts apart and to check at the end that the first one is back. The
    // script keeps its own reference under the same name for the way back.
    Quorvel::Host::Interface* native = Quorvel::Host::getInterface();
    // The override adds 1000 to the frame of the default host, so a frame that did not pass
    // through Python is recognisable: a default frame of 1 must reach C++ as 1001.
    ASSERT_EQ(QvExecutePython("import quorvelc\n"
                              "native = quorvelc.host.getInterface()\n"
                              "defaults = quorvelc.host.Interface()\n"
                              "class Forwarding(quorvelc.host.Interface):\n"
                              "    seen = []\n"
                              "    def getAbsoluteFrame(self):\n"
                              "        frame = defaults.getAbsoluteFrame()\n"
                              "        Forwarding.seen.append(frame)\n"
                              "        return frame + 1000\n"
                              "quorvelc.host.setInterface(Forwarding())\n"),
              kSuccess)
        << takeLog();
    Quorvel::Host::Interface* python = Quorvel::Host::getInterface();
    ASSERT_NE(python, native);
    const int frame = python->getAbsoluteFrame();
    // The native host goes back before the results are checked, because a failing ASSERT leaves
    // the test at once and the Python host would stay in place for the tests that follow.
    ASSERT_EQ(QvExecutePython("quorvelc.host.setInterface(native)\n"), kSuccess);
    EXPECT_EQ(Quorvel::Host::getInterface(), native);
    // One entry means the override ran once, for the call above, so the first element is the frame
    // that belongs to the returned value.
    ASSERT_EQ(eval("len(Forwarding.seen)"), "1") << takeLog();
    EXPECT_EQ(frame, std::stoi(eval("Forwarding.seen[0]")) + 1000);
}

// A thread stepping frames while the host's main thread edits the scene broke the dependency graph.
TEST(CoreAccess, AThreadAsksForFramesWhileTheHostEditsTheScene) {
    // The script returns once the thread has been refused for the first time, so at least one
    // refusal is certain however little the thread runs during the loop below. The wait ends after
    // 60 seconds, so a thread that is never refused fails the test rather than hanging it. The
    // counters are one-element lists because the function changes them without rebinding a global.
    ASSERT_EQ(QvExecutePython("import threading, time, quorvelc\n"
                              "stop = threading.Event()\n"
                              "first_refusal = threading.Event()\n"
                              "stepped, refused = [0], [0]\n"
                              "def step_frames():\n"
                              "    while not stop.is_set():\n"
                              "        try:\n"
                              "            quorvelc.nextFrame()\n"
                              "            stepped[0] += 1\n"
                              "        except RuntimeError:\n"
                              "            refused[0] += 1\n"
                              "            first_refusal.set()\n"
                              "        time.sleep(0)\n"
                              "stepper = threading.Thread(target=step_frames)\n"
                              "stepper.start()\n"
                              "first_refusal.wait(60)\n"),
              kSuccess);
    // Read after the thread has started, so from here on only the 200 frames of the loop may move
    // the tick: from 5 it must end at 205.
    const std::uint64_t tick = std::stoull(eval("quorvelc.getTick()"));
    for (int i = 0; i < 200; ++i) {
        const QvEntity group = QvSceneCreate(kGroup, "group");
        const QvEntity marker = QvSceneCreate(kMarker, "marker", group);
        // Each frame is stepped while a fresh group and marker exist, so the scene changes before
        // and after every step. The marker goes before the group that is its parent.
        QvMainNextFrame();
        QvSceneDestroy(marker);
        QvSceneDestroy(group);
    }
    // Joining makes the counters final and keeps the thread from running on into later tests.
    ASSERT_EQ(QvExecutePython("stop.set()\nstepper.join()\n"), kSuccess);
    EXPECT_EQ(eval("stepped[0], refused[0] > 0"), "(0, True)");
    // A second proof beside the thread's own counter: a frame that was stepped and then reported
    // as refused would still show up here as a tick too many.
    EXPECT_EQ(std::stoull(eval("quorvelc.getTick()")), tick + 200);
}

// The same with the host object: its calls from the thread read and stepped the graph the host was editing.
TEST(CoreAccess, AThreadCallsTheHostObjectWhileTheHostEditsTheScene) {
    // Every call has its own try, so a refused read does not keep the time change and the creation
    // from being attempted. All three share one pair of counters.
    ASSERT_EQ(
        QvExecutePython("import threading, time, quorvelc\n"
                        "h = quorvelc.host.getInterface()\n"
                        "solver = h.create(quorvelc.kSolver, 'raceSolver')\n"
                        "stop = threading.Event()\n"
                        "first_refusal = threading.Event()\n"
                        "ran, refused = [0], [0]\n"
                        "def call_host():\n"
                        "    while not stop.is_set():\n"
                        "        for call in (lambda: h.getInteger(solver, 'startState'),\n"
                        "                     lambda: h.setAbsoluteFrame(2), lambda: h.create(quorvelc.kGroup, 'g')):\n"
                        "            try:\n"
                        "                call()\n"
                        "                ran[0] += 1\n"
                        "            except RuntimeError:\n"
                        "                refused[0] += 1\n"
                        "                first_refusal.set()\n"
                        "        time.sleep(0)\n"
                        "caller = threading.Thread(target=call_host)\n"
                        "caller.start()\n"
                        "first_refusal.wait(60)\n"),
        kSuccess);
    for (int i = 0; i < 200; ++i) {
        const QvEntity group = QvSceneCreate(kGroup, "group");
        const QvEntity marker = QvSceneCreate(kMarker, "marker", group);
        QvMainNextFrame();
        QvSceneDestroy(marker);
        QvSceneDestroy(group);
    }
    ASSERT_EQ(QvExecutePython("stop.set()\ncaller.join()\n"), kSuccess);
    // Zero covers all three kinds of call, since any one that got through would have raised the
    // count.
    EXPECT_EQ(eval("ran[0], refused[0] > 0"), "(0, True)");
}

TEST(CoreAccess, ShutDownAskedForDuringAPythonCallIsRefused) {
    // Armed in this test alone, so the frames stepped by the other tests pass through flush
    // without asking for shut-down.
    gHost.armed = true;
    // Drops what earlier tests logged, so the message searched for below must come from this one.
    takeLog();
    // The Python call to nextFrame is still on the stack when flush asks for shut-down, which is
    // the case to be refused. Reading the tick afterwards in the same script shows that the core
    // still answers.
    ASSERT_EQ(QvExecutePython("import quorvelc\nquorvelc.nextFrame()\nafter = quorvelc.getTick()\n"), kSuccess)
        << takeLog();
    EXPECT_FALSE(gHost.armed);
    EXPECT_EQ(gHost.statusInFlush, kFailure);
    EXPECT_NE(takeLog().find("[Python] [error] Shut-down refused: a Python call is still running"), std::string::npos);
    EXPECT_EQ(eval("after == quorvelc.getTick()"), "True");
}

// Last: the core ends here. A daemon thread keeps calling while the core shuts down, and an exit handler calls
// while the interpreter finalises, after the core's systems are gone. (The handler joins the thread only because
// the interpreter never frees a thread that is still running when it ends.)
TEST(CoreAccess, ShutDownRefusesEveryCallFromItsStart) {
    // The exit handler runs while the interpreter ends, when eval can no longer fetch its results,
    // so it leaves them in a file. The process id keeps test processes running at the same time
    // from sharing one.
    const auto report = std::filesystem::temp_directory_path() / ("qv_core_access_" + std::to_string(::getpid()));
    // Both threads are refused from the beginning for being the wrong thread; they ignore that and
    // go on until the message speaks of shutting down. The host object and the archetype are
    // fetched now, so that the handler can call methods on objects obtained while the core was
    // running. The messages of the threads are sorted because either may be refused first.
    ASSERT_EQ(QvExecutePython(
                  "import atexit, threading, time, quorvelc\n"
                  "seen_by_thread = []\n"
                  "h = quorvelc.host.getInterface()\n"
                  "marker_kind = quorvelc.archetypes.get(quorvelc.kMarker)\n"
                  "def call_until_shut(call):\n"
                  "    while True:\n"
                  "        try:\n"
                  "            call()\n"
                  "        except RuntimeError as error:\n"
                  "            if 'shutting down' in str(error):\n"
                  "                seen_by_thread.append(str(error))\n"
                  "                return\n"
                  "        time.sleep(0.001)\n"
                  "caller = threading.Thread(target=call_until_shut, args=(quorvelc.getTick,), daemon=True)\n"
                  "caller.start()\n"
                  "host_caller = threading.Thread(target=call_until_shut,\n"
                  "    args=(lambda: h.create(quorvelc.kGroup, 'late'),), daemon=True)\n"
                  "host_caller.start()\n"
                  "def attempt(call):\n"
                  "    try:\n"
                  "        call()\n"
                  "        return 'ran'\n"
                  "    except RuntimeError as error:\n"
                  "        return str(error)\n"
                  "def at_exit():\n"
                  "    seen = attempt(quorvelc.nextFrame) + '\\n' + attempt(lambda: h.create(quorvelc.kGroup, 'x'))\n"
                  "    seen += '\\n' + attempt(marker_kind.getTypeName)\n"
                  "    caller.join()\n"
                  "    host_caller.join()\n"
                  "    with open(" +
                  std::string("'") + report.string() +
                  "', 'w') as file:\n"
                  "        file.write(seen + '\\n' + ''.join(sorted(seen_by_thread)))\n"
                  "atexit.register(at_exit)\n"),
              kSuccess);
    // Called from C++ with no Python call around it, unlike the refused request in the test
    // before. The report is read right after, so the exit handler must have run and closed the
    // file by the time this returns.
    EXPECT_EQ(QvDestroy(), kSuccess);
    std::ifstream file(report);
    std::stringstream text;
    text << file.rdbuf();
    // First the handler's three attempts, one to a line, in the order it made them. The two thread
    // messages follow without a separator, getTick ahead of host.Interface.create because "g"
    // sorts before "h". If the handler never ran there is no file, the text is empty and the
    // comparison fails.
    EXPECT_EQ(text.str(), "quorvelc.nextFrame: the core is shutting down\n"
                          "quorvelc.host.Interface.create: the core is shutting down\n"
                          "quorvelc.types.Archetype.getTypeName: the core is shutting down\n"
                          "quorvelc.getTick: the core is shutting down"
                          "quorvelc.host.Interface.create: the core is shutting down");
    std::filesystem::remove(report);
}
