// The Python system inside a started core: hooks, runs and their log lines, scripts, expressions, the console
// text, the package's modules and options, SystemExit, and the end.
#include <quorvel/quorvel.h>

#include "python/python_system.h"
#include "foundation/logging.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::ostringstream gLog;

// Remembers each flush and the context state it saw.
class RecordingHost : public Quorvel::Host::Interface {
public:
    QvStatus flush() override {
        ++flushes;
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

class Core : public testing::Environment {
public:
    void SetUp() override {
        // The interpreter takes its environment when it starts.
        ::setenv("QUORVEL_OPTIONS_FILE", optionsFile().c_str(), 1);
        std::filesystem::remove(optionsFile());
        Quorvel::setLoggingOutStream(&gLog);
        ASSERT_EQ(QvInit(&gHost, kIdle), kSuccess);
    }
    void TearDown() override {
        QvDestroy();
        Quorvel::setLoggingOutStream(nullptr);
        std::filesystem::remove(optionsFile());
    }
};

const auto* const gEnvironment = testing::AddGlobalTestEnvironment(new Core);

std::string takeLog() {
    std::string text = gLog.str();
    gLog.str("");
    return text;
}

std::string eval(const std::string& expression) {
    return QvEvalPython("", expression);
}

} // namespace

TEST(PythonSystem, StartsWithTheEmbeddedPackageAndEveryHook) {
    EXPECT_EQ(eval("[callable(globals()[h]) for h in ('setup', 'tick', 'update', 'draw', 'flush', 'on_exit')]"),
              "[True, True, True, True, True, True]");
    EXPECT_EQ(eval("__name__"), "__main__");
    EXPECT_EQ(eval("__import__('quorvel').__name__"), "quorvel");
    EXPECT_EQ(eval("__import__('quorvel.options').options.__name__"), "quorvel.options");
    // Only the package is served from the embedded files.
    EXPECT_EQ(QvExecutePython("import main"), kFailure);
    EXPECT_NE(takeLog().find("ModuleNotFoundError: No module named 'main'"), std::string::npos);
    EXPECT_EQ(eval("__import__('quorvelc').__version__"), "2026.12.17");
}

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
    EXPECT_EQ(QvEvalPython("word = 'plain'", "word"), "plain");
    EXPECT_EQ(QvEvalPython("", "undefinedName"), "");
    std::string log = takeLog();
    EXPECT_NE(log.find("[error] Quorvel expression eval errored: Python eval error raised:"), std::string::npos);
    EXPECT_NE(log.find("NameError"), std::string::npos);
    EXPECT_EQ(QvEvalPython("raise ValueError('global')", "40 + 2"), "42");
    log = takeLog();
    EXPECT_NE(log.find("[error] Quorvel globalScript eval errored:"), std::string::npos);
    EXPECT_EQ(QvEvalPython("", "1 +"), "");
    EXPECT_NE(takeLog().find("[critical] Quorvel expression eval failed: Python compile error"), std::string::npos);
}

TEST(PythonSystem, ConsoleTextCollectsPrintedOutput) {
    QvPythonClearBuffer();
    EXPECT_EQ(QvPythonClearBuffer(), kFailure);
    EXPECT_EQ(QvExecutePython("print('to the console')\nimport sys\nprint('err', file=sys.stderr)"), kSuccess);
    EXPECT_EQ(QvPythonGetBuffer(), "to the console\nerr\n");
    EXPECT_NE(takeLog().find("to the console\n"), std::string::npos);
    EXPECT_EQ(QvPythonClearBuffer(), kSuccess);
    EXPECT_EQ(QvPythonGetBuffer(), "");
}

TEST(PythonSystem, EveryFrameRunsTheTickHook) {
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
    const auto path = std::filesystem::temp_directory_path() / "qv_python_system_file.py";
    std::ofstream(path) << "fromFile = 5";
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
    QvExecutePython("from quorvel import options\noptions.values['answer'] = 42");
    EXPECT_EQ(host->saveOptions(), kSuccess);
    QvExecutePython("options.values.clear()");
    EXPECT_EQ(host->loadOptions(), kSuccess);
    EXPECT_EQ(eval("options.values"), "{'answer': 42}");

    std::ofstream(optionsFile()) << "[1, 2]";
    takeLog();
    EXPECT_EQ(host->loadOptions(), kFailure);
    EXPECT_NE(takeLog().find("ValueError: options file does not hold an object"), std::string::npos);
}

TEST(PythonSystem, LoggingModuleWritesOneRecordPerMessage) {
    takeLog();
    QvExecutePython("from quorvelc import logging as qvlog\n"
                    "qvlog.info('x')\n"
                    "qvlog.log(qvlog.kError, qvlog.kPython, 'first\\nsecond')\n");
    const std::string log = takeLog();
    EXPECT_NE(log.find("[Quorvel] [info] x\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[Python] [error] first\nsecond\n"), std::string::npos) << log;
    EXPECT_EQ(eval("qvlog.LogLevel.kWarning == 3, qvlog.kDebug.name"), "(True, 'kDebug')");
    EXPECT_EQ(QvExecutePython("qvlog.info(5)"), kFailure);
    EXPECT_EQ(QvExecutePython("qvlog.setLevel(7)"), kFailure);
    EXPECT_NE(takeLog().find("TypeError"), std::string::npos);
    EXPECT_EQ(eval("qvlog.setLevelName(qvlog.kDebug, qvlog.kSolver), qvlog.getLevel(qvlog.kSolver).name"),
              "(0, 'kDebug')");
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
