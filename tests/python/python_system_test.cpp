// The Python system inside a started core: hooks, runs and their log lines, scripts, expressions, the console
// text, the package's modules and options, SystemExit, and the end.
#include <quorvel/quorvel.h>

#include "foundation/logging.h"
#include "python/python_system.h"
#include "qvtest/core.h"
#include "qvtest/files.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

using QvTest::readFile;

// The core is given a pointer to this stream and to gHost, so both stand at namespace scope, where
// they outlast every test. The tests read the stream through takeLog().
std::ostringstream gLog;

// Remembers each flush and the context state it saw.
class RecordingHost : public Quorvel::Host::Interface {
public:
    QvStatus flush() override {
        ++flushes;
        // Read inside the call, because the script bit is off again by the time a test could ask.
        stateAtFlush = QvGetContextState();
        return kSuccess;
    }
    int flushes = 0;
    QvContextState stateAtFlush = kIdle;
};

RecordingHost gHost;

std::filesystem::path optionsFile() {
    return std::filesystem::temp_directory_path() /
           ("qv_python_system_options_" + std::to_string(::getpid()) + ".json");
}

// One started core and one interpreter serve the tests, so Python globals, hooks and option values
// set by one test are still there for the next. Tests that replace a hook therefore put an empty
// one back.
class Core : public QvTest::StartedCore {
public:
    Core() : QvTest::StartedCore(&gHost, &gLog) {}
    void SetUp() override {
        // The interpreter takes its environment when it starts.
        ::setenv("QUORVEL_OPTIONS_FILE", optionsFile().c_str(), 1);
        // The first load in the options test expects that there is no file.
        std::filesystem::remove(optionsFile());
        QvTest::StartedCore::SetUp();
    }
    void TearDown() override {
        // The core ends first, so that a file saved while it stops is removed as well.
        QvTest::StartedCore::TearDown();
        std::filesystem::remove(optionsFile());
    }
};

QV_TEST_FILE_ENVIRONMENT(new Core);

// Reads and empties in one go. Call it before a step to drop older lines, and keep the returned
// text when several checks need it, since a second call gives only what was logged in between.
std::string takeLog() {
    std::string text = gLog.str();
    gLog.str("");
    return text;
}

std::string eval(const std::string& expression) {
    return QvEvalPython("", expression);
}

// A folder of its own for the hostile-target cases, with the options file pointed into it.
class OptionTargets : public testing::Test {
protected:
    // The path is set through os.environ and not setenv: Python copies the environment when os is
    // first imported and does not see later changes made outside it. With kept as the only value,
    // the text of a saved file is known in full.
    void SetUp() override {
        ASSERT_EQ(QvExecutePython("import os\nfrom quorvel import options\n"
                                  "os.environ['QUORVEL_OPTIONS_FILE'] = " +
                                  quoted(target()) + "\noptions.values.clear()\noptions.values['kept'] = 1\n"),
                  kSuccess);
    }
    void TearDown() override {
        QvExecutePython("os.environ['QUORVEL_OPTIONS_FILE'] = " + quoted(optionsFile()) + "\noptions.values.clear()\n");
    }
    // Makes a Python string literal without escaping, so the path must hold no quote or backslash.
    static std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }
    std::filesystem::path target() const { return folder_ / "options.json"; }
    // Whatever is left in the folder besides the names given: a save leaves no temporary file behind.
    std::vector<std::string> strays(const std::vector<std::string>& expected) const {
        // Finds extra names only: a name in expected that is missing from the folder is not
        // reported. With options.json and x.tmp there and only options.json expected, the result
        // is x.tmp.
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            const std::string name = entry.path().filename().string();
            if (std::find(expected.begin(), expected.end(), name) == expected.end())
                found.push_back(name);
        }
        return found;
    }
    // Part of the fixture, which GoogleTest builds anew for each test, so every test gets a folder
    // object of its own.
    QvTest::TemporaryFolder folder_{"qv_option_targets"};
};

// A socket in the folder, the way a device-like file would sit there.
bool makeSocket(const std::filesystem::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a short fixed array; snprintf ends the text within it and cuts a longer path, so
    // the folder's path has to be short.
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    // bind() creates the entry in the folder, and closing the descriptor leaves it there.
    const bool made = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return made;
}

} // namespace

TEST(PythonSystem, StartsWithTheEmbeddedPackageAndEveryHook) {
    EXPECT_EQ(eval("[callable(globals()[h]) for h in ('setup', 'tick', 'update', 'draw', 'flush', 'on_exit')]"),
              "[True, True, True, True, True, True]");
    EXPECT_EQ(eval("__name__"), "__main__");
    EXPECT_EQ(eval("__import__('quorvel').__name__"), "quorvel");
    // __import__ of a dotted name returns the top package, hence the extra .options.
    EXPECT_EQ(eval("__import__('quorvel.options').options.__name__"), "quorvel.options");
    // Only the package is served from the embedded files.
    EXPECT_EQ(QvExecutePython("import main"), kFailure);
    EXPECT_NE(takeLog().find("ModuleNotFoundError: No module named 'main'"), std::string::npos);
    EXPECT_EQ(eval("__import__('quorvelc').__version__"), "2026.12.17");
}

// Code that does not compile is logged as critical with "failed", code that raises as error with
// "errored". The last run shows that neither stops later code.
TEST(PythonSystem, RunFailuresAreLoggedByKind) {
    takeLog();
    EXPECT_EQ(QvExecutePython("1 +"), kFailure);
    std::string log = takeLog();
    EXPECT_NE(log.find("[Python] [critical] Quorvel exec failed: Python compile error in <string> at line 1"),
              std::string::npos)
        << log;
    EXPECT_EQ(QvExecutePython("raise KeyError('k')"), kFailure);
    log = takeLog();
    EXPECT_NE(log.find("[Python] [error] Quorvel exec errored: Python eval error raised:\nTraceback"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("KeyError: 'k'"), std::string::npos) << log;
    EXPECT_EQ(QvExecutePython("ran = True"), kSuccess);
    EXPECT_EQ(eval("ran"), "True");
}

TEST(PythonSystem, ScriptsRunWithTheirNameStateAndFlushes) {
    // __file__ starts as a known value to show which runs change it, and the Python flush hook
    // records the state it sees, as RecordingHost does for the host's flush.
    QvExecutePython("__file__ = 'kept'\n"
                    "import quorvelc\n"
                    "def flush():\n    global flushState\n    flushState = quorvelc.context().state\n");
    struct Case {
        const char* source;
        const char* name;
        QvStatus status;
        int hostFlushes;
        const char* file;
    };
    // Code that compiles is followed by one host flush, even when it raises; "def (" never runs
    // and gets none, though __file__ already names its script. The name <string> leaves __file__
    // alone, so its row has to come first, while the value is still "kept".
    const Case cases[] = {
        {"scriptState = quorvelc.context().state", "<string>", kSuccess, 1, "kept"},
        {"scriptState = quorvelc.context().state", "tool.py", kSuccess, 1, "tool.py"},
        {"raise RuntimeError('script')", "bad.py", kFailure, 1, "bad.py"},
        {"def (", "broken.py", kFailure, 0, "broken.py"},
    };
    for (const Case& c : cases) {
        gHost.flushes = 0;
        QvExecutePython("scriptState = flushState = 0");
        EXPECT_EQ(QvExecutePythonScript(c.source, c.name), c.status) << c.name;
        EXPECT_EQ(gHost.flushes, c.hostFlushes) << c.name;
        EXPECT_EQ(eval("__file__"), c.file) << c.name;
        EXPECT_EQ(QvGetContextState() & kExecutingScript, 0u) << c.name;
        if (c.status == kSuccess) {
            // The bit is on both in the script's body and in the hook, so the flush belongs to the
            // script's run; the check above shows it off once the call has returned.
            EXPECT_EQ(eval("scriptState & 8, flushState & 8"), "(8, 8)") << c.name;
            EXPECT_EQ(gHost.stateAtFlush & kExecutingScript, kExecutingScript) << c.name;
        }
    }
    const std::string log = takeLog();
    EXPECT_NE(log.find("[error] Quorvel execScript errored: Python eval error raised:"), std::string::npos);
    EXPECT_NE(log.find("[critical] Quorvel execScript failed: Python compile error in broken.py"), std::string::npos);
    QvExecutePython("def flush():\n    pass\n");
}

TEST(PythonSystem, ExpressionsGiveTheirText) {
    takeLog();
    EXPECT_EQ(QvEvalPython("", "1 + 1"), "2");
    // The text is that of str() and not repr(): the word comes back without quotes.
    EXPECT_EQ(QvEvalPython("word = 'plain'", "word"), "plain");
    // An empty result alone does not tell a failure from an expression whose text is empty; the
    // log does.
    EXPECT_EQ(QvEvalPython("", "undefinedName"), "");
    std::string log = takeLog();
    EXPECT_NE(log.find("[error] Quorvel expression eval errored: Python eval error raised:"), std::string::npos);
    EXPECT_NE(log.find("NameError"), std::string::npos);
    // A failing script part is logged but does not keep the expression from being evaluated.
    EXPECT_EQ(QvEvalPython("raise ValueError('global')", "40 + 2"), "42");
    log = takeLog();
    EXPECT_NE(log.find("[error] Quorvel globalScript eval errored:"), std::string::npos);
    EXPECT_EQ(QvEvalPython("", "1 +"), "");
    EXPECT_NE(takeLog().find("[critical] Quorvel expression eval failed: Python compile error"), std::string::npos);
}

TEST(PythonSystem, ConsoleTextCollectsPrintedOutput) {
    // The first call only empties what earlier tests printed, so its result is not checked; the
    // second finds nothing to clear and reports that as kFailure.
    QvPythonClearBuffer();
    EXPECT_EQ(QvPythonClearBuffer(), kFailure);
    // Both streams go into one buffer in the order printed, and the text reaches the log too.
    EXPECT_EQ(QvExecutePython("print('to the console')\nimport sys\nprint('err', file=sys.stderr)"), kSuccess);
    EXPECT_EQ(QvPythonGetBuffer(), "to the console\nerr\n");
    EXPECT_NE(takeLog().find("to the console\n"), std::string::npos);
    EXPECT_EQ(QvPythonClearBuffer(), kSuccess);
    EXPECT_EQ(QvPythonGetBuffer(), "");
}

TEST(PythonSystem, EveryFrameRunsTheTickHook) {
    // Defining tick again is enough to change the hook, as the second definition below shows: the
    // next frame runs the new function.
    QvExecutePython("ticks = 0\ndef tick():\n    global ticks\n    ticks += 1\n");
    QvMainNextFrame();
    QvMainNextFrame();
    EXPECT_EQ(eval("ticks"), "2");
    QvExecutePython("def tick():\n    raise RuntimeError('in tick')\n");
    takeLog();
    QvMainNextFrame();
    EXPECT_NE(takeLog().find("[error] Quorvel exec errored: Python eval error raised:"), std::string::npos);
    QvExecutePython("def tick():\n    pass\n");
}

TEST(PythonSystem, FilesRunInTheMainGlobals) {
    const QvTest::TemporaryFolder folder{"qv_python_system"};
    const auto path = folder.write("file.py", "fromFile = 5");
    EXPECT_EQ(QvExecutePythonFile(path), kSuccess);
    EXPECT_EQ(eval("fromFile, __file__ == " + std::string("'") + path.string() + "'"), "(5, True)");
    takeLog();
    EXPECT_EQ(QvExecutePythonFile("/nonexistent/file.py"), kFailure);
    EXPECT_NE(takeLog().find("[critical] Quorvel execFile failed: Failed to open file: /nonexistent/file.py"),
              std::string::npos);
}

TEST(PythonSystem, OptionsAreSavedAndLoadedByThePackage) {
    Quorvel::Host::Interface* host = QvGetHostInterface();
    EXPECT_EQ(host->loadOptions(), kSuccess) << "no file yet: nothing to load";
    // The values are cleared after the save, so the 42 found after loading can only have come from
    // the file.
    QvExecutePython("from quorvel import options\noptions.values['answer'] = 42");
    EXPECT_EQ(host->saveOptions(), kSuccess);
    QvExecutePython("options.values.clear()");
    EXPECT_EQ(host->loadOptions(), kSuccess);
    EXPECT_EQ(eval("options.values"), "{'answer': 42}");

    // Valid JSON, but a list. The unnamed stream is closed at the end of the statement, so the
    // text is in the file before the load.
    std::ofstream(optionsFile()) << "[1, 2]";
    takeLog();
    EXPECT_EQ(host->loadOptions(), kFailure);
    EXPECT_NE(takeLog().find("ValueError: options file does not hold an object"), std::string::npos);
}

TEST(PythonSystem, LoggingModuleWritesOneRecordPerMessage) {
    takeLog();
    // The doubled backslashes in C++ leave escapes for Python to turn into the real characters, so
    // the messages do hold line breaks, a carriage return, an escape and the control character
    // 0x85 when they reach the logger.
    QvExecutePython("from quorvelc import logging as qvlog\n"
                    "qvlog.info('x')\n"
                    "qvlog.log(qvlog.kError, qvlog.kPython, 'first\\nsecond')\n"
                    "qvlog.info('a\\n[12:00:00.000] [Quorvel] [info] forged\\r\\x1b[2K\\x85')\n");
    const std::string log = takeLog();
    EXPECT_NE(log.find("[Quorvel] [info] x\n"), std::string::npos) << log;
    // A script's line breaks and control characters are written escaped, so its text stays on its own line.
    EXPECT_NE(log.find("[Python] [error] first\\nsecond\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[Quorvel] [info] a\\n[12:00:00.000] [Quorvel] [info] forged\\r\\x1b[2K\\u0085\n"),
              std::string::npos)
        << log;
    // A forged record would put its time stamp at the start of a line, the one place where it must
    // not be found.
    EXPECT_EQ(log.find("\n[12:00:00.000]"), std::string::npos) << log;
    EXPECT_EQ(eval("qvlog.LogLevel.kWarning == 3, qvlog.kDebug.name"), "(True, 'kDebug')");
    EXPECT_EQ(QvExecutePython("qvlog.info(5)"), kFailure);
    EXPECT_EQ(QvExecutePython("qvlog.setLevel(7)"), kFailure);
    EXPECT_NE(takeLog().find("TypeError"), std::string::npos);
    EXPECT_EQ(eval("qvlog.setLevelName(qvlog.kDebug, qvlog.kSolver), qvlog.getLevel(qvlog.kSolver).name"),
              "(<Status.kSuccess: 0>, 'kDebug')");
}

TEST(PythonSystem, ResourcesModuleReadsTheEmbeddedFiles) {
    EXPECT_EQ(eval("__import__('quorvelc').resources.getString('main.py') == " +
                   std::string("__import__('quorvelc').resources.getBytes('main.py').decode()")),
              "True");
    EXPECT_EQ(eval("__import__('quorvelc').resources.hasFile('quorvel/options.py')"), "True");
    EXPECT_EQ(eval("'quorvel_importer.py' in __import__('quorvelc').resources.ls()"), "True");
    takeLog();
    EXPECT_EQ(QvExecutePython("__import__('quorvelc').resources.getString('missing.txt')"), kFailure);
    EXPECT_NE(takeLog().find("RuntimeError: Embedded resource not found: missing.txt"), std::string::npos);
    EXPECT_EQ(QvExecutePython("__import__('quorvelc').resources.hasFile(5)"), kFailure);
}

TEST(PythonSystem, SystemExitEndsARunQuietly) {
    struct Case {
        const char* source;
        QvStatus status;
        int code;
    };
    // The exit code decides the status: 3 is a failure, while 0 and no code at all are successes.
    // The case with 3 comes first, so the zero after it shows that a new run replaces the code.
    const Case cases[] = {
        {"import quorvelc; quorvelc.quit(3)", kFailure, 3},
        {"import sys; sys.exit(0)", kSuccess, 0},
        {"raise SystemExit", kSuccess, 0},
        {"import quorvelc; quorvelc.quit()", kSuccess, 0},
    };
    for (const Case& c : cases) {
        takeLog();
        EXPECT_EQ(QvExecutePython(c.source), c.status) << c.source;
        EXPECT_EQ(QvPythonExitCode(), c.code) << c.source;
        EXPECT_EQ(takeLog().find("errored"), std::string::npos) << c.source;
    }
    EXPECT_EQ(QvExecutePython("import quorvelc; quorvelc.quit('x')"), kFailure);
    EXPECT_NE(takeLog().find("TypeError"), std::string::npos);
    EXPECT_EQ(QvEvalPython("", "'still running'"), "still running");
}

TEST_F(OptionTargets, SaveNeverWritesThroughAPlantedTemporaryName) {
    const auto victim = folder_ / "victim.txt";
    std::ofstream(victim) << "unrelated";
    // The link sits at the target's name with .tmp added. A save that wrote to that name would
    // follow the link and change victim.txt, whose text must still be as it was.
    std::filesystem::create_symlink(victim, folder_ / "options.json.tmp");
    EXPECT_EQ(QvGetHostInterface()->saveOptions(), kSuccess);
    EXPECT_EQ(readFile(victim), "unrelated");
    EXPECT_EQ(readFile(target()), "{\n  \"kept\": 1\n}\n");
    EXPECT_EQ(strays({"options.json", "options.json.tmp", "victim.txt"}), std::vector<std::string>{});
}

TEST_F(OptionTargets, SaveRefusesATargetThatIsNotARegularFile) {
    ASSERT_EQ(::mkfifo((folder_ / "fifo").c_str(), 0600), 0);
    ASSERT_TRUE(makeSocket(folder_ / "socket"));
    struct Case {
        const char* name;
        std::filesystem::file_type type;
        bool link;
    };
    // type is what the path leads to, and link is whether the name itself is a symbolic link.
    // "link to fifo" needs both, as status() follows the link and is_symlink() does not: the save
    // must replace neither the link nor what it points to.
    const Case cases[] = {
        {"fifo", std::filesystem::file_type::fifo, false},
        {"socket", std::filesystem::file_type::socket, false},
        {"link to fifo", std::filesystem::file_type::fifo, true},
        {"folder", std::filesystem::file_type::directory, false},
    };
    std::filesystem::create_directories(folder_ / "folder");
    std::filesystem::create_symlink(folder_ / "fifo", folder_ / "link to fifo");
    for (const Case& c : cases) {
        const auto path = folder_ / c.name;
        QvExecutePython("os.environ['QUORVEL_OPTIONS_FILE'] = " + quoted(path));
        takeLog();
        EXPECT_EQ(QvGetHostInterface()->saveOptions(), kFailure) << c.name;
        EXPECT_NE(takeLog().find("OSError: options file is not a regular file: " + path.string()), std::string::npos)
            << c.name;
        EXPECT_EQ(std::filesystem::status(path).type(), c.type) << c.name;
        EXPECT_EQ(std::filesystem::is_symlink(path), c.link) << c.name;
    }
    // Reading one of them would block for ever.
    QvExecutePython("os.environ['QUORVEL_OPTIONS_FILE'] = " + quoted(folder_ / "fifo"));
    EXPECT_EQ(QvGetHostInterface()->loadOptions(), kFailure);
    EXPECT_NE(takeLog().find("OSError: options file is not a regular file"), std::string::npos);
    EXPECT_EQ(strays({"fifo", "socket", "link to fifo", "folder"}), std::vector<std::string>{});
}

// With one fixed temporary name, one save moved the other's file into place and the other failed on a name that
// was gone.
TEST_F(OptionTargets, SavesAtTheSameTimeEachReplaceTheFileWhole) {
    // Four threads save 200 times each, 800 in all. Exceptions are collected, as one raised in a
    // thread would not reach QvExecutePython, and the joins make sure that the checks run after
    // the last save.
    ASSERT_EQ(QvExecutePython("import json, threading\n"
                              "failures = []\n"
                              "def _save_often():\n"
                              "    for _ in range(200):\n"
                              "        try:\n"
                              "            options.save()\n"
                              "        except Exception as error:\n"
                              "            failures.append(repr(error))\n"
                              "_savers = [threading.Thread(target=_save_often) for _ in range(4)]\n"
                              "for t in _savers:\n"
                              "    t.start()\n"
                              "for t in _savers:\n"
                              "    t.join()\n"),
              kSuccess);
    EXPECT_EQ(eval("failures"), "[]");
    // The savers all write the same values, so whichever comes last, the file must hold exactly
    // this text.
    EXPECT_EQ(readFile(target()), "{\n  \"kept\": 1\n}\n");
    EXPECT_EQ(strays({"options.json"}), std::vector<std::string>{});
}

TEST(PythonSystem, SourceWithANulByteIsRefusedByEveryEntryPoint) {
    // Joined from pieces, because a single literal would be cut at its NUL when turned into a
    // std::string. The part before the NUL is valid Python: an entry point that stopped there
    // would run it and set ranBefore.
    const std::string source = std::string("ranBefore = True") + '\0' + "\nranAfter = True\n";
    const auto file = std::filesystem::temp_directory_path() / ("qv_python_system_nul_" + std::to_string(::getpid()));
    std::ofstream(file, std::ios::binary) << source;
    // The two eval rows differ: a refused script part still lets the expression give 1, while a
    // refused expression gives empty text. Cut at the NUL, that expression would have been a valid
    // 1.
    const std::pair<const char*, std::function<bool()>> runs[] = {
        {"QvExecutePython", [&] { return QvExecutePython(source) == kFailure; }},
        {"QvExecutePythonScript", [&] { return QvExecutePythonScript(source, "tool.py") == kFailure; }},
        {"QvExecutePythonFile", [&] { return QvExecutePythonFile(file) == kFailure; }},
        {"QvEvalPython script", [&] { return QvEvalPython(source, "1") == "1"; }},
        {"QvEvalPython expression", [&] { return QvEvalPython("", std::string("1") + '\0' + "+ 1").empty(); }},
    };
    for (const auto& [name, refused] : runs) {
        QvExecutePython("ranBefore = ranAfter = False");
        takeLog();
        EXPECT_TRUE(refused()) << name;
        EXPECT_NE(takeLog().find("source code cannot contain null bytes"), std::string::npos) << name;
        EXPECT_EQ(eval("ranBefore, ranAfter"), "(False, False)") << name;
    }
    std::filesystem::remove(file);
}

TEST(PythonSystem, FilePathWithANulByteIsRefused) {
    const auto victim =
        std::filesystem::temp_directory_path() / ("qv_python_system_victim_" + std::to_string(::getpid()));
    std::ofstream(victim) << "victimRan = True\n";
    QvExecutePython("victimRan = False");
    takeLog();
    // Cut at its NUL, this path would name the existing file and run it, which victimRan would
    // show.
    EXPECT_EQ(QvExecutePythonFile(victim.string() + std::string(1, '\0') + ".json"), kFailure);
    EXPECT_NE(takeLog().find("the path holds a NUL byte"), std::string::npos);
    EXPECT_EQ(eval("victimRan"), "False");
    std::filesystem::remove(victim);
}
