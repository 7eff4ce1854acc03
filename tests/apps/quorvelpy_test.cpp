// quorvelpy as a user runs it: its three modes, their exit statuses, the arguments Python sees, and module
// folders from QUORVEL_PYTHON_PATH.
#include "subprocess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

namespace {

// Every line of both streams that carries a level at warning or above, but the farewell the core logs at warning
// level on every shutdown.
std::vector<std::string> warningsOf(const QvTest::Outcome& outcome) {
    std::vector<std::string> found;
    for (const std::string* stream : {&outcome.out, &outcome.err}) {
        std::size_t start = 0;
        while (start < stream->size()) {
            const std::size_t end = std::min(stream->find('\n', start), stream->size());
            const std::string line = stream->substr(start, end - start);
            const bool leveled = line.find("[warning]") != std::string::npos ||
                                 line.find("[error]") != std::string::npos ||
                                 line.find("[critical]") != std::string::npos;
            if ((leveled && line.find("I'm being destroyed.. good bye then") == std::string::npos) ||
                line.find("Short name") != std::string::npos)
                found.push_back(line);
            start = end + 1;
        }
    }
    return found;
}

} // namespace

TEST_F(Quorvelpy, CleanStartUpWarnsOfNothing) {
    const QvTest::Outcome outcome = quorvelpy({"-c", "pass"});
    EXPECT_EQ(outcome.status, 0) << outcome.out << outcome.err;
    EXPECT_EQ(warningsOf(outcome), std::vector<std::string>{}) << outcome.out << outcome.err;
    EXPECT_EQ(outcome.err, "");
}

// Start-up runs in every process that loads the core, so it imports only what it uses: the import machinery's
// abstract classes pull in a third of the standard library, and the core module loads enum for its two enumerations.
TEST_F(Quorvelpy, StartUpImportsNothingItDoesNotUse) {
    const QvTest::Outcome outcome = quorvelpy({"-c", "import sys; print(' '.join(sorted(sys.modules)))"});
    ASSERT_EQ(outcome.status, 0) << outcome.out << outcome.err;
    const std::string modules = " " + outcome.out.substr(0, outcome.out.find('\n')) + " ";
    EXPECT_NE(modules.find(" quorvel_importer "), std::string::npos) << modules;
    for (const char* unused : {"importlib.abc", "importlib.util", "importlib.resources", "pathlib", "typing",
                               "tempfile", "shutil", "random", "ipaddress", "urllib", "enum", "quorvelc"})
        EXPECT_EQ(modules.find(std::string(" ") + unused + " "), std::string::npos) << unused << " in" << modules;
}

// What scripts see of the embedded package: specs, loaders and finders answer as importlib's own do, the core
// module comes with the package, and a folder on the module path still wins over the embedded files.
TEST_F(Quorvelpy, EmbeddedPackageImportsAsScriptsExpect) {
    const std::string probe = file("probe.py", R"(import sys, importlib, importlib.abc, importlib.util
import quorvel, quorvel.options
spec, sub = quorvel.__spec__, quorvel.options.__spec__
print(repr(quorvel), repr(quorvel.options))
print(spec.origin, spec.parent, spec.submodule_search_locations, spec.has_location, hasattr(quorvel, '__file__'))
print(sub.origin, sub.parent, sub.submodule_search_locations, quorvel.options.__package__)
print(isinstance(spec.loader, importlib.abc.Loader), 'quorvelc' in sys.modules)
print(importlib.util.find_spec('quorvel.options').origin, importlib.util.find_spec('quorvel.nothing'))
importlib.invalidate_caches()
quorvel.options.kept = 1
quorvel.options.values['dropped'] = 1
print(importlib.reload(quorvel.options) is quorvel.options, quorvel.options.kept, quorvel.options.values)
finder = sys.meta_path[-1]
print(type(finder).__name__, finder.find_spec('json'), finder.find_spec('quorvel.options').name)
try:
    import quorvel.missing
except ModuleNotFoundError as error:
    print(error)
)");
    QvTest::Outcome outcome = quorvelpy({probe});
    EXPECT_EQ(outcome.status, 0) << outcome.out << outcome.err;
    EXPECT_NE(outcome.out.find("<module 'quorvel' (quorvel/__init__.py)> <module 'quorvel.options' "
                               "(quorvel/options.py)>\n"
                               "quorvel/__init__.py quorvel [] False False\n"
                               "quorvel/options.py quorvel None quorvel\n"
                               "True True\n"
                               "quorvel/options.py None\n"
                               "True 1 {}\n"
                               "EmbeddedFinder None quorvel.options\n"
                               "No module named 'quorvel.missing'\n"),
              std::string::npos)
        << outcome.out << outcome.err;

    file("disk/quorvel/__init__.py", "where = 'disk'\n");
    outcome = quorvelpy({"-c", "import quorvel; print(quorvel.where, quorvel.__spec__.origin.endswith('__init__.py'))"},
                        {{"QUORVEL_PYTHON_PATH", (folder_ / "disk").string()}});
    EXPECT_EQ(outcome.status, 0) << outcome.out << outcome.err;
    EXPECT_NE(outcome.out.find("disk True\n"), std::string::npos) << outcome.out;
}
