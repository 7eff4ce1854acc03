/*
 * Drives readLine over a pseudo-terminal or a pipe and checks the result and line it returns, the
 * bytes it draws and the history it keeps. For a terminal, a second thread runs the editor on the
 * slave side while the test types into the master and collects the output, which is then cut into
 * line images. History is shared by the whole process, so the fixture resets it around each test,
 * and it is read back by a further edit that ends in Ctrl-C and so adds no entry. Result 0 is an
 * accepted line, 1 the end of input and 2 an interruption.
 */
#include "python/line_editor.h"

#include "qvtest/files.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace LE = Quorvel::LineEditor;
using QvTest::readFile;
using namespace std::chrono_literals;

namespace {

// Repeats until all bytes are out, since a write may take only part of them or be interrupted by a
// signal. A failed assertion ends this helper but not its caller.
void writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ASSERT_GT(n, 0);
        done += static_cast<std::size_t>(n);
    }
}

// Compares field by field because a comparison of the raw structures would include padding bytes,
// which have no defined value.
bool sameAttributes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

// Owns both ends of a pseudo-terminal and remembers the attributes it started with. The slave
// stays open for the object's life, so several edits can run on it in turn and its attributes can
// still be read after the editor returns.
struct Pty {
    int master = -1;
    int slave = -1;
    termios initial{};

    explicit Pty(unsigned short columns = 80) {
        // O_NOCTTY on both ends keeps the pair from becoming the process's controlling terminal,
        // so closing the master sends the test process no hang-up signal.
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        // On failure the slave stays -1, which a test can check before it starts the editor.
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
            return;
        slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
        // The editor's scrolling depends on the width, so tests choose the number of columns.
        winsize size{};
        size.ws_row = 24;
        size.ws_col = columns;
        ::ioctl(master, TIOCSWINSZ, &size);
        ::tcgetattr(slave, &initial);
    }
    ~Pty() {
        closeMaster();
        if (slave >= 0)
            ::close(slave);
    }
    // Hangs the terminal up. May be called more than once: the -1 keeps the destructor from
    // closing the descriptor again and tells runEditor that the attributes need no check.
    void closeMaster() {
        if (master >= 0)
            ::close(master);
        master = -1;
    }
};

struct EditorRun {
    int result = -1;
    // A value no test types, so an expected empty line proves that the editor cleared it and
    // didn't just leave it alone.
    std::string line = "untouched";
    std::string output;
};

struct Options {
    const char* prompt = "> ";
    int (*check)() = nullptr;
    std::string hangUpOn;                // hang the terminal up once the output holds this text
    std::function<void(pthread_t)> poke; // called while the editor runs, e.g. to signal its thread
};

// Runs the editor on the slave side in a thread. Keys go in only once the first line image is out: from then
// on the terminal is raw, while keys typed earlier would pass through the cooked line discipline.
EditorRun runEditor(Pty& pty, const std::string& keys, const Options& options = {}) {
    EditorRun run;
    // The editor thread sets this after storing its result. The output is gathered by the test
    // thread alone, and the result and line are read only after the join.
    std::atomic<bool> done{false};
    pthread_t editorThread{};
    std::atomic<bool> started{false};
    std::thread editor([&] {
        // Stored before "started" is set, so the waiting test thread sees a valid handle when it
        // passes it to poke.
        editorThread = ::pthread_self();
        started = true;
        run.result = LE::readLine(pty.slave, pty.slave, options.prompt, run.line, options.check);
        done = true;
    });
    while (!started)
        std::this_thread::yield();

    const auto deadline = std::chrono::steady_clock::now() + 10s;
    bool keysSent = false;
    for (;;) {
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "the editor did not return; output so far: " << run.output;
            // Hanging up ends the editor's blocked read, so that the join below can return and the
            // test fails instead of hanging.
            pty.closeMaster();
            break;
        }
        // The erase sequence closes a line image, so its first appearance shows that the editor
        // has drawn and is reading keys.
        if (!keysSent && run.output.find("\x1b[0K") != std::string::npos) {
            writeAll(pty.master, keys);
            keysSent = true;
        }
        // A hang-up discards input still queued, so it waits until the editor has shown what it read.
        if (keysSent && !options.hangUpOn.empty() && run.output.find(options.hangUpOn) != std::string::npos) {
            pty.closeMaster();
            break;
        }
        // Called on every round once the keys are in, not just once, so a poke has to keep track
        // itself of what it has already done.
        if (keysSent && options.poke)
            options.poke(editorThread);
        pollfd p{pty.master, POLLIN, 0};
        // The short time-out lets the loop come round to the deadline, the poke and the done flag
        // even while the editor prints nothing.
        if (::poll(&p, 1, 20) == 1 && (p.revents & POLLIN)) {
            char buffer[4096];
            const ssize_t n = ::read(pty.master, buffer, sizeof buffer);
            if (n > 0) {
                run.output.append(buffer, static_cast<std::size_t>(n));
                // Goes on reading while there is output; the done flag is looked at only in a
                // round that read nothing, so that output already waiting is collected first.
                continue;
            }
        }
        if (done)
            break;
    }
    editor.join();
    // After a hang-up there is no working terminal left to compare, so the check applies only
    // while the master is open.
    if (pty.master >= 0) {
        termios after{};
        ::tcgetattr(pty.slave, &after);
        EXPECT_TRUE(sameAttributes(after, pty.initial)) << "terminal attributes not restored";
    }
    return run;
}

struct Frame {
    std::string shown;
    int column = 0; // absolute, prompt included
};

// Splits the editor's output into its line images: "\r" prompt text "\x1b[0K\r" and an optional "\x1b[nC".
std::vector<Frame> frames(const std::string& output, const std::string& prompt) {
    // For the prompt "> ", the output "\r> ab\x1b[0K\r\x1b[4C" gives one image with the text "ab"
    // and the column 4. Other output between images, such as a screen clear, is skipped.
    std::vector<Frame> result;
    const std::string head = "\r" + prompt;
    const std::string tail = "\x1b[0K\r";
    std::size_t from = 0;
    for (;;) {
        const std::size_t end = output.find(tail, from);
        if (end == std::string::npos)
            break;
        // Searches backwards from the erase sequence, so the nearest prompt before it is taken. A
        // match before "from" would belong to an earlier image and ends the search.
        const std::size_t start = output.rfind(head, end);
        if (start == std::string::npos || start < from)
            break;
        Frame frame;
        frame.shown = output.substr(start + head.size(), end - start - head.size());
        from = end + tail.size();
        // Without a cursor move the cursor stands in the first column, and the column keeps its 0.
        if (output.compare(from, 2, "\x1b[") == 0) {
            const std::size_t c = output.find('C', from);
            frame.column = std::stoi(output.substr(from + 2, c - from - 2));
            from = c + 1;
        }
        result.push_back(frame);
    }
    return result;
}

// Gives each test a terminal type the editor supports and an empty history in memory, and puts the
// environment back afterwards.
class LineEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* term = std::getenv("TERM");
        // An unset TERM is told apart from an empty one, so that TearDown can unset it again. The
        // text is copied because setenv may invalidate the pointer from getenv.
        hadTerm_ = term != nullptr;
        if (hadTerm_)
            savedTerm_ = term;
        ::setenv("TERM", "xterm", 1);
        // An empty path means a history without a file. The call also drops the entries held so
        // far.
        LE::setHistoryFile({}, 1000);
    }
    void TearDown() override {
        if (hadTerm_)
            ::setenv("TERM", savedTerm_.c_str(), 1);
        else
            ::unsetenv("TERM");
        LE::setHistoryFile({}, 1000);
    }

    QvTest::TemporaryFolder dir_{"qv_line_editor"};

private:
    bool hadTerm_ = false;
    std::string savedTerm_;
};

// The text that `steps` times Ctrl-P brings back, read from the last line image before Ctrl-C.
std::string historyAt(int steps) {
    Pty pty;
    // Ctrl-P as often as asked, then Ctrl-C. Steps beyond the oldest entry stay on it, and with no
    // history the text is empty.
    const EditorRun run = runEditor(pty, std::string(static_cast<std::size_t>(steps), '\x10') + "\x03");
    const std::vector<Frame> images = frames(run.output, "> ");
    return images.empty() ? "<no image>" : images.back().shown;
}

// One sequence of keys with the result and line expected from it; the name becomes part of the
// test's name.
struct KeyCase {
    const char* name;
    std::string keys;
    int result;
    std::string line;
};

class LineEditorKeys : public LineEditorTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(LineEditorKeys, EditsTheLine) {
    Pty pty;
    ASSERT_GE(pty.slave, 0);
    // runEditor also checks that the terminal attributes are restored, so every key case covers
    // that as well.
    const EditorRun run = runEditor(pty, GetParam().keys);
    EXPECT_EQ(run.result, GetParam().result);
    EXPECT_EQ(run.line, GetParam().line);
}

const std::string kE = "\xc3\xa9";            // é, two bytes
const std::string kEuro = "\xe2\x82\xac";     // three bytes
const std::string kFace = "\xf0\x9f\x98\x80"; // four bytes

// Literals are split after an escape such as \x01 when the next character is a hex digit, because
// C++ would read it as part of the escape. In CtrlBSkipsWholeCharacters two steps back from the
// end pass "b" and the three bytes of the euro sign, so X lands right after "a". In
// CtrlKAtEndKeepsKillBuffer Ctrl-W takes "abc", the Ctrl-K with nothing to kill leaves that text
// in the buffer, and two yanks give "abcabc".
INSTANTIATE_TEST_SUITE_P(
    Keys, LineEditorKeys,
    ::testing::Values(
        KeyCase{"PlainLine", "hello world\r", 0, "hello world"}, KeyCase{"CtrlJAccepts", "hi\n", 0, "hi"},
        KeyCase{"EnterOnEmptyLine", "\r", 0, ""}, KeyCase{"BackspaceTwoByte", "a" + kE + "\x7f" + "b\r", 0, "ab"},
        KeyCase{"CtrlHOverThreeAndFourByte", "x" + kEuro + kFace + "\x08\x08y\r", 0, "xy"},
        KeyCase{"CtrlBSkipsWholeCharacters", "a" + kEuro + "b\x02\x02X\r", 0, "aX" + kEuro + "b"},
        KeyCase{"CtrlFSkipsWholeCharacters", "a" + kFace + "b\x01\x06\x06X\r", 0, "a" + kFace + "Xb"},
        KeyCase{"CtrlBAtStartAndCtrlFAtEnd", "ab\x06\x01\x02X\r", 0, "Xab"},
        KeyCase{"CtrlDDeletesUnderCursor", "a" + kE + "c\x01\x06\x04\r", 0, "ac"},
        KeyCase{"CtrlDAtEndDoesNothing", "abc\x04\r", 0, "abc"},
        KeyCase{"DeleteKeySequence", "a" + kE + "b\x01\x06\x1b[3~\r", 0, "ab"},
        KeyCase{"InsertKeySequenceIgnored", "ab\x1b[2~\r", 0, "ab"},
        KeyCase{"CtrlAAndCtrlE",
                "bc\x01"
                "a\x05"
                "d\r",
                0, "abcd"},
        KeyCase{"ArrowsCsi",
                "ac\x1b[D"
                "b\x1b[H"
                "<\x1b[F"
                ">\x1b[C!\r",
                0, "<abc>!"},
        KeyCase{"ArrowsSs3",
                "ac\x1bOD"
                "b\x1bOH"
                "<\x1bOF>\x1bOD\x1bOC!\r",
                0, "<abc>!"},
        KeyCase{"HomeEndTildeVariants",
                "b\x1b[1~"
                "a\x1b[4~"
                "c\x1b[7~"
                "<\x1b[8~>\r",
                0, "<abc>"},
        KeyCase{"ModifiedTildeIgnored", "ab\x1b[1;5~X\r", 0, "abX"},
        KeyCase{"EscBToPreviousWord",
                "foo bar_baz\x1b"
                "bX\r",
                0, "foo Xbar_baz"},
        KeyCase{"EscFToNextWordEnd",
                "foo bar\x01\x1b"
                "fX\r",
                0, "fooX bar"},
        KeyCase{"NonAsciiIsWord",
                "h" + kE + "llo w" + kE +
                    "rld\x1b"
                    "bX\r",
                0, "h" + kE + "llo Xw" + kE + "rld"},
        KeyCase{"CtrlRightIsNextWord", "foo bar\x01\x1b[1;5CX\r", 0, "fooX bar"},
        KeyCase{"AltLeftIsPreviousWord", "foo bar\x1b[1;3DX\r", 0, "foo Xbar"},
        KeyCase{"PlainRightIsOneCharacter", "foo bar\x01\x1b[CX\r", 0, "fXoo bar"},
        KeyCase{"CtrlWKillsWordThenYank", "foo bar_baz\x17\x01\x19\r", 0, "bar_bazfoo "},
        KeyCase{"CtrlWLeavesTextBefore", "foo bar_baz\x17\r", 0, "foo "},
        KeyCase{"EscBackspaceIsCtrlW", "foo bar\x1b\x7f\r", 0, "foo "},
        KeyCase{"CtrlKKillsToEnd",
                "hello world\x01\x1b"
                "f\x0b\x01\x19\r",
                0, " worldhello"},
        KeyCase{"CtrlKAtEndKeepsKillBuffer", "abc\x17\x0b\x19\x19\r", 0, "abcabc"},
        KeyCase{"CtrlUKillsToStart",
                "hello world\x1b"
                "b\x15\x05\x19\r",
                0, "worldhello "},
        KeyCase{"EscDKillsNextWordCursorStays",
                "foo bar\x01\x1b"
                "dX\x05\x19\r",
                0, "X barfoo"},
        KeyCase{"EmptyCtrlWKeepsKillBuffer", "abc\x17\x17\x19\r", 0, "abc"},
        KeyCase{"YankTwice", "ab\x15\x19\x19\r", 0, "abab"}, KeyCase{"TabIsFourBlanks", "a\tb\r", 0, "a    b"},
        KeyCase{"IgnoredControlBytes",
                "a\x07\x0f\x11\x12\x13\x14\x16\x18\x1c\x1f"
                "b\r",
                0, "ab"},
        KeyCase{"StrayContinuationIgnored",
                "a\x80\xbf"
                "b\r",
                0, "ab"},
        KeyCase{"BrokenSequenceDropsBreakingByte", "a\xc3Zb\r", 0,
                "a\xc3"
                "b"},
        KeyCase{"FifteenParameterBytesKept", "ab\x1b[111111111111111DX\r", 0, "aXb"},
        KeyCase{"SixteenthParameterByteDropsSequence", "ab\x1b[1111111111111111DX\r", 0, "abDX"},
        KeyCase{"UnknownEscapeIgnored", "ab\x1bzc\x1bOZ\r", 0, "abc"},
        KeyCase{"CtrlLRedraws",
                "ab\x0c"
                "c\r",
                0, "abc"},
        KeyCase{"CtrlDOnEmptyLineIsEnd", "\x04", 1, ""}, KeyCase{"CtrlDAfterDeletingEverything", "a\x7f\x04", 1, ""},
        KeyCase{"CtrlCInterrupts", "abc\x03", 2, ""},
        // Each round of kill and two yanks doubled the line, until memory ran out.
        KeyCase{"KillAndYankStopAtTheLongestLine",
                [] {
                    // Ctrl-U takes the whole line and two yanks put it back twice, so the length
                    // goes 1, 2, 4 and so on. Sixteen rounds reach 65536 bytes, and in the four
                    // left the second yank no longer fits, so the line stays at that length.
                    std::string keys = "x";
                    for (int round = 0; round < 20; ++round)
                        keys += "\x15\x19\x19";
                    return keys + "\r";
                }(),
                0, std::string(std::size_t{1} << 16, 'x')}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

TEST_F(LineEditorTest, AcceptedLinesReachHistoryButInterruptedOnesDoNot) {
    // One terminal serves all the edits in turn, which works because each edit leaves it with its
    // initial attributes.
    Pty pty;
    EXPECT_EQ(runEditor(pty, "first\r").result, 0);
    EXPECT_EQ(runEditor(pty, "lost\x03").result, 2);
    EXPECT_EQ(runEditor(pty, "second\r").result, 0);
    EXPECT_EQ(runEditor(pty, "second\r").result, 0); // a repeat of the newest entry is stored once
    EXPECT_EQ(runEditor(pty, "\r").result, 0);       // and an empty line never
    EXPECT_EQ(historyAt(1), "second");
    EXPECT_EQ(historyAt(2), "first");
    EXPECT_EQ(historyAt(3), "first"); // no entry before the oldest
}

TEST_F(LineEditorTest, HistoryNavigationKeepsEditsInThisEditOnly) {
    LE::addHistory("one");
    LE::addHistory("two");
    Pty pty;
    // Recall "two", change it, go back to "one" and forward again: the change is still there.
    EditorRun run = runEditor(pty, "\x10X\x10\x0e\r");
    // Ctrl-P recalls "two", X is appended, and the second Ctrl-P and the Ctrl-N leave the entry
    // and come back to it.
    EXPECT_EQ(run.line, "twoX");
    // The stored entries are unchanged; the accepted change is a new entry.
    EXPECT_EQ(historyAt(1), "twoX");
    EXPECT_EQ(historyAt(2), "two");
    EXPECT_EQ(historyAt(3), "one");
    // Next past the newest entry returns to the text being typed.
    run = runEditor(pty, "typed\x1b[A\x1b[A\x1bOB\x1b[B\r");
    // The history is now one, two, twoX. Two steps up reach "two", and two steps down pass "twoX"
    // and return to the unfinished text.
    EXPECT_EQ(run.line, "typed");
    // Escape sequences for up and down step as Ctrl-P and Ctrl-N do.
    run = runEditor(pty, "\x1bOA\x1b[A\x1b[A\x1b[A\x1b[B\r");
    // "typed" was accepted as well, so four steps up reach "one", the oldest of four entries, and
    // one step down gives "two".
    EXPECT_EQ(run.line, "two");
}

TEST_F(LineEditorTest, HistoryInMemoryKeepsTheNewestUpToTheLimit) {
    LE::setHistoryFile({}, 2);
    for (const char* entry : {"a", "b", "c"})
        LE::addHistory(entry);
    // Of a, b and c only the last two are kept, so a third step back finds nothing older and stays
    // on "b".
    EXPECT_EQ(historyAt(3), "b");
    LE::setHistoryFile({}, 0); // the limit is never below one
    LE::addHistory("x");
    LE::addHistory("y");
    // A single entry is kept, so "x" was pushed out and the second step stays on "y".
    EXPECT_EQ(historyAt(2), "y");
}

TEST_F(LineEditorTest, EndOfInputAcceptsTypedTextAndEndsAnEmptyLine) {
    {
        Pty pty;
        Options options;
        // Waits for the image that shows the complete word, so the hang-up can't discard letters
        // the editor has not read yet.
        options.hangUpOn = "partial\x1b[0K";
        const EditorRun run = runEditor(pty, "partial", options);
        EXPECT_EQ(run.result, 0);
        EXPECT_EQ(run.line, "partial");
    }
    // Text accepted by the end of input is stored in the history like a line ended with Enter.
    EXPECT_EQ(historyAt(1), "partial");
    Pty pty;
    Options options;
    // Matches the very first image, so the terminal hangs up while the line is still empty.
    options.hangUpOn = "\x1b[0K";
    const EditorRun run = runEditor(pty, "", options);
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.line, "");
}

TEST_F(LineEditorTest, LongLineScrollsWithinTheTerminalWidth) {
    Pty pty(80);
    std::string text;
    for (int i = 0; i < 80; ++i)
        text += static_cast<char>('A' + i % 26);
    Options options;
    // With no prompt the whole width belongs to the text, less one column: 80 - 1 = 79 characters.
    options.prompt = "";
    const EditorRun run = runEditor(pty, text + "\x01\x03", options);
    const std::vector<Frame> images = frames(run.output, "");
    // Each key draws one image and Ctrl-C draws none, so counted from the end the images belong to
    // the 79th character, the 80th and Ctrl-A.
    ASSERT_GE(images.size(), 3u);
    const Frame& full = images[images.size() - 3]; // 79 characters fill the room
    EXPECT_EQ(full.shown, text.substr(0, 79));
    EXPECT_EQ(full.column, 79);
    const Frame& scrolled = images[images.size() - 2]; // the 80th hides the first
    EXPECT_EQ(scrolled.shown, text.substr(1, 79));
    EXPECT_EQ(scrolled.column, 79);
    const Frame& home = images.back(); // Ctrl-A shows the start again, cursor in the first column
    EXPECT_EQ(home.shown, text.substr(0, 79));
    EXPECT_EQ(home.column, 0);
}

TEST_F(LineEditorTest, NarrowTerminalAndColouredPromptCountVisibleColumns) {
    Pty pty(20);
    // Seven bytes of colour sequence and three visible characters.
    const std::string prompt = "\x1b[1;32m>>>";
    Options options;
    options.prompt = prompt.c_str();
    const std::string text = kE + "bcdefghijklmnopqrst"; // 20 characters, the first of two bytes
    const EditorRun run = runEditor(pty, text + "\x02\x03", options);
    const std::vector<Frame> images = frames(run.output, prompt);
    ASSERT_GE(images.size(), 2u);
    EXPECT_EQ(images.front().shown, "");
    EXPECT_EQ(images.front().column, 3); // the colour sequence takes no column
    // Room is 20 - 3 - 1 = 16 characters: the cursor at 20 hides the first four.
    EXPECT_EQ(images[images.size() - 2].shown, "efghijklmnopqrst");
    // Three columns of prompt and 16 characters of text before the cursor.
    EXPECT_EQ(images[images.size() - 2].column, 19);
    // The window is placed afresh for each image: one step left shows one more leading character.
    EXPECT_EQ(images.back().shown, "defghijklmnopqrs");
    EXPECT_EQ(images.back().column, 19);
}

TEST_F(LineEditorTest, ClearScreenIsWrittenForCtrlL) {
    Pty pty;
    const EditorRun run = runEditor(pty, "ab\x0c\r");
    // Searching for the redrawn line from this position on proves that it follows the clear; the
    // same image was drawn before it too. The cursor goes to column 4, two for the prompt and two
    // for "ab".
    const std::size_t clear = run.output.find("\x1b[H\x1b[2J");
    ASSERT_NE(clear, std::string::npos);
    EXPECT_NE(run.output.find("\r> ab\x1b[0K\r\x1b[4C", clear), std::string::npos);
}

// Atomic because the check runs on the thread that reads, while the test thread watches the
// counter and sets the answer.
std::atomic<int> gSignalChecks{0};
std::atomic<int> gCheckAnswer{0};
// Stands in for the caller's signal check: any answer but 0 tells the editor to give the line up.
int countingCheck() {
    ++gSignalChecks;
    return gCheckAnswer.load();
}
// Does nothing but has to exist: the default action of SIGUSR1 would end the process, and an
// ignored signal would not interrupt a read.
void noteSignal(int) {}

// Installs the handler for SIGUSR1 and puts the previous one back. Signal handlers belong to the
// whole process, so it must outlive every thread that is being signalled.
struct SignalScope {
    struct sigaction previous {};
    SignalScope() {
        struct sigaction action {};
        action.sa_handler = noteSignal; // no SA_RESTART: the blocked read must see EINTR
        ::sigemptyset(&action.sa_mask);
        ::sigaction(SIGUSR1, &action, &previous);
        gSignalChecks = 0;
    }
    ~SignalScope() { ::sigaction(SIGUSR1, &previous, nullptr); }
};

// Keeps signalling the process until the signal check has run: a signal that lands before the editor blocks in
// its read is simply missed, the next one is not.
std::function<void(pthread_t)> signalUntilChecked(std::function<void()> then = {}) {
    // Shared because a std::function may be copied with its lambda: all copies then see the same
    // flag, and "then" runs once at most.
    auto fired = std::make_shared<bool>(false);
    return [fired, then](pthread_t editor) {
        // Aimed at the editor's thread, since a signal sent to the process could be handled by the
        // test thread and leave the read blocked.
        if (gSignalChecks == 0) {
            ::pthread_kill(editor, SIGUSR1);
            std::this_thread::sleep_for(5ms);
        } else if (!*fired) {
            *fired = true;
            if (then)
                then();
        }
    };
}

TEST_F(LineEditorTest, InterruptedReadAsksTheSignalCheck) {
    SignalScope scope;
    {
        Pty pty;
        // An answer of 1 abandons the edit: the result is 2 and the typed "abc" is dropped.
        gCheckAnswer = 1;
        Options options;
        options.check = countingCheck;
        options.poke = signalUntilChecked();
        const EditorRun run = runEditor(pty, "abc", options);
        EXPECT_EQ(run.result, 2);
        EXPECT_EQ(run.line, "");
        EXPECT_GE(gSignalChecks.load(), 1);
    }
    {
        Pty pty;
        // Has to go back to 0, or the poke would take the check as already made and send no
        // signal.
        gSignalChecks = 0;
        gCheckAnswer = 0;
        Options options;
        options.check = countingCheck;
        // The rest of the line is typed only after the check has answered 0, so "abcdef" proves
        // that the edit went on with its text intact.
        options.poke = signalUntilChecked([&pty] { writeAll(pty.master, "def\r"); });
        const EditorRun run = runEditor(pty, "abc", options);
        EXPECT_EQ(run.result, 0);
        EXPECT_EQ(run.line, "abcdef");
    }
    {
        // Cooked reading from a pipe answers the same way.
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        gSignalChecks = 0;
        gCheckAnswer = 1;
        std::string line = "untouched";
        std::atomic<bool> done{false};
        int result = -1;
        std::thread reader([&] {
            result = LE::readLine(fds[0], out[1], "> ", line, countingCheck);
            done = true;
        });
        // No newline, so the reader stays blocked with part of a line in hand and the signal has a
        // read to interrupt.
        writeAll(fds[1], "partial");
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!done && std::chrono::steady_clock::now() < deadline) {
            ::pthread_kill(reader.native_handle(), SIGUSR1);
            std::this_thread::sleep_for(5ms);
        }
        // If the reader never answered, closing the only write end gives it an end of input, so
        // the join can return. The -1 keeps the loop below from closing the descriptor twice.
        if (!done)
            ::close(fds[1]), fds[1] = -1;
        reader.join();
        EXPECT_EQ(result, 2);
        EXPECT_EQ(line, "");
        for (int fd : {fds[0], fds[1], out[0], out[1]})
            if (fd >= 0)
                ::close(fd);
    }
}

// -1 until the handler has run, then 1 if the terminal was cooked at that moment and 0 if it was
// raw.
std::atomic<int> gSuspendedCanonical{-1};
// A signal handler receives nothing but the signal number, so the descriptor reaches it through
// this variable.
int gSuspendSlave = -1;
void noteSuspension(int) {
    termios now{};
    ::tcgetattr(gSuspendSlave, &now);
    gSuspendedCanonical = (now.c_lflag & ICANON) ? 1 : 0;
}

TEST_F(LineEditorTest, CtrlZSuspendsWithTheTerminalCookedAndResumesRaw) {
    Pty pty;
    gSuspendSlave = pty.slave;
    gSuspendedCanonical = -1;
    struct sigaction action {
    }, previous{};
    // A handler in place of the default action means that the process is not really stopped: the
    // editor carries on at once, as if it had been resumed.
    action.sa_handler = noteSuspension;
    ::sigemptyset(&action.sa_mask);
    ::sigaction(SIGTSTP, &action, &previous);
    Options options;
    bool sent = false;
    options.poke = [&](pthread_t) {
        termios now{};
        ::tcgetattr(pty.slave, &now);
        // Ctrl-U reaches the editor only in raw mode; a cooked terminal would erase within its own buffer.
        if (!sent && gSuspendedCanonical == 1 && !(now.c_lflag & ICANON)) {
            sent = true;
            writeAll(pty.master, "c\x15"
                                 "d\r");
        }
    };
    const EditorRun run = runEditor(pty, "ab\x1a", options);
    ::sigaction(SIGTSTP, &previous, nullptr);
    EXPECT_EQ(gSuspendedCanonical.load(), 1);
    EXPECT_EQ(run.result, 0);
    // The "ab" from before the suspension and the "c" typed after it are both erased by Ctrl-U,
    // which shows that the resumed edit still held the earlier text.
    EXPECT_EQ(run.line, "d");
}

struct TermCase {
    const char* term;
};
// Terminal types on which the editor falls back to reading plain lines.
class LineEditorUnsupportedTerm : public LineEditorTest, public ::testing::WithParamInterface<TermCase> {};

TEST_P(LineEditorUnsupportedTerm, ReadsPlainLinesWithoutEditing) {
    ::setenv("TERM", GetParam().term, 1);
    Pty pty;
    // The line can be typed before the read starts, because the terminal stays cooked and holds a
    // finished line until someone reads it.
    writeAll(pty.master, "ab\x01"
                         "c\n"); // the line discipline of a cooked terminal lets Ctrl-A through
    std::string line;
    EXPECT_EQ(LE::readLine(pty.slave, pty.slave, "> ", line, nullptr), 0);
    // The Ctrl-A arrives as a plain byte in the line, where an editing read would have moved the
    // cursor.
    EXPECT_EQ(line, "ab\x01"
                    "c");
    termios after{};
    ::tcgetattr(pty.slave, &after);
    EXPECT_TRUE(sameAttributes(after, pty.initial));
    ::setenv("TERM", "xterm", 1);
    // TERM is back to a supported type by now, since the history can only be looked at through an
    // editing read.
    EXPECT_EQ(historyAt(1), ""); // plain reading keeps no history
}

INSTANTIATE_TEST_SUITE_P(Terms, LineEditorUnsupportedTerm,
                         ::testing::Values(TermCase{"dumb"}, TermCase{"cons25"}, TermCase{"emacs"}),
                         [](const ::testing::TestParamInfo<TermCase>& info) { return std::string(info.param.term); });

// A missing TERM counts as a terminal that can edit: Ctrl-A moves to the start, so X comes first.
TEST_F(LineEditorTest, UnsetTermEdits) {
    ::unsetenv("TERM");
    Pty pty;
    EXPECT_EQ(runEditor(pty, "ab\x01X\r").line, "Xab");
}

// The input of a pipe and, for each successive read from it, the expected result and line.
struct CookedCase {
    const char* name;
    std::string input;
    std::vector<std::pair<int, std::string>> reads;
};
class LineEditorCooked : public LineEditorTest, public ::testing::WithParamInterface<CookedCase> {};

TEST_P(LineEditorCooked, ReadsLinesFromAPipe) {
    int in[2], out[2];
    ASSERT_EQ(::pipe(in), 0);
    ASSERT_EQ(::pipe(out), 0);
    // The input is small enough to fit into the pipe's buffer, so it can be written before anyone
    // reads. With the write end closed the reads come to an end of input instead of blocking.
    writeAll(in[1], GetParam().input);
    ::close(in[1]);
    // All reads use the same pipe, so nothing behind a newline may be lost between calls: "a\r\nb"
    // gives "a\r" first and leaves "b" for the second read.
    for (const auto& [result, text] : GetParam().reads) {
        std::string line = "untouched";
        EXPECT_EQ(LE::readLine(in[0], out[1], "py> ", line, nullptr), result);
        EXPECT_EQ(line, text);
    }
    ::close(out[1]);
    std::string written;
    char buffer[256];
    // Ends at the end of input, which requires that the write end was closed just before.
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        written.append(buffer, static_cast<std::size_t>(n));
    std::string prompts;
    for (std::size_t i = 0; i < GetParam().reads.size(); ++i)
        prompts += "py> ";
    // One prompt for each read, including the one that meets the end of input, and no echo or
    // drawing sequences.
    EXPECT_EQ(written, prompts);
    ::close(in[0]);
    ::close(out[0]);
    EXPECT_EQ(historyAt(1), "");
}

// NothingAtAll reads twice to show that the end of input is reported each time. KeysAreNotEdited
// sends the bytes of Backspace and Ctrl-C and expects both in the line, as a pipe gets no editing.
INSTANTIATE_TEST_SUITE_P(Pipes, LineEditorCooked,
                         ::testing::Values(CookedCase{"OneLine", "print(1)\n", {{0, "print(1)"}, {1, ""}}},
                                           CookedCase{"CarriageReturnStays", "a\r\nb", {{0, "a\r"}, {0, "b"}, {1, ""}}},
                                           CookedCase{"PartialLineAtEnd", "x = 1", {{0, "x = 1"}, {1, ""}}},
                                           CookedCase{"EmptyLine", "\n", {{0, ""}, {1, ""}}},
                                           CookedCase{"NothingAtAll", "", {{1, ""}, {1, ""}}},
                                           CookedCase{"KeysAreNotEdited",
                                                      "a\x7f\x03"
                                                      "b\n",
                                                      {{0, "a\x7f\x03"
                                                           "b"}}}),
                         [](const ::testing::TestParamInfo<CookedCase>& info) { return info.param.name; });

TEST_F(LineEditorTest, NullPromptWritesNothing) {
    int in[2], out[2];
    ASSERT_EQ(::pipe(in), 0);
    ASSERT_EQ(::pipe(out), 0);
    ::close(in[1]);
    std::string line;
    EXPECT_EQ(LE::readLine(in[0], out[1], nullptr, line, nullptr), 1);
    ::close(out[1]);
    char c;
    // A read of 0 bytes is the end of input, so nothing was written before the pipe was closed.
    EXPECT_EQ(::read(out[0], &c, 1), 0);
    ::close(in[0]);
    ::close(out[0]);
}

// The stream is closed when the function returns, so the contents are in the file before a test
// loads or compares it.
void writeLines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    std::ofstream out(path, std::ios::binary);
    for (const std::string& line : lines)
        out << line << '\n';
}

TEST_F(LineEditorTest, HistoryFileRoundTrip) {
    const auto path = dir_ / ".quorvelpy_history";
    LE::setHistoryFile(path, 1000); // no file yet: created by the first entry
    EXPECT_FALSE(std::filesystem::exists(path));
    Pty pty;
    runEditor(pty, "one\r");
    runEditor(pty, "one\r");
    runEditor(pty, "\r");
    LE::addHistory("two");
    // The repeated "one" and the empty line add nothing, and an entry added by a direct call
    // reaches the file just as a typed one does.
    EXPECT_EQ(readFile(path), "one\ntwo\n");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // Only the owner may read or write the file, since typed lines can hold private text.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Drops the entries in memory, so what is found after the second load can only have come from
    // the file.
    LE::setHistoryFile({}, 1000);
    EXPECT_EQ(historyAt(1), "");
    LE::setHistoryFile(path, 1000);
    EXPECT_EQ(historyAt(1), "two");
    EXPECT_EQ(historyAt(2), "one");
}

TEST_F(LineEditorTest, LoadingTrimsAnOversizedFileToTheNewestEntries) {
    const auto path = dir_ / "history";
    std::vector<std::string> lines;
    std::string expected;
    // 1005 entries against a limit of 1000: line0 to line4 have to go, and the file must then hold
    // line5 to line1004 without the empty lines.
    for (int i = 0; i < 1005; ++i) {
        lines.push_back("line" + std::to_string(i));
        if (i % 100 == 0)
            lines.emplace_back(); // empty lines are not entries
        if (i >= 5)
            expected += "line" + std::to_string(i) + "\n";
    }
    writeLines(path, lines);
    LE::setHistoryFile(path, 1000);
    EXPECT_EQ(readFile(path), expected);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(historyAt(1), "line1004");
    EXPECT_EQ(historyAt(1000), "line5");
    // One step past the oldest entry stays on it, which shows that exactly 1000 were kept.
    EXPECT_EQ(historyAt(1001), "line5");
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()), 1);
}

TEST_F(LineEditorTest, TrimThatCannotBeWrittenLeavesTheFileAsItWas) {
    const auto path = dir_ / "history";
    std::vector<std::string> lines;
    // The file comes to 16890 bytes, and its newest 900 entries alone to 15300, so a rewrite can't
    // finish within the 4096 bytes allowed below.
    for (int i = 0; i < 1000; ++i)
        lines.push_back("entry number " + std::to_string(i));
    writeLines(path, lines);
    const std::string before = readFile(path);
    // A file size limit below the file's size makes the rewrite fail part-way, as a full disk would.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Only the soft limit is lowered; the hard limit stays, so the process may raise it again
    // afterwards.
    rlimit small = saved;
    small.rlim_cur = 4096;
    // A write past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
    // the write fail with an error that the history code has to handle.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    LE::setHistoryFile(path, 900);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(readFile(path), before);
    // The failed rewrite must leave no partly written file behind in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()), 1);
    EXPECT_EQ(historyAt(900), "entry number 100"); // memory holds the newest entries regardless
}

TEST_F(LineEditorTest, FileWithinTheLimitIsLeftAsItIsAndGrowsByAppending) {
    const auto path = dir_ / "history";
    // Three entries and an empty line: at a limit of 3 nothing needs trimming, and the empty line
    // alone is no reason for a rewrite.
    writeLines(path, {"a", "", "b", "c"});
    const std::string before = readFile(path);
    struct stat first {};
    ASSERT_EQ(::stat(path.c_str(), &first), 0);
    LE::setHistoryFile(path, 3);
    EXPECT_EQ(readFile(path), before);
    struct stat second {};
    ASSERT_EQ(::stat(path.c_str(), &second), 0);
    // The same inode number shows that the file was not replaced by a new one, which equal
    // contents alone would not prove.
    EXPECT_EQ(first.st_ino, second.st_ino);

    // Accepted lines are appended one by one: the file may pass the limit until the next load trims it.
    LE::addHistory("d");
    EXPECT_EQ(readFile(path), before + "d\n");
    // Memory keeps to the limit at once and holds b, c and d, while the file already has four
    // entries.
    EXPECT_EQ(historyAt(3), "b");
    LE::setHistoryFile(path, 3);
    // The next load finds four entries for a limit of three, so it rewrites the file without "a"
    // and without the empty line.
    EXPECT_EQ(readFile(path), "b\nc\nd\n");
}

TEST_F(LineEditorTest, LimitZeroKeepsOneEntry) {
    const auto path = dir_ / "history";
    writeLines(path, {"a", "b", "c"});
    LE::setHistoryFile(path, 0);
    // A limit of 0 is taken as 1, for the file as well as for memory, so the newest entry
    // survives.
    EXPECT_EQ(readFile(path), "c\n");
    EXPECT_EQ(historyAt(1), "c");
    EXPECT_EQ(historyAt(2), "c");
}

TEST_F(LineEditorTest, HistoryPathThatIsNotARegularFileIsNeitherReadNorWritten) {
    const auto target = dir_ / "elsewhere";
    writeLines(target, {"secret"});
    const auto link = dir_ / "link";
    std::filesystem::create_symlink(target, link);
    LE::setHistoryFile(link, 1000);
    // The entry in the link's target was not loaded.
    EXPECT_EQ(historyAt(1), "");
    LE::addHistory("typed");
    // The new entry was not written through the link either, and the link itself was not replaced
    // by a regular file.
    EXPECT_EQ(readFile(target), "secret\n");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(historyAt(1), "typed"); // the history in memory works regardless

    const auto fifo = dir_ / "fifo";
    // Opening a FIFO normally blocks until the other end is opened too, so a history that opened
    // it the plain way would hang the test here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    LE::setHistoryFile(fifo, 1000); // must not block waiting for a writer
    LE::addHistory("typed");        // nor for a reader
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));

    const auto folder = dir_ / "folder";
    // A folder can't be opened for writing or replaced by a file; loading and adding must both
    // leave it in place.
    std::filesystem::create_directory(folder);
    LE::setHistoryFile(folder, 1000);
    LE::addHistory("typed");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

} // namespace
