// The console end to end on a pseudo terminal: what a user types, what comes back, the history file and the end.
#include "qvtest/files.h"
#include "qvtest/subprocess.h"

#include <pty.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace fs = std::filesystem;
using QvTest::readFile;

namespace {

const std::string kProgram = QV_QUORVELPY;

// One console session on a terminal of its own.
class Session {
public:
    explicit Session(const fs::path& home) {
        std::vector<std::string> env =
            QvTest::environment({{"HOME", home.string()}, {"TERM", "xterm"}, {"QUORVEL_PYTHON_PATH", ""}});
        std::vector<std::string> arguments = {kProgram};
        std::vector<char*> argv = QvTest::pointers(arguments);
        std::vector<char*> envp = QvTest::pointers(env);
        winsize size{};
        size.ws_row = 24;
        size.ws_col = 100;
        pid_ = forkpty(&master_, nullptr, nullptr, &size);
        if (pid_ == 0) {
            execve(kProgram.c_str(), argv.data(), envp.data());
            _exit(127);
        }
    }
    ~Session() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0)
            close(master_);
    }

    bool started() const { return pid_ > 0; }

    // Reads until the text has appeared after everything consumed so far; false when the terminal closes first.
    // The generous bound only keeps a broken console from hanging the suite.
    bool waitFor(const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (screen_.find(text, consumed_) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            pollfd fd{master_, POLLIN, 0};
            if (poll(&fd, 1, 200) <= 0)
                continue;
            char buffer[1024];
            const ssize_t n = read(master_, buffer, sizeof buffer);
            if (n <= 0)
                return false;
            screen_.append(buffer, static_cast<std::size_t>(n));
        }
        consumed_ = screen_.find(text, consumed_) + text.size();
        return true;
    }

    void type(const std::string& keys) { ASSERT_EQ(write(master_, keys.data(), keys.size()), ssize_t(keys.size())); }

    // Types the keys and waits for the answer and then the next prompt.
    bool answers(const std::string& keys, const std::string& answer, const std::string& prompt = ">>> ") {
        type(keys);
        return waitFor(answer) && waitFor(prompt);
    }

    int exitStatus() {
        // Drain what is left so the child never blocks on a full terminal.
        char buffer[1024];
        while (read(master_, buffer, sizeof buffer) > 0)
            ;
        int status = 0;
        waitpid(pid_, &status, 0);
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    const std::string& screen() const { return screen_; }

private:
    pid_t pid_ = -1;
    int master_ = -1;
    bool exited_ = false;
    std::string screen_;
    std::size_t consumed_ = 0;
};

class Console : public testing::Test {
protected:
    QvTest::TemporaryFolder home_{"qv_console"};
};

} // namespace

TEST_F(Console, TypedLinesRunAndTheHistoryOutlivesTheSession) {
    const fs::path history = home_ / ".quorvelpy_history";
    {
        Session session(home_);
        ASSERT_TRUE(session.started());
        ASSERT_TRUE(session.waitFor("Type \"import quorvelc as qv\" to get started.")) << session.screen();
        ASSERT_TRUE(session.waitFor(">>> ")) << session.screen();
        ASSERT_TRUE(session.answers("6*7\r", "42")) << session.screen();
        ASSERT_TRUE(session.answers("import quorvelc as qv; qv.__version__\r", "'2026.12.17'")) << session.screen();
        // Ctrl-D on an empty line is the end of input.
        session.type("\x04");
        EXPECT_EQ(session.exitStatus(), 0) << session.screen();
    }
    EXPECT_EQ(readFile(history), "6*7\nimport quorvelc as qv; qv.__version__\n");
    struct stat info {};
    ASSERT_EQ(stat(history.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    {
        Session session(home_);
        ASSERT_TRUE(session.waitFor(">>> ")) << session.screen();
        // Two steps back in the history recall the first line; running it again stores nothing new.
        ASSERT_TRUE(session.answers("\x10\x10\r", "42")) << session.screen();
        ASSERT_TRUE(session.answers("\x10\r", "42")) << session.screen();
        session.type("exit(3)\r");
        EXPECT_EQ(session.exitStatus(), 3) << session.screen();
    }
    EXPECT_EQ(readFile(history), "6*7\nimport quorvelc as qv; qv.__version__\n6*7\nexit(3)\n");
}

TEST_F(Console, InterruptAndErrorsKeepTheConsoleGoing) {
    Session session(home_);
    ASSERT_TRUE(session.waitFor(">>> ")) << session.screen();
    ASSERT_TRUE(session.answers("unfinished\x03", "KeyboardInterrupt")) << session.screen();
    ASSERT_TRUE(session.answers("1/0\r", "ZeroDivisionError")) << session.screen();
    session.type("for i in range(2):\r");
    ASSERT_TRUE(session.waitFor("... ")) << session.screen();
    ASSERT_TRUE(session.answers("\tprint('loop', i)\r\r", "loop 1")) << session.screen();
    session.type("\x04");
    EXPECT_EQ(session.exitStatus(), 0) << session.screen();
}
