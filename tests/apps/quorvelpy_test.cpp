// quorvelpy as a user runs it: its three modes, their exit statuses, the arguments Python sees, and module
// folders from QUORVEL_PYTHON_PATH.
#include "subprocess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

const std::string kProgram = QV_QUORVELPY;

class Quorvelpy : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("qv_quorvelpy_" + std::to_string(::getpid()) + "_" +
                                               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string file(const std::string& name, const std::string& text) {
        const fs::path path = folder_ / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
        return path.string();
    }

    // A home of its own, so no run reads or writes the user's files.
    QvTest::Outcome quorvelpy(std::vector<std::string> arguments, std::map<std::string, std::string> env = {},
                              const std::string& input = {}) {
        env.emplace("HOME", folder_.string());
        env.emplace("QUORVEL_PYTHON_PATH", "");
        return QvTest::run(kProgram, std::move(arguments), env, input);
    }

    fs::path folder_;
};

} // namespace

TEST_F(Quorvelpy, ModesAndExitStatuses) {
    const std::string exits3 = file("exits3.py", "import sys\nsys.exit(3)\n");
    const std::string exits0 = file("exits0.py", "import sys\nprint('before')\nsys.exit(0)\nprint('after')\n");
    const std::string raises = file("raises.py", "raise ValueError('from file')\n");
    struct Case {
        std::vector<std::string> arguments;
        int status;
        const char* inOutput;
    };
    const Case cases[] = {
        {{"-c", "print(6 * 7)"}, 0, "42\n"},
        {{"-c", "1/0"}, 1, "ZeroDivisionError: division by zero"},
        {{"-c", "def ("}, 1, "Quorvel execScript failed: Python compile error in <string>"},
        {{"-c", "import sys; sys.exit(0)"}, 0, ""},
        {{"-c", "import sys; sys.exit(3)"}, 3, ""},
        {{"-c", "import quorvelc; quorvelc.quit(4)"}, 4, ""},
        {{"-c", "raise SystemExit"}, 0, ""},
        {{exits3}, 3, ""},
        {{exits0}, 0, "before\n"},
        {{raises}, 1, "Quorvel execFile errored: Python eval error raised:"},
        {{"missing.py"}, 1, "Quorvel execFile failed: Failed to open file: missing.py"},
        {{"-cprint(1)"}, 1, "Failed to open file: -cprint(1)"},
    };
    for (const Case& c : cases) {
        const QvTest::Outcome outcome = quorvelpy(c.arguments);
        EXPECT_EQ(outcome.status, c.status) << c.arguments[0] << "\n" << outcome.out << outcome.err;
        EXPECT_NE(outcome.out.find(c.inOutput), std::string::npos) << c.arguments[0] << "\n" << outcome.out;
        // The core was shut down in every case; without QUORVEL_PYTHON_PATH nothing comes from disk.
        EXPECT_NE(outcome.out.find("I'm being destroyed"), std::string::npos) << c.arguments[0];
        EXPECT_EQ(outcome.out.find("Loading modules from disk"), std::string::npos) << c.arguments[0];
    }
    EXPECT_EQ(quorvelpy({exits0}).out.find("after"), std::string::npos);
}

TEST_F(Quorvelpy, CodeOptionWithoutCode) {
    const QvTest::Outcome outcome = quorvelpy({"-c"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find(kProgram + ": argument expected for -c\n"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.out.find("I'm being destroyed"), std::string::npos);
}

TEST_F(Quorvelpy, PythonSeesEveryWordAndTheScriptsName) {
    const std::string script = file("args.py", "import sys\nprint(sys.argv)\nprint(__file__)\n");
    QvTest::Outcome outcome = quorvelpy({script, "a", "b"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_NE(outcome.out.find("['" + kProgram + "', '" + script + "', 'a', 'b']\n" + script + "\n"), std::string::npos)
        << outcome.out;
    outcome = quorvelpy({"-c", "import sys; print(sys.argv[2:])", "x", "--flag"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_NE(outcome.out.find("['import sys; print(sys.argv[2:])', 'x', '--flag']"), std::string::npos) << outcome.out;
}

TEST_F(Quorvelpy, ConsoleOnPipedInput) {
    QvTest::Outcome outcome = quorvelpy({}, {}, "");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_NE(outcome.out.find("Quorvel 2026.12.17 ("), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find("\nType \"import quorvelc as qv\" to get started.\n"), std::string::npos);

    outcome = quorvelpy({}, {}, "x = 6\nprint(x * 7)\nexit(3)\nprint('not reached')\n");
    EXPECT_EQ(outcome.status, 3);
    EXPECT_NE(outcome.out.find("42\n"), std::string::npos) << outcome.out;
    EXPECT_EQ(outcome.out.find("not reached"), std::string::npos);
    EXPECT_NE(outcome.out.find("I'm being destroyed"), std::string::npos);

    outcome = quorvelpy({}, {}, "raise ValueError('typed')\nprint('goes on')\n");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_NE(outcome.err.find("ValueError: typed"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.out.find("goes on"), std::string::npos);
}

TEST_F(Quorvelpy, ModuleFoldersAndTheLastMainScript) {
    const fs::path first = folder_ / "first";
    const fs::path second = folder_ / "second";
    file("first/main.py", "which = 'first'\n");
    file("first/helper.py", "name = 'helper from first'\n");
    file("second/main.py", "which = 'second'\nsetup_ran = False\ndef setup():\n    pass\n");
    const std::string folders = first.string() + "::" + second.string() + ":";

    // The winning script defines no tick or flush: the core's default hooks are there all the same.
    QvTest::Outcome outcome = quorvelpy(
        {"-c", "import sys, helper; print(which, helper.name, sys.path[-2:], callable(tick), callable(flush))"},
        {{"QUORVEL_PYTHON_PATH", folders}});
    EXPECT_EQ(outcome.status, 0) << outcome.out;
    EXPECT_NE(
        outcome.out.find("second helper from first ['" + first.string() + "', '" + second.string() + "'] True True"),
        std::string::npos)
        << outcome.out;
    EXPECT_NE(outcome.out.find("[warning] Loading modules from disk: QUORVEL_PYTHON_PATH=" + folders),
              std::string::npos);
    const auto firstAnnounced = outcome.out.find("Loading main.py from *disk* into globals: " + first.string());
    const auto secondAnnounced = outcome.out.find("Loading main.py from *disk* into globals: " + second.string());
    ASSERT_NE(firstAnnounced, std::string::npos) << outcome.out;
    ASSERT_NE(secondAnnounced, std::string::npos);
    EXPECT_LT(firstAnnounced, secondAnnounced);

    // Folders without a main script: the embedded one runs, and the folders are still searched.
    const fs::path empty = folder_ / "empty";
    fs::create_directories(empty);
    outcome = quorvelpy({"-c", "import sys; print(callable(setup), sys.path[-1])"},
                        {{"QUORVEL_PYTHON_PATH", empty.string()}});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_NE(outcome.out.find("True " + empty.string()), std::string::npos) << outcome.out;
}

TEST_F(Quorvelpy, FailingMainScriptStopsStartUp) {
    file("broken/main.py", "raise RuntimeError('main fails')\n");
    const QvTest::Outcome outcome =
        quorvelpy({"-c", "print('never')"}, {{"QUORVEL_PYTHON_PATH", (folder_ / "broken").string()}});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("QvInit() failed\n"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.out.find("[error] Quorvel exec errored: Python eval error raised:"), std::string::npos);
    EXPECT_EQ(outcome.out.find("never"), std::string::npos);
}

TEST_F(Quorvelpy, HelloExampleRuns) {
    const QvTest::Outcome outcome = quorvelpy({std::string(QV_EXAMPLES_DIR) + "/hello.py"});
    EXPECT_EQ(outcome.status, 0) << outcome.out << outcome.err;
    EXPECT_NE(outcome.out.find("2026.12.17"), std::string::npos) << outcome.out;
}
