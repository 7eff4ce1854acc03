#include "python/line_editor.h"

#include "python/line_editing.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace Quorvel::LineEditor {
namespace {

// What every edit of the process shares, and where its history is kept.
struct LineEditorState {
    Session session;
    std::size_t historyMax = 1000;
    // Empty: no file.
    std::string historyPath;
};

// Never destroyed: the interpreter's readline hook may still be editing on another thread while the process exits.
LineEditorState& state() {
    static auto* instance = new LineEditorState;
    return *instance;
}

Read readByte(int fd, unsigned char& c) {
    const ssize_t n = ::read(fd, &c, 1);
    if (n == 1)
        return Read::Byte;
    if (n < 0 && errno == EINTR)
        return Read::Interrupted;
    return Read::End;
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool applyAttributes(int fd, const termios& attributes) {
    while (::tcsetattr(fd, TCSADRAIN, &attributes) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

termios makeRaw(const termios& saved) {
    termios raw = saved;
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
    raw.c_cflag |= CS8;
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
}

// Puts the saved attributes back on every way out of an edit, exceptions included, so that the user's shell
// never inherits a raw terminal. Applying them when the terminal is already cooked (a failed re-entry after a
// suspension) is harmless, so nothing tracks whether raw mode is currently in effect.
struct TerminalGuard {
    int fd;
    const termios& saved;
    ~TerminalGuard() { applyAttributes(fd, saved); }
};

bool terminalSupported() {
    const char* term = std::getenv("TERM");
    if (term == nullptr)
        return true;
    return std::strcmp(term, "dumb") != 0 && std::strcmp(term, "cons25") != 0 && std::strcmp(term, "emacs") != 0;
}

int readCooked(int inputFd, int outputFd, const char* prompt, std::string& line, int (*signalCheck)()) {
    writeAll(outputFd, prompt);
    for (;;) {
        unsigned char c = 0;
        switch (readByte(inputFd, c)) {
        case Read::Byte:
            if (c == '\n')
                return 0;
            line += static_cast<char>(c);
            break;
        case Read::Interrupted:
            if (signalCheck != nullptr && signalCheck() != 0) {
                line.clear();
                return 2;
            }
            break;
        case Read::End:
            return line.empty() ? 1 : 0;
        }
    }
}

// The editor's terminal: raw mode is set and restored around the edit by the caller.
class DescriptorTerminal : public Terminal {
public:
    DescriptorTerminal(int inputFd, int outputFd, const termios& saved)
        : inputFd_(inputFd), outputFd_(outputFd), saved_(saved) {}
    Read read(unsigned char& c) override { return readByte(inputFd_, c); }
    void write(std::string_view text) override { writeAll(outputFd_, text); }
    std::size_t columns() override {
        winsize size{};
        if (::ioctl(outputFd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
            return size.ws_col;
        return 80;
    }
    void suspend() override {
        applyAttributes(inputFd_, saved_);
        std::raise(SIGTSTP);
        applyAttributes(inputFd_, makeRaw(saved_));
    }

private:
    int inputFd_;
    int outputFd_;
    const termios& saved_;
};

int edit(int inputFd, int outputFd, const char* prompt, std::string& line, int (*signalCheck)()) {
    termios saved{};
    if (::tcgetattr(inputFd, &saved) != 0)
        return readCooked(inputFd, outputFd, prompt, line, signalCheck);
    if (!applyAttributes(inputFd, makeRaw(saved))) {
        // A refused change may still have been applied in part.
        applyAttributes(inputFd, saved);
        return readCooked(inputFd, outputFd, prompt, line, signalCheck);
    }
    const TerminalGuard guard{inputFd, saved};
    DescriptorTerminal terminal(inputFd, outputFd, saved);
    return editLine(terminal, state().session, prompt, line, signalCheck);
}

// The file must be a regular file reached without a symbolic link: opening a FIFO or device in its place would
// hang or feed the console, and a planted link would redirect what the user types into another file.
int openHistoryFile(int flags) {
    const int fd = ::open(state().historyPath.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Writes the kept entries to a new file beside the old one and renames it into place, so a crash or a full disk
// part-way leaves the previous history intact. The history may hold secrets, hence the owner-only mode.
void rewriteHistoryFile() {
    const LineEditorState& editor = state();
    std::string temporary = editor.historyPath + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return;
    std::string text;
    for (const std::string& entry : editor.session.history) {
        text += entry;
        text += '\n';
    }
    bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temporary.c_str(), editor.historyPath.c_str()) != 0)
        ::unlink(temporary.c_str());
}

} // namespace

int readLine(int inputFd, int outputFd, const char* prompt, std::string& line, int (*signalCheck)()) {
    line.clear();
    if (prompt == nullptr)
        prompt = "";
    // Called from C code in the interpreter's readline hook: nothing may escape from here.
    try {
        if (::isatty(inputFd) == 1 && terminalSupported()) {
            const int result = edit(inputFd, outputFd, prompt, line, signalCheck);
            if (result == 0)
                addHistory(line);
            return result;
        }
        return readCooked(inputFd, outputFd, prompt, line, signalCheck);
    } catch (...) {
        line.clear();
        return 1;
    }
}

void addHistory(const std::string& line) {
    LineEditorState& editor = state();
    std::vector<std::string>& history = editor.session.history;
    if (line.empty() || (!history.empty() && history.back() == line))
        return;
    history.push_back(line);
    if (history.size() > editor.historyMax)
        history.erase(history.begin(),
                      history.begin() + static_cast<std::ptrdiff_t>(history.size() - editor.historyMax));
    if (editor.historyPath.empty())
        return;
    const int fd = openHistoryFile(O_WRONLY | O_APPEND | O_CREAT);
    if (fd < 0)
        return;
    std::string record = line;
    record += '\n';
    writeAll(fd, record);
    ::close(fd);
}

void setHistoryFile(const std::filesystem::path& path, std::size_t maxEntries) {
    LineEditorState& editor = state();
    editor.historyPath = path.string();
    editor.historyMax = maxEntries == 0 ? 1 : maxEntries;
    editor.session.history.clear();
    if (editor.historyPath.empty())
        return;
    const int fd = openHistoryFile(O_RDONLY);
    if (fd < 0)
        return;

    // Only the newest entries are held while reading, so an oversized file costs no more than the limit.
    std::deque<std::string> kept;
    bool dropped = false;
    bool complete = true;
    std::string current;
    auto keep = [&] {
        if (current.empty())
            return;
        kept.push_back(std::move(current));
        current.clear();
        if (kept.size() > editor.historyMax) {
            kept.pop_front();
            dropped = true;
        }
    };
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            complete = false;
        if (n <= 0)
            break;
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] == '\n')
                keep();
            else
                current += buffer[i];
        }
    }
    keep();
    ::close(fd);

    editor.session.history.assign(std::make_move_iterator(kept.begin()), std::make_move_iterator(kept.end()));
    // A file that could not be read to its end is never rewritten: that would throw away what was not read.
    if (dropped && complete)
        rewriteHistoryFile();
}

} // namespace Quorvel::LineEditor
