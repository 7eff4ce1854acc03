#include "python/line_editing.h"

#include <algorithm>

namespace Quorvel::LineEditor {
namespace {

struct State {
    State(Terminal& terminal, std::string& killBuffer) : terminal(terminal), killBuffer(killBuffer) {}
    Terminal& terminal;
    std::string& killBuffer;
    std::string prompt;
    std::size_t promptWidth = 0;
    std::string line;
    std::size_t cursor = 0;
};

constexpr std::size_t kMaxParameterBytes = 15;

bool isContinuation(unsigned char c) {
    return c >= 0x80 && c <= 0xBF;
}

bool isWordByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c >= 0x80;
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
    const std::size_t columns = state.terminal.columns();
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
    state.terminal.write(image);
}

// Keys that would make the line longer than this are ignored: killing the line and yanking it twice doubles it with
// every round, and a few hundred keys would ask for more memory than there is.
constexpr std::size_t kMaxLineBytes = std::size_t{1} << 16;

bool insertText(State& state, std::string_view text) {
    if (text.empty() || text.size() > kMaxLineBytes - std::min(state.line.size(), kMaxLineBytes))
        return false;
    state.line.insert(state.cursor, text);
    state.cursor += text.size();
    return true;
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
    state.killBuffer = state.line.substr(from, to - from);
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

} // namespace

int editLine(Terminal& terminal, Session& session, const char* prompt, std::string& line, int (*signalCheck)()) {
    State state(terminal, session.killBuffer);
    state.prompt = prompt;
    state.promptWidth = promptColumns(state.prompt);

    std::vector<std::string> history = session.history;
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
        state.terminal.write("\n");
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
            if (terminal.read(c) != Read::Byte)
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
        if (terminal.read(c) != Read::Byte)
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
            return terminal.read(c) == Read::Byte && cursorKey(c, false);
        default:
            return false;
        }
    };

    refresh(state);
    for (;;) {
        unsigned char c = 0;
        const Read got = terminal.read(c);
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
            changed = insertText(state, std::string_view(&ch, 1));
        } else if (c >= 0xc0) {
            std::string character(1, static_cast<char>(c));
            const int more = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : 1;
            for (int i = 0; i < more; ++i) {
                unsigned char next = 0;
                if (terminal.read(next) != Read::Byte || !isContinuation(next))
                    break;
                character += static_cast<char>(next);
            }
            changed = insertText(state, character);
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
                changed = insertText(state, session.killBuffer);
                break;
            case 9:
                changed = insertText(state, "    ");
                break;
            case 12:
                state.terminal.write("\x1b[H\x1b[2J");
                changed = true;
                break;
            case 16:
                changed = historyStep(true);
                break;
            case 14:
                changed = historyStep(false);
                break;
            case 26:
                terminal.suspend();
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

} // namespace Quorvel::LineEditor
