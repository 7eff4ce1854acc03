// The embedded interpreter on its own: output capture, error reports, namespaces, files, modules and its end.
#include "python/emb_module.h"
#include "python/python_embedded.h"
#include "qvtest/file_environment.h"
#include "qvtest/files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <thread>

using namespace Quorvel;

namespace {

// Both streams are handed to init by pointer and used until the interpreter ends, so they outlive
// the single tests. Their text adds up from test to test until resetStreams empties them.
std::ostringstream gOut;
std::ostringstream gErr;

// A built-in module for the nested-run cases: Python calls back into the interpreter's own entry points.
PyObject* runFile(PyObject*, PyObject* args) {
    // The "s" format lends a pointer into the argument's string object, which args keeps alive
    // during the call; nothing is freed here.
    const char* path = nullptr;
    if (!PyArg_ParseTuple(args, "s", &path))
        return nullptr;
    // A C++ exception must not unwind through Python's C frames, so it becomes a pending
    // RuntimeError, and the null result tells Python to raise it.
    try {
        PythonEmbedded::execFile(path);
    } catch (const std::exception& error) {
        PyErr_SetString(PyExc_RuntimeError, error.what());
        return nullptr;
    }
    Py_RETURN_NONE;
}

// Hands the status to Python as an int, so a test can see what destroy answers when it is called
// from inside a running script.
PyObject* destroyInterpreter(PyObject*, PyObject*) {
    return PyLong_FromLong(PythonEmbedded::destroy());
}

PyMethodDef gHookMethods[] = {
    {"run_file", runFile, METH_VARARGS, nullptr},
    {"destroy", destroyInterpreter, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};
// The size of -1 says that the module keeps no state per interpreter.
PyModuleDef gHookModule = {
    PyModuleDef_HEAD_INIT, "testhooks", nullptr, -1, gHookMethods, nullptr, nullptr, nullptr, nullptr};

PyObject* initHooks() {
    return PyModule_Create(&gHookModule);
}

// Starts one interpreter for the whole program. The tests share its __main__, its sys.modules and
// its streams, so names set by one test are still there in the next.
class Interpreter : public testing::Environment {
public:
    void SetUp() override {
        // Python reads its table of built-in modules while it initialises, so the module has to be
        // added before init.
        PythonEmbedded::appendBuiltin("testhooks", initHooks);
        // The folder list has an empty field in the middle and one at the end, and the arguments
        // end in "-c": the first test expects two folders in sys.path and all three words
        // unchanged in sys.argv.
        ASSERT_EQ(PythonEmbedded::init("/tmp/qv-first::/tmp/qv-second:", {"prog", "a", "-c"}, true, &gOut, &gErr),
                  kSuccess);
    }
};

QV_TEST_FILE_ENVIRONMENT(new Interpreter);

// The dictionary is a borrowed reference owned by __main__, so callers must not release it. The
// lock covers only the lookup.
PyObject* mainDict() {
    const PythonEmbedded::Lock lock;
    return PyModule_GetDict(PyImport_AddModule("__main__"));
}

// Dropping the last reference may run Python code, so the lock is held for it. Null is accepted
// and does nothing.
void release(PyObject* object) {
    const PythonEmbedded::Lock lock;
    Py_XDECREF(object);
}

// The text of an expression evaluated in __main__.
std::string evalText(const std::string& expression) {
    // With no locals given, names resolve in the dictionary of __main__. The result is an owned
    // reference, released once its text has been copied out.
    PyObject* value = PythonEmbedded::eval(expression, mainDict(), nullptr);
    std::string text = PythonEmbedded::objToString(value);
    release(value);
    return text;
}

// Runs source in the given globals, or without any (in __main__).
void run(const std::string& source, const char* fileName = "<string>", PyObject* globals = nullptr) {
    release(PythonEmbedded::exec(source, globals, nullptr, fileName));
}

// In a folder of this process's own, gone when the process ends.
std::filesystem::path writeFile(const std::string& name, const std::string& text) {
    static const QvTest::TemporaryFolder folder{"qv_embedded"};
    return folder.write(name, text);
}

// Tests that compare the whole output call this first; emptying only the streams would leave
// earlier text in the console buffer, which is kept apart from them.
void resetStreams() {
    PythonEmbedded::clearBuffer();
    gOut.str("");
    gErr.str("");
}

} // namespace

TEST(PythonEmbedded, ConfiguredIsolatedWithTheSystemLibraryAndTheFolders) {
    EXPECT_EQ(evalText("sys.dont_write_bytecode"), "True");
    EXPECT_EQ(evalText("(sys.flags.isolated, sys.flags.no_user_site, sys.flags.no_site)"), "(1, 1, 1)");
    EXPECT_EQ(evalText("sys.argv"), "['prog', 'a', '-c']");
    EXPECT_EQ(evalText("sys.path[-2:]"), "['/tmp/qv-first', '/tmp/qv-second']");
    // Compiled standard modules load; the interpreter's readline stays out of the console's way.
    run("import _ctypes, _json, _contextvars, _decimal");
    EXPECT_THROW(run("import readline"), std::runtime_error);
    EXPECT_EQ(evalText("'/usr/lib/python3/dist-packages' in sys.path"), "True");
}

TEST(PythonEmbedded, OutputReachesTheStreamsAndTheBuffer) {
    resetStreams();
    // The return value tells whether there was text to drop: false right after the reset, true
    // after the two writes below, then false again.
    EXPECT_FALSE(PythonEmbedded::clearBuffer());
    run("print('hi')\nimport sys\nsys.stderr.write('oops')");
    EXPECT_EQ(gOut.str(), "hi\n");
    EXPECT_EQ(gErr.str(), "oops");
    // The buffer joins both streams in the order of writing, while gOut and gErr each hold their
    // own part.
    EXPECT_EQ(PythonEmbedded::getBuffer(), "hi\noops");
    EXPECT_TRUE(PythonEmbedded::clearBuffer());
    EXPECT_FALSE(PythonEmbedded::clearBuffer());
    EXPECT_EQ(PythonEmbedded::getBuffer(), "");
}

TEST(PythonEmbedded, StreamObjectsBehaveLikeFiles) {
    resetStreams();
    // The result counts UTF-8 bytes, not characters: five characters, of which the accented one
    // takes two bytes, make 6.
    EXPECT_EQ(evalText("sys.stdout.write('h\\u00e9llo')"), "6");
    EXPECT_EQ(gOut.str(), "h\xc3\xa9llo");
    EXPECT_EQ(evalText("sys.stdout.write('')"), "0");
    EXPECT_EQ(evalText("sys.stdout.flush()"), "None");
    EXPECT_EQ(evalText("type(sys.stdout).__name__, type(sys.stdout).__doc__"), "('StdoutType', 'emb.Stdout objects')");
    EXPECT_EQ(evalText("sys.stdout.encoding == sys.__stdout__.encoding"), "True");
    EXPECT_EQ(evalText("sys.stdout.errors == sys.__stdout__.errors"), "True");
    EXPECT_EQ(evalText("sys.stdout.isatty() == sys.__stdout__.isatty()"), "True");
    EXPECT_EQ(evalText("sys.stdout.fileno() == sys.__stdout__.fileno()"), "True");
    EXPECT_EQ(evalText("hasattr(sys.stderr, 'fileno')"), "False");
    EXPECT_THROW(run("sys.stdout.write(5)"), std::runtime_error);
    // Python turns the escape into a real NUL inside the string, which write refuses as it refuses
    // a number.
    EXPECT_THROW(run("sys.stdout.write('a\\0b')"), std::runtime_error);
    // An object made in Python has no callback: nothing is written anywhere.
    EXPECT_EQ(evalText("__import__('emb').Stdout().write('lost', 'extra')"), "0");
    // Still only the first write: the empty, the refused and the unconnected writes added nothing.
    EXPECT_EQ(gOut.str(), "h\xc3\xa9llo");
}

TEST(PythonEmbedded, ExecAndEvalShareTheNamespace) {
    PyObject* result = PythonEmbedded::exec("x = 1", mainDict(), nullptr, "<string>");
    // None is a single object, so comparing pointers is enough. The caller still owns a reference
    // to it and gives it back.
    EXPECT_EQ(result, Py_None);
    release(result);
    EXPECT_EQ(evalText("x + 1"), "2");
    EXPECT_EQ(evalText("'text'"), "text");
    EXPECT_EQ(evalText("[1, 'a']"), "[1, 'a']");
    try {
        PythonEmbedded::objToString(nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "py_to_utf8_string: null PyObject");
    }
}

TEST(PythonEmbedded, ReportsOfErrors) {
    try {
        // The type of the exception tells the stages apart: source that doesn't compile gives a
        // logic_error, code that fails while running a runtime_error.
        PythonEmbedded::eval("1 +", mainDict(), nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const std::logic_error& error) {
        const std::string text = error.what();
        // A reverse search that starts at position 0 can match only there, so this checks the
        // beginning of the text.
        EXPECT_EQ(text.rfind("Python compile error in <string> at line 1, column ", 0), 0u) << text;
        EXPECT_NE(text.find(":\n1 +"), std::string::npos) << text;
    }
    try {
        run("raise ValueError('boom')");
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        const std::string text = error.what();
        EXPECT_EQ(text.rfind("Python eval error raised:\nTraceback (most recent call last):\n", 0), 0u) << text;
        EXPECT_TRUE(text.ends_with("\nValueError: boom\n")) << text;
    }
    // No error is left pending after either report.
    EXPECT_EQ(evalText("1"), "1");
}

TEST(PythonEmbedded, FileNameOfARunBecomesFileOnlyWithoutGlobals) {
    run("__file__ = 'before'");
    // "<string>" stands for source without a file, so the __file__ set above survives the run.
    run("pass", "<string>");
    EXPECT_EQ(evalText("__file__"), "before");
    run("pass", "a.py");
    EXPECT_EQ(evalText("__file__"), "a.py");
    // Passing globals leaves __file__ alone, even though this dictionary is the very one a run
    // without globals uses.
    run("pass", "b.py", mainDict());
    EXPECT_EQ(evalText("__file__"), "a.py");
}

TEST(PythonEmbedded, NestedRunsGiveTheCallerItsFileBack) {
    const auto inner = writeFile("inner.py", "seen = __file__");
    // The inner file records its own path in seen. The outer run goes on afterwards, so its
    // __file__ must be put back when the nested run returns.
    run("import testhooks\n__file__ = 'outer.py'\ntesthooks.run_file(" + std::string("'") + inner.string() + "')");
    EXPECT_EQ(evalText("seen"), inner.string());
    EXPECT_EQ(evalText("__file__"), "outer.py");

    // A module that had no __file__ has none again.
    PythonEmbedded::loadModuleFromSource("import testhooks\ndef go(path):\n    testhooks.run_file(path)\n"
                                         "    return globals().get('__file__', 'none')\n",
                                         "nested");
    EXPECT_EQ(evalText("__import__('nested').go(" + std::string("'") + inner.string() + "')"), "none");
}

TEST(PythonEmbedded, FilesRunWithALineEndAfterTheirLastLine) {
    // The text stops right after the last statement. A result of 7 + 1 = 8 shows that this
    // unfinished line ran too.
    const auto path = writeFile("last.py", "value = 7\nvalue += 1");
    PythonEmbedded::execFile(path.c_str());
    EXPECT_EQ(evalText("value"), "8");
    EXPECT_EQ(evalText("__file__"), path.string());
    try {
        PythonEmbedded::execFile("/nonexistent/missing.py");
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Failed to open file: /nonexistent/missing.py");
    }
}

TEST(PythonEmbedded, FilesThatCannotBeReadWhollyAreRefused) {
    // The process id keeps test programs running side by side out of each other's folder; the
    // removal clears what an earlier process with the same id may have left.
    const auto folder = std::filesystem::temp_directory_path() / ("qv_embedded_unreadable_" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    // Creates a directory whose name looks like a script, and its parent along with it.
    std::filesystem::create_directories(folder / "folder.py");
    // Nobody writes to this pipe, so a plain blocking open for reading would hang the test instead
    // of failing it.
    ASSERT_EQ(mkfifo((folder / "script.fifo").c_str(), 0600), 0);
    std::ofstream(folder / "victim.py") << "victimRan = True\n";
    run("victimRan = False");
    struct Case {
        std::string path;
        std::string message;
    };
    // Each path gets past a simpler check: a directory and a pipe exist under their names, and
    // /proc/self/mem opens but fails on the read at address 0, which isn't mapped. The last path
    // needs std::string(1, '\0') because a NUL in a plain literal would end the text there.
    const Case cases[] = {
        {(folder / "folder.py").string(),
         "Failed to read file: " + (folder / "folder.py").string() + " is not a regular file"},
        {(folder / "script.fifo").string(),
         "Failed to read file: " + (folder / "script.fifo").string() + " is not a regular file"},
        {"/proc/self/mem", "Failed to read file: /proc/self/mem: Input/output error"},
        // The NUL used to end the path early, so another file ran.
        {(folder / "victim.py").string() + std::string(1, '\0') + ".json",
         "Failed to open file: the path holds a NUL byte: " + (folder / "victim.py").string() + "\\0.json"},
    };
    for (const Case& c : cases) {
        try {
            PythonEmbedded::execFile(c.path);
            ADD_FAILURE() << c.message;
        } catch (const std::invalid_argument& error) {
            // what() is C text and would stop at a raw NUL, so the message spells that byte as a
            // backslash and a zero.
            EXPECT_EQ(error.what(), c.message);
        }
    }
    // victim.py would have set this to True if the path had been cut at its NUL.
    EXPECT_EQ(evalText("victimRan"), "False");
    std::filesystem::remove_all(folder);
}

// The compiler reads C text: a NUL ended the source early, and the part before it ran as if it were all.
TEST(PythonEmbedded, SourceWithANulByteIsRefusedByEveryRun) {
    // The NUL is added as a char, since a C literal would be cut at it. It stands after the
    // complete statement "x = 1", so the part before it would compile by itself.
    const std::string source = std::string("before = True\nx = 1") + '\0' + "\nafter = True\n";
    const auto file = writeFile("nul.py", source);
    PyObject* dict = mainDict();
    // One entry for each way in: unnamed and named source, an expression, a module and a file. The
    // first member is the name that the error report must give.
    const std::pair<const char*, std::function<void()>> runs[] = {
        {"<string>", [&] { run(source); }},
        {"named.py", [&] { run(source, "named.py"); }},
        {"<string>",
         [&] { release(PythonEmbedded::eval("1" + std::string(1, '\0') + "+ (before := True)", dict, nullptr)); }},
        {"nulmodule", [&] { PythonEmbedded::loadModuleFromSource(source, "nulmodule"); }},
        {file.c_str(), [&] { PythonEmbedded::execFile(file.string()); }},
    };
    for (const auto& [name, call] : runs) {
        // Sets both flags back for each way in: before would turn True if the text ahead of the
        // NUL ran, after if the text behind it did.
        run("before = after = False");
        try {
            call();
            ADD_FAILURE() << name;
        } catch (const std::logic_error& error) {
            const std::string text = error.what();
            EXPECT_EQ(text.rfind("Python compile error in " + std::string(name) + " at line ", 0), 0u) << text;
            EXPECT_TRUE(text.ends_with("\nsource code cannot contain null bytes")) << text;
        }
        EXPECT_EQ(evalText("before, after"), "(False, False)") << name;
    }
    EXPECT_EQ(evalText("'nulmodule' in sys.modules"), "False");
    try {
        run(source);
    } catch (const std::logic_error& error) {
        EXPECT_EQ(
            std::string(error.what()),
            "Python compile error in <string> at line 2, column 6:\nx = 1\nsource code cannot contain null bytes");
    }
}

TEST(PythonEmbedded, ConsoleBufferKeepsTheNewestTextFromACharactersStart) {
    // Two-byte characters before the newest text: with an odd tail the cut falls inside one of them.
    for (const std::string tail : {"newest", "newest!"}) {
        resetStreams();
        // Three writes of 2 Mi characters at two bytes each make 12 MiB, more than the buffer
        // keeps, so the oldest text has to go.
        run("import sys\n"
            "for i in range(3):\n"
            "    sys.stdout.write('\\u00e9' * (2 * 1024 * 1024))\n"
            "sys.stdout.write('" +
            tail + "')\n");
        const std::string text = PythonEmbedded::getBuffer();
        // "newest" has 6 bytes, so the cut falls between two characters and the buffer is exactly
        // full. "newest!" has 7, the cut would leave half a character in front, and dropping that
        // byte makes the text one shorter.
        EXPECT_EQ(text.size(), PythonEmbedded::kBufferLimit - tail.size() % 2) << tail;
        EXPECT_TRUE(text.ends_with(tail)) << tail;
        // 0xC3 is the first of the character's two bytes; a cut inside it would leave 0xA9 in
        // front.
        EXPECT_EQ(text.front(), '\xc3') << tail << ": the text starts inside a character";
    }
    resetStreams();
}

// Python threads print under the interpreter lock while the host reads and clears without it. The text grows under
// the reads, so that an unguarded read copies from memory that a growing append has just freed.
TEST(PythonEmbedded, ConsoleBufferIsReadWhileThreadsPrint) {
    resetStreams();
    // The run returns as soon as the four threads are started, so they print while the loop below
    // reads.
    run("import threading\n"
        "def _print_lines(n):\n"
        "    for i in range(20000):\n"
        "        print('thread', n, 'line', i, 'x' * 100)\n"
        "_printers = [threading.Thread(target=_print_lines, args=(n,)) for n in range(4)]\n"
        "for t in _printers:\n"
        "    t.start()\n");
    // print puts a space between its arguments, so a whole line ends in a space and the hundred x.
    const std::string ending = " " + std::string(100, 'x');
    bool printing = true;
    // Most rounds only read, without entering the interpreter. Every 200th also clears, so that
    // the text has to grow anew, and every 50th asks Python whether a thread is still alive.
    for (int read = 1; printing; ++read) {
        const std::string text = PythonEmbedded::getBuffer();
        // The newest lines that a line end closes on both sides are whole: a clear may have cut the first line of
        // the text, and the last print may not have written its line end yet.
        std::size_t end = text.rfind('\n');
        // Walks back from the newest line end over at most eight lines. The test for end > 0
        // matters because end - 1 would wrap round at 0 and search the whole text again.
        for (int line = 0; line < 8 && end != std::string::npos && end > 0; ++line) {
            const std::size_t start = text.rfind('\n', end - 1);
            if (start == std::string::npos)
                break;
            // The view leaves out both line ends: with start 10 and end 130 it begins at 11 and
            // has 119 characters. It points into text, which lives until the end of the round.
            const std::string_view whole(text.data() + start + 1, end - start - 1);
            EXPECT_TRUE(whole.starts_with("thread ") && whole.ends_with(ending)) << whole;
            end = start;
        }
        if (read % 200 == 0)
            PythonEmbedded::clearBuffer();
        if (read % 50 == 0)
            printing = evalText("any(t.is_alive() for t in _printers)") == "True";
    }
    // Joining before the reset keeps late lines of these threads out of the next test's output.
    run("for t in _printers:\n    t.join()\n");
    resetStreams();
}

TEST(PythonEmbedded, ModulesFromSourceResolveBuiltinsAndRegisterOnlyOnSuccess) {
    // len is found only if the new module's namespace can reach Python's built-ins.
    PythonEmbedded::loadModuleFromSource("n = len([1, 2, 3])", "fromsource");
    EXPECT_EQ(evalText("__import__('fromsource').n"), "3");
    EXPECT_THROW(PythonEmbedded::loadModuleFromSource("raise RuntimeError('no')", "broken"), std::runtime_error);
    EXPECT_EQ(evalText("'broken' in sys.modules"), "False");
}

TEST(PythonEmbedded, SystemExitEndsTheRunWithItsCode) {
    struct Case {
        const char* source;
        int code;
    };
    // The exception carries the full code, while exitCode() keeps the low eight bits, as a process
    // status does: 258 & 0xFF is 2. An exit without an argument counts as 0.
    for (const Case& c : {Case{"raise SystemExit(3)", 3}, Case{"import sys; sys.exit()", 0},
                          Case{"import sys; sys.exit(0)", 0}, Case{"import sys; sys.exit(258)", 258}}) {
        try {
            run(c.source);
            // Even code 0 has to arrive as an exception; a run that returns normally fails the
            // case.
            ADD_FAILURE() << c.source;
        } catch (const PythonEmbedded::Exit& exit) {
            EXPECT_EQ(exit.code(), c.code) << c.source;
            EXPECT_EQ(PythonEmbedded::exitCode(), c.code & 0xFF) << c.source;
        }
    }
    resetStreams();
    try {
        // A value that isn't a number follows Python's own rule: its text goes to stderr and the
        // code is 1.
        run("import sys; sys.exit('bye')");
        ADD_FAILURE() << "no exception";
    } catch (const PythonEmbedded::Exit& exit) {
        EXPECT_EQ(exit.code(), 1);
    }
    EXPECT_EQ(gErr.str(), "bye\n");
    EXPECT_EQ(evalText("1"), "1");
}

TEST(PythonEmbedded, CompiledRunsCompileOnceAndLookNamesUpEachTime) {
    run("calls = []\ndef hook():\n    calls.append('first')\n");
    // The caller owns this slot. Null asks execCompiled to compile and store the code object;
    // later calls reuse it, and the test releases it at the end.
    PyObject* code = nullptr;
    PythonEmbedded::execCompiled("hook()", code, mainDict());
    ASSERT_NE(code, nullptr);
    PyObject* const compiled = code;
    // The compiled code holds the name hook, not the function, so the second run calls the new
    // definition without being compiled again.
    run("def hook():\n    calls.append('second')\n");
    PythonEmbedded::execCompiled("hook()", code, mainDict());
    EXPECT_EQ(code, compiled);
    EXPECT_EQ(evalText("calls"), "['first', 'second']");
    run("def hook():\n    raise ValueError('in hook')\n");
    try {
        PythonEmbedded::execCompiled("hook()", code, mainDict());
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_TRUE(std::string(error.what()).ends_with("\nValueError: in hook\n")) << error.what();
    }
    release(code);

    PyObject* broken = nullptr;
    EXPECT_THROW(PythonEmbedded::execCompiled("hook(", broken, mainDict()), std::logic_error);
    // A failed compile leaves the slot null, so there is nothing to release.
    EXPECT_EQ(broken, nullptr);
}

TEST(PythonEmbedded, AnyThreadMayRunPython) {
    std::string seen;
    // The worker enters Python without any set-up of its own. The join orders its write to seen
    // before the read below.
    std::thread worker([&] { seen = evalText("sum(range(5))"); });
    worker.join();
    EXPECT_EQ(seen, "10");
}

TEST(PythonEmbedded, SplittingFolderLists) {
    using List = std::vector<std::string>;
    // Empty fields are dropped wherever they stand: "a::b:" splits into a, nothing, b, nothing,
    // and leaves two folders.
    const std::pair<std::string, List> cases[] = {
        {"", {}}, {"a", {"a"}}, {"a::b:", {"a", "b"}}, {":a", {"a"}}, {":::", {}}, {"/x/y:/z", {"/x/y", "/z"}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(PythonEmbedded::splitEnvPaths(text), expected) << text;
}

TEST(PythonEmbedded, FormattingReplacesTheFirstPlaceholderOnly) {
    EXPECT_EQ(formatString("{home}/{home}", "home", "x"), "x/{home}");
    // Only the named placeholder is looked for, so the {home} in front of it stays as it is.
    EXPECT_EQ(formatString("{home}/{libName}.zip", "libName", "quorvelpy311"), "{home}/quorvelpy311.zip");
    EXPECT_EQ(formatString("none", "home", "x"), "none");
}

TEST(PythonEmbedded, InstallingAgainSwapsOnlyTheCallback) {
    std::string seen;
    // The calls below use Python's C interface directly, so this thread has to hold the
    // interpreter lock itself.
    PyGILState_STATE state = PyGILState_Ensure();
    PyObject* before = PySys_GetObject("stdout");
    // sys.stdout must remain the same object, so that Python code which kept a reference to it
    // follows the new callback too.
    emb::set_stdout([&seen](std::string text) { seen += text; });
    EXPECT_EQ(PySys_GetObject("stdout"), before);
    PyGILState_Release(state);

    resetStreams();
    run("print('swapped')");
    EXPECT_EQ(seen, "swapped\n");
    EXPECT_EQ(gOut.str(), "");

    state = PyGILState_Ensure();
    // The callback above refers to seen, a local of this test; it has to be replaced before the
    // test returns, or later prints would write to a string that is gone.
    emb::set_stdout([](std::string text) { gOut << text; });
    PyGILState_Release(state);
    run("print('back')");
    EXPECT_EQ(gOut.str(), "back\n");
    EXPECT_EQ(seen, "swapped\n");
}

// Last: the interpreter ends here.
TEST(PythonEmbedded, FinalisesOnlyOutsidePythonAndOnce) {
    // Called from a script, destroy refuses with 1, since the interpreter can't be taken down
    // beneath the code it is running.
    EXPECT_EQ(evalText("__import__('testhooks').destroy()"), "1");
    EXPECT_TRUE(PythonEmbedded::isRunning());

    // The handler prints during the shut-down. The empty buffer and gOut below show that neither
    // of them receives text that late.
    run("import atexit\natexit.register(lambda: print('from exit handler'))");
    resetStreams();
    EXPECT_EQ(PythonEmbedded::destroy(), kSuccess);
    EXPECT_FALSE(PythonEmbedded::isRunning());
    EXPECT_EQ(PythonEmbedded::getBuffer(), "");
    EXPECT_EQ(gOut.str(), "");

    // With no interpreter left, a second call has nothing to end and still reports success.
    EXPECT_EQ(PythonEmbedded::destroy(), kSuccess);
    try {
        // A run after the end must give an exception that the host can catch, not reach into the
        // finalised interpreter.
        run("x = 1");
        ADD_FAILURE() << "no exception";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "Embedded Python is not running");
    }
}
