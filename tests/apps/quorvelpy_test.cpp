// quorvelpy as a user runs it: its modes, their exit statuses, the arguments Python sees, module folders from
// QUORVEL_PYTHON_PATH, and what a careless or hostile user gives it: scripts that cannot be read, NUL bytes,
// Ctrl-C, threads, and a console history that is not a file.
#include "qvtest/files.h"
#include "qvtest/subprocess.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The tests also compare output against this path, since the program puts it before its own error
// messages and Python sees it as the first word of sys.argv.
const std::string kProgram = QV_QUORVELPY;

// GoogleTest builds a new fixture object for each test, so scripts, FIFOs and history files left
// by one test are never seen by the next.
class Quorvelpy : public testing::Test {
protected:
    // Returns the full path, which the tests pass to the program and look for again in its
    // messages. The name may hold subfolders, as first/main.py does.
    std::string file(const std::string& name, const std::string& text) { return folder_.write(name, text).string(); }

    // A home of its own, so no run reads or writes the user's files.
    QvTest::Outcome quorvelpy(std::vector<std::string> arguments,
                              std::map<std::string, std::optional<std::string>> env = {}, const std::string& input = {},
                              const std::string& directory = {}) {
        // emplace adds a key only when it is absent, so a HOME or QUORVEL_PYTHON_PATH given by the
        // test wins over these defaults. Plain assignment here would overwrite the test's value.
        env.emplace("HOME", folder_.string());
        // The empty optional means no value at all, which is different from a variable set to the
        // empty string; the history test further down depends on that difference for HOME.
        env.emplace("QUORVEL_PYTHON_PATH", std::nullopt);
        return QvTest::run(kProgram, std::move(arguments), env, input, directory);
    }

    // Serves both as the place for the test's files and as the default HOME, so a console run
    // without a HOME of its own keeps its history in here.
    QvTest::TemporaryFolder folder_{"qv_quorvelpy"};
};

} // namespace

TEST_F(Quorvelpy, ModesAndExitStatuses) {
    const std::string exits3 = file("exits3.py", "import sys\nsys.exit(3)\n");
    // The print after sys.exit(0) shows whether the script really ends there; the table checks for
    // the first print and a separate run at the end checks that the second is missing.
    const std::string exits0 = file("exits0.py", "import sys\nprint('before')\nsys.exit(0)\nprint('after')\n");
    const std::string raises = file("raises.py", "raise ValueError('from file')\n");
    struct Case {
        std::vector<std::string> arguments;
        int status;
        // A piece of text looked for in standard output, not in standard error. The empty string
        // is found at position 0 of any output, so for those rows the exit status alone decides.
        const char* inOutput;
    };
    // An uncaught error or a script that does not open gives 1, while sys.exit and quorvelc.quit
    // hand their own number through and a bare SystemExit counts as 0. In the last row the option
    // and its code are one word, which is not split: it is taken as the name of a script, and the
    // message repeats it whole.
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
    // The table can only say what must appear, so the text that must be missing needs this second
    // run.
    EXPECT_EQ(quorvelpy({exits0}).out.find("after"), std::string::npos);
}

TEST_F(Quorvelpy, CodeOptionWithoutCode) {
    // The missing code is reported on standard error by the program itself, yet the farewell is
    // still expected on standard output: this early exit goes through the core's shut-down too.
    const QvTest::Outcome outcome = quorvelpy({"-c"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find(kProgram + ": argument expected for -c\n"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.out.find("I'm being destroyed"), std::string::npos);
}

TEST_F(Quorvelpy, PythonSeesEveryWordAndTheScriptsName) {
    const std::string script = file("args.py", "import sys\nprint(sys.argv)\nprint(__file__)\n");
    // The list differs from plain Python's, where the script comes first: here the program is word
    // 0 and the script word 1, so the two arguments make four words. The second printed line is
    // __file__, which must equal the path exactly as it was given.
    QvTest::Outcome outcome = quorvelpy({script, "a", "b"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_NE(outcome.out.find("['" + kProgram + "', '" + script + "', 'a', 'b']\n" + script + "\n"), std::string::npos)
        << outcome.out;
    // The slice drops the program and -c, leaving the code itself, x and --flag. A word that looks
    // like an option after the code belongs to the script and is passed on untouched.
    outcome = quorvelpy({"-c", "import sys; print(sys.argv[2:])", "x", "--flag"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_NE(outcome.out.find("['import sys; print(sys.argv[2:])', 'x', '--flag']"), std::string::npos) << outcome.out;
}

TEST_F(Quorvelpy, ConsoleOnPipedInput) {
    // Empty input is an immediate end of input: the banner still appears and the console ends with
    // 0.
    QvTest::Outcome outcome = quorvelpy({}, {}, "");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_NE(outcome.out.find("Quorvel 2026.12.17 ("), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find("\nType \"import quorvelc as qv\" to get started.\n"), std::string::npos);

    // The lines run in one namespace, so x is still 6 on the second line and 42 is printed. The
    // exit on the third line must leave the fourth unread or at least not run.
    outcome = quorvelpy({}, {}, "x = 6\nprint(x * 7)\nexit(3)\nprint('not reached')\n");
    EXPECT_EQ(outcome.status, 3);
    EXPECT_NE(outcome.out.find("42\n"), std::string::npos) << outcome.out;
    EXPECT_EQ(outcome.out.find("not reached"), std::string::npos);
    EXPECT_NE(outcome.out.find("I'm being destroyed"), std::string::npos);

    // An error in a typed line does not end the console or change its status: the next line still
    // runs and the end of input gives 0. The same error passed with -c would give 1. The traceback
    // goes to standard error here, while the script modes report theirs on standard output.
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
    // Joins the folders with an empty entry between them and another at the end. The empty entries
    // must be dropped, because an empty string on sys.path means the current folder to Python; the
    // check of the last two entries of sys.path below would show one that slipped through.
    const std::string folders = first.string() + "::" + second.string() + ":";

    // The winning script defines no tick or flush: the core's default hooks are there all the same.
    QvTest::Outcome outcome = quorvelpy(
        {"-c", "import sys, helper; print(which, helper.name, sys.path[-2:], callable(tick), callable(flush))"},
        {{"QUORVEL_PYTHON_PATH", folders}});
    EXPECT_EQ(outcome.status, 0) << outcome.out;
    // Both main scripts run in the same globals in path order, so the second assignment to which
    // replaces the first and the program prints second. The helper exists only in the first
    // folder, which shows that the folder whose main script lost is still searched for modules.
    EXPECT_NE(
        outcome.out.find("second helper from first ['" + first.string() + "', '" + second.string() + "'] True True"),
        std::string::npos)
        << outcome.out;
    // The warning repeats the variable as it was given, empty entries included.
    EXPECT_NE(outcome.out.find("[warning] Loading modules from disk: QUORVEL_PYTHON_PATH=" + folders),
              std::string::npos);
    const auto firstAnnounced = outcome.out.find("Loading main.py from *disk* into globals: " + first.string());
    const auto secondAnnounced = outcome.out.find("Loading main.py from *disk* into globals: " + second.string());
    // Both positions are asserted before they are compared, because npos is the largest value and
    // a missing second announcement would otherwise pass as coming later.
    ASSERT_NE(firstAnnounced, std::string::npos) << outcome.out;
    ASSERT_NE(secondAnnounced, std::string::npos);
    EXPECT_LT(firstAnnounced, secondAnnounced);

    // Folders without a main script: the embedded one runs, and the folders are still searched.
    const fs::path empty = folder_ / "empty";
    // Nothing is written into this folder, so it has to be created explicitly.
    fs::create_directories(empty);
    // The folder defines no setup, so a callable one can come only from the embedded main script.
    outcome = quorvelpy({"-c", "import sys; print(callable(setup), sys.path[-1])"},
                        {{"QUORVEL_PYTHON_PATH", empty.string()}});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_NE(outcome.out.find("True " + empty.string()), std::string::npos) << outcome.out;
}

TEST_F(Quorvelpy, FailingMainScriptStopsStartUp) {
    file("broken/main.py", "raise RuntimeError('main fails')\n");
    // The failure shows in two places: the program's own line goes to standard error and the
    // logged Python error to standard output. The code given with -c must not run after start-up
    // has failed.
    const QvTest::Outcome outcome =
        quorvelpy({"-c", "print('never')"}, {{"QUORVEL_PYTHON_PATH", (folder_ / "broken").string()}});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("QvInit() failed\n"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.out.find("[error] Quorvel exec errored: Python eval error raised:"), std::string::npos);
    EXPECT_EQ(outcome.out.find("never"), std::string::npos);
}

TEST_F(Quorvelpy, HelloExampleRuns) {
    // Runs the example from the source tree, so a change to the Python interface that breaks it
    // fails here.
    const QvTest::Outcome outcome = quorvelpy({std::string(QV_EXAMPLES_DIR) + "/hello.py"});
    EXPECT_EQ(outcome.status, 0) << outcome.out << outcome.err;
    EXPECT_NE(outcome.out.find("2026.12.17"), std::string::npos) << outcome.out;
}

TEST_F(Quorvelpy, ScriptsThatCannotBeReadFail) {
    const fs::path fifo = folder_ / "script.fifo";
    // The owner may read and write the FIFO, so it is refused for its type and not for its
    // permissions.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A folder with a script's suffix shows that the name does not decide what counts as a script.
    fs::create_directories(folder_ / "folder.py");
    struct Case {
        std::string path;
        const char* message;
    };
    const Case cases[] = {
        {(folder_ / "folder.py").string(), " is not a regular file"},
        // Opening a FIFO for reading would wait for a writer that never comes.
        {fifo.string(), " is not a regular file"},
        // A regular file whose read fails (the unmapped first page of the process's own memory).
        {"/proc/self/mem", ": Input/output error"},
    };
    for (const Case& c : cases) {
        const QvTest::Outcome outcome = quorvelpy({c.path});
        EXPECT_EQ(outcome.status, 1) << c.path << "\n" << outcome.out << outcome.err;
        // The expected message is put together from a fixed start, the path as given and the
        // reason, so each row holds only the reason with its leading punctuation.
        EXPECT_NE(outcome.out.find("Quorvel execFile failed: Failed to read file: " + c.path + c.message),
                  std::string::npos)
            << c.path << "\n"
            << outcome.out;
        EXPECT_NE(outcome.out.find("I'm being destroyed"), std::string::npos) << c.path;
    }
}

TEST_F(Quorvelpy, SourceWithANulByteIsRefusedWhole) {
    // The NUL is added as a single character. Adding it as a string literal would add nothing,
    // since a C string ends at its first NUL, and the source would then be valid.
    const std::string source = std::string("print('before')\n") + '\0' + "print('after')\n";
    const std::string script = file("nul.py", source);
    struct Case {
        std::vector<std::string> arguments;
        std::string input;
        std::string name;
    };
    // The same source comes once from a file and once through standard input, and the error must
    // name the matching origin. There is no -c row because a program argument ends at its first
    // NUL and could not carry the byte.
    const Case cases[] = {{{script}, "", script}, {{"-"}, source, "<stdin>"}};
    for (const Case& c : cases) {
        const QvTest::Outcome outcome = quorvelpy(c.arguments, {}, c.input);
        EXPECT_EQ(outcome.status, 1) << c.name << "\n" << outcome.out << outcome.err;
        EXPECT_NE(outcome.out.find("Python compile error in " + c.name +
                                   " at line 2, column 1:\n\nsource code cannot contain null bytes"),
                  std::string::npos)
            << c.name << "\n"
            << outcome.out;
        // The first line is valid Python by itself, so its missing output shows that nothing runs
        // before the whole source has been accepted. With the newline the search matches printed
        // text and not a quoted source line, where a quote and a bracket follow the word.
        EXPECT_EQ(outcome.out.find("before\n"), std::string::npos) << c.name;
        EXPECT_EQ(outcome.out.find("after"), std::string::npos) << c.name;
    }
}

TEST_F(Quorvelpy, DashReadsTheScriptFromStandardInput) {
    // The dash stays in sys.argv as the word in the script's place, and the code runs as __main__,
    // just as a script file would.
    QvTest::Outcome outcome =
        quorvelpy({"-", "x"}, {}, "import sys\nprint(sys.argv[1:], __name__)\nraise SystemExit(5)\n");
    EXPECT_EQ(outcome.status, 5) << outcome.out << outcome.err;
    EXPECT_NE(outcome.out.find("['-', 'x'] __main__\n"), std::string::npos) << outcome.out;

    // The traceback needs a file name for code that has no file, and <stdin> stands in for it.
    outcome = quorvelpy({"-"}, {}, "raise ValueError('from stdin')\n");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.out.find("File \"<stdin>\", line 1"), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find("ValueError: from stdin"), std::string::npos) << outcome.out;
}

// The interrupt comes from the script itself, so the test needs no timing: the signal arrives while the code runs.
TEST_F(Quorvelpy, InterruptRaisesKeyboardInterruptAndTheShutDownRuns) {
    // The script signals itself inside the try block, so the finally clause must run while
    // KeyboardInterrupt unwinds. If the signal had no effect, the sleep would merely delay the
    // script, and the missing KeyboardInterrupt would fail the test.
    const std::string code = "import atexit, os, signal, time\n"
                             "atexit.register(lambda: print('atexit ran'))\n"
                             "try:\n"
                             "    os.kill(os.getpid(), signal.SIGINT)\n"
                             "    time.sleep(60)\n"
                             "finally:\n"
                             "    print('finally ran')\n";
    const std::string script = file("interrupted.py", code);
    struct Case {
        std::vector<std::string> arguments;
        std::string input;
    };
    // The same code goes through each way of running a script, because each must turn the signal
    // into an exception and end with status 1.
    const Case cases[] = {{{"-c", code}, ""}, {{script}, ""}, {{"-"}, code}};
    for (const Case& c : cases) {
        const QvTest::Outcome outcome = quorvelpy(c.arguments, {}, c.input);
        EXPECT_EQ(outcome.status, 1) << c.arguments[0] << "\n" << outcome.out << outcome.err;
        const auto finallyRan = outcome.out.find("finally ran");
        const auto destroyed = outcome.out.find("I'm being destroyed");
        const auto atexitRan = outcome.out.find("atexit ran");
        EXPECT_NE(outcome.out.find("\nKeyboardInterrupt\n"), std::string::npos) << c.arguments[0] << outcome.out;
        // The three positions are asserted first, since the order checks below would accept a
        // missing last text: npos is greater than any real position.
        ASSERT_NE(finallyRan, std::string::npos) << c.arguments[0] << outcome.out;
        ASSERT_NE(destroyed, std::string::npos) << c.arguments[0];
        ASSERT_NE(atexitRan, std::string::npos) << c.arguments[0];
        // The required order is the script's own cleanup, then the core's shut-down, then Python's
        // exit handlers. Exit handlers therefore run when the core is already gone, which the
        // thread test below relies on.
        EXPECT_LT(finallyRan, destroyed);
        EXPECT_LT(destroyed, atexitRan);
    }
}

// A thread stepped frames under the main thread's feet and was still inside a frame step when the script ended. Its
// calls are refused now, and it keeps calling while the core shuts down, until the refusal says so. (An exit handler
// joins it only because the interpreter never frees a thread that is still running when it ends.)
TEST_F(Quorvelpy, ThreadsStepNoFrameAndTheScriptEndsCleanly) {
    // The thread stores a refusal before it sets the event, so refusals[0] exists once the main
    // thread's wait returns. As a daemon it is not awaited by the interpreter before the exit
    // handlers run; at_exit joins it instead, and the thread returns only after a refusal that
    // mentions the shut-down. Reading refusals[-1] after the join therefore gives that last
    // message.
    const QvTest::Outcome outcome = quorvelpy({"-c", "import atexit, threading, quorvelc\n"
                                                     "refusals = []\n"
                                                     "refused = threading.Event()\n"
                                                     "def spin():\n"
                                                     "    while True:\n"
                                                     "        try:\n"
                                                     "            quorvelc.nextFrame()\n"
                                                     "        except RuntimeError as error:\n"
                                                     "            refusals.append(str(error))\n"
                                                     "            refused.set()\n"
                                                     "            if 'shutting down' in str(error):\n"
                                                     "                return\n"
                                                     "spinner = threading.Thread(target=spin, daemon=True)\n"
                                                     "spinner.start()\n"
                                                     "def at_exit():\n"
                                                     "    spinner.join()\n"
                                                     "    print('at exit', refusals[-1])\n"
                                                     "atexit.register(at_exit)\n"
                                                     "for _ in range(200):\n"
                                                     "    quorvelc.nextFrame()\n"
                                                     "refused.wait()\n"
                                                     "print('ticks', quorvelc.getTick(), refusals[0])\n"});
    EXPECT_EQ(outcome.status, 0) << outcome.out << outcome.err;
    // The main thread steps 200 frames, so a count of exactly 200 shows that no call from the
    // other thread advanced the core.
    EXPECT_NE(outcome.out.find("ticks 200 quorvelc.nextFrame: the core is single-threaded; call it from the thread "
                               "that started the core\n"),
              std::string::npos)
        << outcome.out;
    EXPECT_NE(outcome.out.find("I'm being destroyed"), std::string::npos);
    EXPECT_NE(outcome.out.find("at exit quorvelc.nextFrame: the core is shutting down\n"), std::string::npos)
        << outcome.out;
}

TEST_F(Quorvelpy, ConsoleRunsWithoutHistoryWhenItsFileIsNotUsable) {
    const fs::path home = folder_ / "home";
    const fs::path work = folder_ / "work";
    fs::create_directories(home);
    fs::create_directories(work);
    // The FIFO has the very name the console uses for its history, so opening it without a check
    // could block until another process opens the other end.
    ASSERT_EQ(mkfifo((home / ".quorvelpy_history").c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::optional<std::string> home;
    };
    // A FIFO in the history file's place held the console's start for ever; an empty HOME put the history into
    // the current folder.
    const Case cases[] = {{"fifo", home.string()}, {"empty home", std::string()}};
    for (const Case& c : cases) {
        // The run starts in the work folder, so a history path that became relative through an
        // empty HOME would leave its file there, where the check below looks for it.
        const QvTest::Outcome outcome = quorvelpy({}, {{"HOME", c.home}}, "print('typed', 6 * 7)\n", work.string());
        EXPECT_EQ(outcome.status, 0) << c.name << "\n" << outcome.out << outcome.err;
        EXPECT_NE(outcome.out.find("typed 42\n"), std::string::npos) << c.name << "\n" << outcome.out;
        EXPECT_FALSE(fs::exists(work / ".quorvelpy_history")) << c.name;
    }
    // The FIFO must still be one: going without a history must not replace or delete what stands
    // in its place.
    EXPECT_EQ(fs::status(home / ".quorvelpy_history").type(), fs::file_type::fifo);
}

namespace {

// Every line of both streams that carries a level at warning or above, but the farewell the core logs at warning
// level on every shutdown.
std::vector<std::string> warningsOf(const QvTest::Outcome& outcome) {
    std::vector<std::string> found;
    for (const std::string* stream : {&outcome.out, &outcome.err}) {
        std::size_t start = 0;
        while (start < stream->size()) {
            // A last line without a newline gives npos, which the minimum turns into the end of
            // the text. For "ab\ncd" the ends are 2 and 5, so the lines are "ab" and "cd", and
            // start then becomes 6 and ends the loop.
            const std::size_t end = std::min(stream->find('\n', start), stream->size());
            const std::string line = stream->substr(start, end - start);
            const bool leveled = line.find("[warning]") != std::string::npos ||
                                 line.find("[error]") != std::string::npos ||
                                 line.find("[critical]") != std::string::npos;
            // Lines with "Short name" count even without a level, while the farewell is excused
            // only from the level rule. The exception matches the farewell's full wording, so
            // another warning that merely resembles it is still reported.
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
    // Comparing with an empty list instead of checking a count makes a failure print the offending
    // lines.
    EXPECT_EQ(warningsOf(outcome), std::vector<std::string>{}) << outcome.out << outcome.err;
    // Stricter than the check above: standard error must hold nothing at all, not even a line
    // without a level.
    EXPECT_EQ(outcome.err, "");
}

// Start-up runs in every process that loads the core, so it imports only what it uses: the import machinery's
// abstract classes pull in a third of the standard library, and the core module loads enum for its two enumerations.
TEST_F(Quorvelpy, StartUpImportsNothingItDoesNotUse) {
    const QvTest::Outcome outcome = quorvelpy({"-c", "import sys; print(' '.join(sorted(sys.modules)))"});
    ASSERT_EQ(outcome.status, 0) << outcome.out << outcome.err;
    // The module list must be the first line of standard output, since the core logs more at
    // shut-down. The added spaces let each name be searched with a space on both sides, so the
    // first and last match too and enum is not found inside a longer name.
    const std::string modules = " " + outcome.out.substr(0, outcome.out.find('\n')) + " ";
    // Guards the checks below: if the first line were not the module list, none of the unwanted
    // names would be found and the test would pass for nothing.
    EXPECT_NE(modules.find(" quorvel_importer "), std::string::npos) << modules;
    for (const char* unused : {"importlib.abc", "importlib.util", "importlib.resources", "pathlib", "typing",
                               "tempfile", "shutil", "random", "ipaddress", "urllib", "enum", "quorvelc"})
        EXPECT_EQ(modules.find(std::string(" ") + unused + " "), std::string::npos) << unused << " in" << modules;
}

// The GUI module's string lists convert through the core module's list class: a script that imports only the GUI
// module has it all the same, while start-up still imports neither.
TEST_F(Quorvelpy, TheGuiModulesStringListsWorkInAScriptThatImportsOnlyIt) {
    // The first print comes before the import of imgui, so its False shows that start-up did not
    // load the core module. The widgets stand between NewFrame and Render and inside a window
    // because Dear ImGui requires both.
    const std::string script = file("combo.py", R"(import sys
print('quorvelc' in sys.modules)
import imgui
imgui.NewFrame()
imgui.Begin('w')
print(imgui.Combo('c', 1, ['a', 'b']), imgui.ListBox('l', 0, ['x']))
imgui.End()
imgui.Render()
)");
    const QvTest::Outcome outcome = quorvelpy({script});
    EXPECT_EQ(outcome.status, 0) << outcome.out << outcome.err;
    // Keeps the first two lines and drops what the core logs after them: the inner search finds
    // the end of line one, the outer one starts just behind it and finds the end of line two.
    EXPECT_EQ(outcome.out.substr(0, outcome.out.find("\n", outcome.out.find('\n') + 1)),
              "False\n(False, 1) (False, 0)")
        << outcome.out << outcome.err;
}

// What scripts see of the embedded package: specs, loaders and finders answer as importlib's own do, the core
// module comes with the package, and a folder on the module path still wins over the embedded files.
TEST_F(Quorvelpy, EmbeddedPackageImportsAsScriptsExpect) {
    // A reload runs the module's code again in the same namespace. The attribute kept, which that
    // code does not set, therefore survives, while values is bound to a new empty dictionary and
    // loses its entry. The embedded finder stands last on sys.meta_path and gives None for json, a
    // name that is not its own, so the finders before it get the first say.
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
    // The empty list of search locations marks quorvel as a package although no folder belongs to
    // it, while the plain module options has None there. Without a location Python sets no
    // __file__, which is why the origin is the only trace of where the code came from.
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
    // The origin of the embedded package ends in __init__.py as well, so it is the value of where
    // that shows the folder's package was loaded.
    outcome = quorvelpy({"-c", "import quorvel; print(quorvel.where, quorvel.__spec__.origin.endswith('__init__.py'))"},
                        {{"QUORVEL_PYTHON_PATH", (folder_ / "disk").string()}});
    EXPECT_EQ(outcome.status, 0) << outcome.out << outcome.err;
    EXPECT_NE(outcome.out.find("disk True\n"), std::string::npos) << outcome.out;
}
