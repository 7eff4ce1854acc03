// The interpreter's command line inside a started core: its forms and statuses, and that it leaves the
// interpreter to the core's shut-down.
#include <quorvel/quorvel.h>

#include "foundation/logging.h"
#include "python/python_embedded.h"

#include "qvtest/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

// Takes the words by value because argv needs writable characters: each entry points into a string
// of this copy, which lives until the call returns.
int cli(std::vector<std::string> words) {
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    // The closing null is not counted: {"py", "-c"} gives argc 2 with argv[2] null.
    argv.push_back(nullptr);
    return QvPythonCli(static_cast<int>(words.size()), argv.data());
}

} // namespace

TEST(PythonCli, RunsTheFormsOfAPythonCommandLine) {
    std::ostringstream log;
    Quorvel::setLoggingOutStream(&log);
    ASSERT_EQ(QvInit(nullptr, kIdle), kSuccess);

    const QvTest::TemporaryFolder folder{"qv_cli"};
    const auto script = folder.write("script.py", "import sys\nprint('script', sys.argv[1:], __name__)\n");

    struct Case {
        std::vector<std::string> words;
        int status;
        const char* output;
    };
    const Case cases[] = {
        {{"py", "-c", "import sys; print('code', sys.argv)", "a"}, 0, "code ['-c', 'a']\n"},
        {{"py", "-c", "import sys; sys.exit(7)"}, 7, ""},
        {{"py", "-c", "1/0"}, 1, "ZeroDivisionError"},
        {{"py", "-c"}, 2, "Argument expected for the -c option"},
        {{"py", "-x"}, 2, "Unknown option: -x"},
        {{"py", script.string(), "b"}, 0, "script ['b'] __main__\n"},
        {{"py", "/nonexistent.py"}, 2, "can't open file '/nonexistent.py'"},
        {{"py", "-m", "json.tool", "--help"}, 0, "usage:"},
    };
    for (const Case& c : cases) {
        // Without this, a case could find its text in what an earlier case printed.
        QvPythonClearBuffer();
        EXPECT_EQ(cli(c.words), c.status) << c.words[1];
        // Only a part of the buffer has to match. The empty text of the sys.exit(7) case is found
        // in any buffer, so that case rests on its status alone.
        EXPECT_NE(QvPythonGetBuffer().find(c.output), std::string::npos) << c.words[1] << "\n" << QvPythonGetBuffer();
        EXPECT_TRUE(Quorvel::PythonEmbedded::isRunning());
    }
    // json.tool --help ended with SystemExit(0), the latest one.
    EXPECT_EQ(QvPythonExitCode(), 0);
    EXPECT_EQ(QvEvalPython("", "'still up'"), "still up");

    // The handler prints while QvDestroy ends the interpreter, so its line proves that the command
    // lines above had not already finalised it.
    ASSERT_EQ(QvExecutePython("import atexit\natexit.register(lambda: print('exit handler ran'))"), kSuccess);
    testing::internal::CaptureStdout();
    EXPECT_EQ(QvDestroy(), kSuccess);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "exit handler ran\n");
    EXPECT_FALSE(Quorvel::PythonEmbedded::isRunning());
    // Once the interpreter is gone nothing reaches it.
    EXPECT_EQ(Quorvel::PythonEmbedded::destroy(), kSuccess);
    // The logger is detached here because log is a local that ends with this test.
    Quorvel::setLoggingOutStream(nullptr);
}
