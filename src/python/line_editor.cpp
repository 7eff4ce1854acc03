#include "python/line_editor.h"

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

std::vector<std::string> gHistory;
std::size_t gHistoryMax = 1000;
std::string gHistoryPath;
std::string gYank;

struct State {
    int outputFd = -1;
    std::string prompt;
    std::size_t promptWidth = 0;
    std::string line;
    std::size_t cursor = 0;
};

enum class Read { Byte, Interrupted, End };

constexpr std::size_t kMaxParameterBytes = 15;

bool isContinuation(unsigned char c) {
    return c >= 0x80 && c <= 0xBF;
}

bool isWordByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c >= 0x80;
}

// End of input and read errors are alike to the editor: either way no more keys will come.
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

std::size_t promptColumns(std::string_view prompt) {
    std::size_t width = 0;
    for (std::size_t i = 0; i < prompt.size(); ++i) {
        const auto c = static_cast<unsigned char>(prompt[i]);
        if (c == 0x1b) {
            if (i + 1 == prompt.size())
                break;
            if (prompt[i + 1] == '[') {
                i += 2;
                while (i < prompt.size() && !(prompt[i] >= 0x40 && prompt[i] <= 0x7e))
                    ++i;
            }
            continue;
        }
        if (!isContinuation(c) && c >= 0x20)
            ++width;
    }
    return width;
}

std::size_t nextChar(const std::string& text, std::size_t pos) {
    if (pos >= text.size())
        return text.size();
    ++pos;
    while (pos < text.size() && isContinuation(static_cast<unsigned char>(text[pos])))
        ++pos;
    return pos;
}

std::size_t prevChar(const std::string& text, std::size_t pos) {
    if (pos == 0)
        return 0;
    --pos;
    while (pos > 0 && isContinuation(static_cast<unsigned char>(text[pos])))
        --pos;
    return pos;
}

std::size_t charsBetween(const std::string& text, std::size_t from, std::size_t to) {
    std::size_t count = 0;
    for (std::size_t i = from; i < to && i < text.size(); ++i)
        if (!isContinuation(static_cast<unsigned char>(text[i])))
            ++count;
    return count;
}

// Every byte of a non-ASCII character is a word byte, so stepping bytewise never stops inside a character.
std::size_t nextWord(const std::string& text, std::size_t cursor) {
    std::size_t pos = std::min(cursor, text.size());
    while (pos < text.size() && !isWordByte(static_cast<unsigned char>(text[pos])))
        ++pos;
    while (pos < text.size() && isWordByte(static_cast<unsigned char>(text[pos])))
        ++pos;
    return pos;
}

std::size_t prevWord(const std::string& text, std::size_t cursor) {
    std::size_t pos = std::min(cursor, text.size());
    while (pos > 0 && !isWordByte(static_cast<unsigned char>(text[pos - 1])))
        --pos;
    while (pos > 0 && isWordByte(static_cast<unsigned char>(text[pos - 1])))
        --pos;
    return pos;
}

void refresh(const State& state) {
    std::size_t columns = 80;
    winsize size{};
    if (::ioctl(state.outputFd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        columns = size.ws_col;
    const std::size_t room = state.promptWidth + 1 < columns ? columns - state.promptWidth - 1 : 1;

    std::size_t column = charsBetween(state.line, 0, state.cursor);
    std::size_t start = 0;
    while (room < column) {
        start = nextChar(state.line, start);
        --column;
    }
    std::size_t end = start;
    for (std::size_t shown = 0; shown < room && end < state.line.size(); ++shown)
        end = nextChar(state.line, end);

    std::string image;
    image.reserve(state.prompt.size() + (end - start) + 16);
    image += '\r';
    image += state.prompt;
    image.append(state.line, start, end - start);
    image += "\x1b[0K\r";
    if (state.promptWidth + column > 0) {
        image += "\x1b[";
        image += std::to_string(state.promptWidth + column);
        image += 'C';
    }
    writeAll(state.outputFd, image);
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

void insertText(State& state, std::string_view text) {
    state.line.insert(state.cursor, text);
    state.cursor += text.size();
}

bool deleteUnderCursor(State& state) {
    if (state.cursor >= state.line.size())
        return false;
    state.line.erase(state.cursor, nextChar(state.line, state.cursor) - state.cursor);
    return true;
}

bool killRange(State& state, std::size_t from, std::size_t to) {
    if (from >= to)
        return false;
    gYank = state.line.substr(from, to - from);
    state.line.erase(from, to - from);
    state.cursor = from;
    return true;
}

bool moveCursor(State& state, std::size_t to) {
    if (to == state.cursor)
        return false;
    state.cursor = to;
    return true;
}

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

    State state;
    state.outputFd = outputFd;
    state.prompt = prompt;
    state.promptWidth = promptColumns(state.prompt);

    std::vector<std::string> history = gHistory;
    history.emplace_back();
    std::size_t position = history.size() - 1;
    auto historyStep = [&](bool back) {
        if (back ? position == 0 : position + 1 >= history.size())
            return false;
        history[position] = state.line;
        position = back ? position - 1 : position + 1;
        state.line = history[position];
        state.cursor = state.line.size();
        return true;
    };
    auto finish = [&](int result) {
        writeAll(outputFd, "\n");
        line = state.line;
        return result;
    };
    auto accept = [&] {
        state.cursor = state.line.size();
        refresh(state);
        return finish(state.line.empty() ? 1 : 0);
    };
    auto right = [&] { return moveCursor(state, nextChar(state.line, state.cursor)); };
    auto left = [&] { return moveCursor(state, prevChar(state.line, state.cursor)); };
    auto home = [&] { return moveCursor(state, 0); };
    auto end = [&] { return moveCursor(state, state.line.size()); };
    auto wordLeft = [&] { return moveCursor(state, prevWord(state.line, state.cursor)); };
    auto wordRight = [&] { return moveCursor(state, nextWord(state.line, state.cursor)); };
    auto killWordBack = [&] { return killRange(state, prevWord(state.line, state.cursor), state.cursor); };
    // The final byte of a cursor key, alike after "ESC [" and "ESC O"; a modifier (Ctrl or Alt) makes the
    // horizontal arrows step by words.
    auto cursorKey = [&](unsigned char key, bool modified) {
        switch (key) {
        case 'A':
            return historyStep(true);
        case 'B':
            return historyStep(false);
        case 'C':
            return modified ? wordRight() : right();
        case 'D':
            return modified ? wordLeft() : left();
        case 'H':
            return home();
        case 'F':
            return end();
        default:
            return false;
        }
    };

    auto controlSequence = [&]() {
        std::string parameters;
        unsigned char c = 0;
        for (;;) {
            if (readByte(inputFd, c) != Read::Byte)
                return false;
            if (c >= 0x40 && c <= 0x7e)
                break;
            parameters += static_cast<char>(c);
            if (parameters.size() > kMaxParameterBytes)
                return false;
        }
        if (c != '~')
            return cursorKey(c,
                             parameters.find(";5") != std::string::npos || parameters.find(";3") != std::string::npos);
        if (parameters == "1" || parameters == "7")
            return home();
        if (parameters == "4" || parameters == "8")
            return end();
        if (parameters == "3")
            return deleteUnderCursor(state);
        return false;
    };

    auto escape = [&]() {
        unsigned char c = 0;
        if (readByte(inputFd, c) != Read::Byte)
            return false;
        switch (c) {
        case 'b':
            return wordLeft();
        case 'f':
            return wordRight();
        case 'd':
            return killRange(state, state.cursor, nextWord(state.line, state.cursor));
        case 127:
        case 8:
            return killWordBack();
        case '[':
            return controlSequence();
        case 'O':
            return readByte(inputFd, c) == Read::Byte && cursorKey(c, false);
        default:
            return false;
        }
    };

    refresh(state);
    for (;;) {
        unsigned char c = 0;
        const Read got = readByte(inputFd, c);
        if (got == Read::Interrupted) {
            if (signalCheck != nullptr && signalCheck() != 0) {
                state.line.clear();
                return finish(2);
            }
            refresh(state);
            continue;
        }
        if (got == Read::End)
            return accept();

        bool changed = false;
        if (c >= 0x20 && c <= 0x7e) {
            const char ch = static_cast<char>(c);
            insertText(state, std::string_view(&ch, 1));
            changed = true;
        } else if (c >= 0xc0) {
            std::string character(1, static_cast<char>(c));
            const int more = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : 1;
            for (int i = 0; i < more; ++i) {
                unsigned char next = 0;
                if (readByte(inputFd, next) != Read::Byte || !isContinuation(next))
                    break;
                character += static_cast<char>(next);
            }
            insertText(state, character);
            changed = true;
        } else if (c >= 0x80) {
            continue;
        } else {
            switch (c) {
            case 10:
            case 13:
                state.cursor = state.line.size();
                refresh(state);
                return finish(0);
            case 3:
                state.line.clear();
                return finish(2);
            case 4:
                if (state.line.empty())
                    return finish(1);
                changed = deleteUnderCursor(state);
                break;
            case 8:
            case 127:
                if (state.cursor > 0) {
                    const std::size_t from = prevChar(state.line, state.cursor);
                    state.line.erase(from, state.cursor - from);
                    state.cursor = from;
                    changed = true;
                }
                break;
            case 1:
                changed = home();
                break;
            case 5:
                changed = end();
                break;
            case 2:
                changed = left();
                break;
            case 6:
                changed = right();
                break;
            case 11:
                changed = killRange(state, state.cursor, state.line.size());
                break;
            case 21:
                changed = killRange(state, 0, state.cursor);
                break;
            case 23:
                changed = killWordBack();
                break;
            case 25:
                insertText(state, gYank);
                changed = !gYank.empty();
                break;
            case 9:
                insertText(state, "    ");
                changed = true;
                break;
            case 12:
                writeAll(outputFd, "\x1b[H\x1b[2J");
                changed = true;
                break;
            case 16:
                changed = historyStep(true);
                break;
            case 14:
                changed = historyStep(false);
                break;
            case 26:
                applyAttributes(inputFd, saved);
                std::raise(SIGTSTP);
                applyAttributes(inputFd, makeRaw(saved));
                changed = true;
                break;
            case 27:
                changed = escape();
                break;
            default:
                break;
            }
        }
        if (changed)
            refresh(state);
    }
}

// The file must be a regular file reached without a symbolic link: opening a FIFO or device in its place would
// hang or feed the console, and a planted link would redirect what the user types into another file.
int openHistoryFile(int flags) {
    const int fd = ::open(gHistoryPath.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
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
    std::string temporary = gHistoryPath + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return;
    std::string text;
    for (const std::string& entry : gHistory) {
        text += entry;
        text += '\n';
    }
    bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temporary.c_str(), gHistoryPath.c_str()) != 0)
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
    if (line.empty() || (!gHistory.empty() && gHistory.back() == line))
        return;
    gHistory.push_back(line);
    if (gHistory.size() > gHistoryMax)
        gHistory.erase(gHistory.begin(), gHistory.begin() + static_cast<std::ptrdiff_t>(gHistory.size() - gHistoryMax));
    if (gHistoryPath.empty())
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
    gHistoryPath = path.string();
    gHistoryMax = maxEntries == 0 ? 1 : maxEntries;
    gHistory.clear();
    if (gHistoryPath.empty())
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
        if (kept.size() > gHistoryMax) {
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

    gHistory.assign(std::make_move_iterator(kept.begin()), std::make_move_iterator(kept.end()));
    // A file that could not be read to its end is never rewritten: that would throw away what was not read.
    if (dropped && complete)
        rewriteHistoryFile();
}

} // namespace Quorvel::LineEditor
