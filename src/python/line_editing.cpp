/*
 * Edits one line of input in a terminal, redrawing it after each key that changes something.
 * editLine reads a byte at a time and passes it to key, which inserts printable characters and
 * looks the others up in tables of handlers; an escape byte makes its handler read further bytes
 * from the same terminal. Handlers work on one shared State and answer with an Effect, which tells
 * the loop to do nothing, call refresh, or finish with a result code. Text positions are byte
 * offsets into UTF-8, while screen positions count characters, so the small stepping and counting
 * helpers convert between the two.
 */
#include "python/line_editing.h"

#include <algorithm>

namespace Quorvel::LineEditor {
namespace {

// One edit in progress: the line and its cursor, and the copy of the history it steps through with where it stands.
struct State {
    State(Terminal& terminal, Session& session) : terminal(terminal), killBuffer(session.killBuffer) {}
    Terminal& terminal;
    // Refers to the session's own buffer, so text killed in one edit can be yanked in a later one.
    std::string& killBuffer;
    std::string prompt;
    std::size_t promptWidth = 0;
    std::string line;
    // Byte offset into line, from 0 to line.size() inclusive; the upper end means the cursor
    // stands after the last character.
    std::size_t cursor = 0;
    std::vector<std::string> history;
    // Index into history of the entry being edited. editLine appends an empty entry for the new
    // line, so history is never empty and this index stays valid.
    std::size_t position = 0;
};

// Bounds what controlSequence collects when a sequence goes on without a final byte.
constexpr std::size_t kMaxParameterBytes = 15;

// UTF-8 bytes of the form 10xxxxxx follow a lead byte and never start a character.
bool isContinuation(unsigned char c) {
    return c >= 0x80 && c <= 0xBF;
}

bool isWordByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c >= 0x80;
}

// Counts one column per character and none for control bytes or "ESC [" sequences, so a coloured
// prompt does not push the cursor too far right: "\x1b[32m>>> " is 4 columns wide although it has
// 9 bytes.
std::size_t promptColumns(std::string_view prompt) {
    std::size_t width = 0;
    for (std::size_t i = 0; i < prompt.size(); ++i) {
        const auto c = static_cast<unsigned char>(prompt[i]);
        if (c == 0x1b) {
            if (i + 1 == prompt.size())
                break;
            if (prompt[i + 1] == '[') {
                // Jumps past "ESC [" and stops on the final byte, which the outer loop's increment
                // then skips. An unfinished sequence runs to the end of the prompt.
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

// Steps over a lead byte and its continuation bytes: in "éa" (C3 A9 61) offset 0 gives 2 and 2
// gives 3. At the end it stays put, which moveCursor then reports as no change.
std::size_t nextChar(const std::string& text, std::size_t pos) {
    if (pos >= text.size())
        return text.size();
    ++pos;
    while (pos < text.size() && isContinuation(static_cast<unsigned char>(text[pos])))
        ++pos;
    return pos;
}

// The mirror of nextChar: steps back at least one byte, then on to the lead byte, so offset 2 in
// "éa" gives 0.
std::size_t prevChar(const std::string& text, std::size_t pos) {
    if (pos == 0)
        return 0;
    --pos;
    while (pos > 0 && isContinuation(static_cast<unsigned char>(text[pos])))
        --pos;
    return pos;
}

// Counts lead bytes only, turning a byte range into a number of screen columns.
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

// Skips separators first and then the word before them, landing on the word's first byte. In "foo
// bar", 8 gives 5 and 5 gives 0.
std::size_t prevWord(const std::string& text, std::size_t cursor) {
    std::size_t pos = std::min(cursor, text.size());
    while (pos > 0 && !isWordByte(static_cast<unsigned char>(text[pos - 1])))
        --pos;
    while (pos > 0 && isWordByte(static_cast<unsigned char>(text[pos - 1])))
        --pos;
    return pos;
}

// Draws prompt and line on a single row, scrolling the text sideways when it does not fit. The
// picture is rebuilt from State each time, so handlers need not track what is on screen.
void refresh(const State& state) {
    const std::size_t columns = state.terminal.columns();
    // Leaves one column free for a cursor standing after the last visible character: 80 columns
    // and a prompt of 4 give 75. Comparing before subtracting keeps the unsigned result from
    // wrapping when the prompt fills the row; one character is then still shown.
    const std::size_t room = state.promptWidth + 1 < columns ? columns - state.promptWidth - 1 : 1;

    std::size_t column = charsBetween(state.line, 0, state.cursor);
    std::size_t start = 0;
    // Drops characters from the left until the cursor fits. With room for 75 and the cursor after
    // 100 characters, 25 are dropped and column becomes 75.
    while (room < column) {
        start = nextChar(state.line, start);
        --column;
    }
    // Advances by whole characters, so the visible part never ends in the middle of a UTF-8
    // sequence.
    std::size_t end = start;
    for (std::size_t shown = 0; shown < room && end < state.line.size(); ++shown)
        end = nextChar(state.line, end);

    std::string image;
    image.reserve(state.prompt.size() + (end - start) + 16);
    image += '\r';
    image += state.prompt;
    image.append(state.line, start, end - start);
    // Erasing to the end of the row removes what a longer previous line left behind; the carriage
    // return gives the move below a known starting column.
    image += "\x1b[0K\r";
    // Terminals take a count of 0 as 1, so the move is left out when the cursor belongs in the
    // first column.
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
    // Subtracting from the limit avoids overflow in a sum, and the min keeps the difference from
    // wrapping if a history entry is already over it. At 65530 bytes, 6 more fit and 7 are refused
    // whole.
    if (text.empty() || text.size() > kMaxLineBytes - std::min(state.line.size(), kMaxLineBytes))
        return false;
    state.line.insert(state.cursor, text);
    state.cursor += text.size();
    return true;
}

// Removes one whole character and leaves the kill buffer alone, unlike killRange.
bool deleteUnderCursor(State& state) {
    if (state.cursor >= state.line.size())
        return false;
    state.line.erase(state.cursor, nextChar(state.line, state.cursor) - state.cursor);
    return true;
}

// Moves the bytes from "from" up to "to" into the kill buffer, replacing its contents. An empty
// range returns early, so a kill with nothing to remove keeps the earlier text available for yank.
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

// Keeps the low five bits, as terminals do for Ctrl with a letter: 'C' (0x43) becomes 3, 'I'
// becomes 9 (Tab) and 'M' becomes 13 (carriage return).
constexpr unsigned char ctrl(char letter) {
    return static_cast<unsigned char>(letter & 0x1f);
}

constexpr unsigned char kEscape = 27;
constexpr unsigned char kDelete = 127;

// What a key did: nothing to show, a change to draw, or the end of the edit with its result.
struct Effect {
    enum Kind { kNone, kChanged, kDone };
    Kind kind{kNone};
    // Meaningful only with kDone, where editLine returns it: 0 for an accepted line, 1 for end of
    // input, 2 for an interrupt.
    int result{0};
};

Effect changedIf(bool changed) {
    return {changed ? Effect::kChanged : Effect::kNone, 0};
}

Effect done(int result) {
    return {Effect::kDone, result};
}

using KeyHandler = Effect (*)(State&);

template <class Key> struct Binding {
    Key key;
    KeyHandler handler;
};

// Returns the first matching handler, or nullptr for an unbound key, which callers must check. Key
// is deduced from both arguments, so the key passed must have exactly the table's key type.
template <class Key, std::size_t N> KeyHandler handlerOf(const Binding<Key> (&table)[N], const Key& key) {
    for (const Binding<Key>& binding : table)
        if (binding.key == key)
            return binding.handler;
    return nullptr;
}

// Moves one entry back or forward, and does nothing at either end. With two old lines the copy
// holds three entries and editing starts at 2, so forward is refused there and back leads to 1.
Effect historyStep(State& state, bool back) {
    if (back ? state.position == 0 : state.position + 1 >= state.history.size())
        return changedIf(false);
    // Stores the current text before leaving it, so a half-typed line or an edited old one is
    // still there on return. Only the copy changes, not the session's history.
    state.history[state.position] = state.line;
    state.position = back ? state.position - 1 : state.position + 1;
    state.line = state.history[state.position];
    state.cursor = state.line.size();
    return changedIf(true);
}

Effect historyBack(State& state) {
    return historyStep(state, true);
}

Effect historyForward(State& state) {
    return historyStep(state, false);
}

Effect right(State& state) {
    return changedIf(moveCursor(state, nextChar(state.line, state.cursor)));
}

Effect left(State& state) {
    return changedIf(moveCursor(state, prevChar(state.line, state.cursor)));
}

Effect home(State& state) {
    return changedIf(moveCursor(state, 0));
}

Effect end(State& state) {
    return changedIf(moveCursor(state, state.line.size()));
}

Effect wordLeft(State& state) {
    return changedIf(moveCursor(state, prevWord(state.line, state.cursor)));
}

Effect wordRight(State& state) {
    return changedIf(moveCursor(state, nextWord(state.line, state.cursor)));
}

Effect deleteForward(State& state) {
    return changedIf(deleteUnderCursor(state));
}

// Removes the whole character before the cursor, continuation bytes included, without touching the
// kill buffer.
Effect deleteBack(State& state) {
    if (state.cursor == 0)
        return changedIf(false);
    const std::size_t from = prevChar(state.line, state.cursor);
    state.line.erase(from, state.cursor - from);
    state.cursor = from;
    return changedIf(true);
}

Effect killToEnd(State& state) {
    return changedIf(killRange(state, state.cursor, state.line.size()));
}

Effect killToStart(State& state) {
    return changedIf(killRange(state, 0, state.cursor));
}

Effect killWordBack(State& state) {
    return changedIf(killRange(state, prevWord(state.line, state.cursor), state.cursor));
}

Effect killWordForward(State& state) {
    return changedIf(killRange(state, state.cursor, nextWord(state.line, state.cursor)));
}

Effect yank(State& state) {
    return changedIf(insertText(state, state.killBuffer));
}

Effect tab(State& state) {
    return changedIf(insertText(state, "    "));
}

// Homes the cursor and erases the screen, then reports a change so that the prompt and line are
// drawn again at the top.
Effect clearScreen(State& state) {
    state.terminal.write("\x1b[H\x1b[2J");
    return changedIf(true);
}

// Reports a change although the line is the same, because the row has to be drawn again once
// suspend returns.
Effect suspend(State& state) {
    state.terminal.suspend();
    return changedIf(true);
}

// Enter accepts the line as it stands, empty or not.
Effect acceptLine(State& state) {
    // Redrawing with the cursor at the end shows the tail of the line and makes the newline from
    // editLine follow the text.
    state.cursor = state.line.size();
    refresh(state);
    return done(0);
}

// End of input accepts what was typed, and ends the edit when nothing was.
Effect acceptInput(State& state) {
    state.cursor = state.line.size();
    refresh(state);
    return done(state.line.empty() ? 1 : 0);
}

// Empties the line first, so the caller receives no partial text along with result 2. Ctrl-C and a
// nonzero signalCheck both end here.
Effect interrupt(State& state) {
    state.line.clear();
    return done(2);
}

// Ctrl-D ends the edit on an empty line and deletes under the cursor on any other.
Effect endOrDelete(State& state) {
    if (state.line.empty())
        return done(1);
    return deleteForward(state);
}

// The final byte of a cursor key, alike after "ESC [" and "ESC O"; a modifier (Ctrl or Alt) makes the horizontal
// arrows step by words.
struct CursorKey {
    unsigned char key;
    KeyHandler plain;
    KeyHandler modified;
};

constexpr CursorKey kCursorKeys[] = {
    {'A', historyBack, historyBack},
    {'B', historyForward, historyForward},
    {'C', right, wordRight},
    {'D', left, wordLeft},
    {'H', home, home},
    {'F', end, end},
};

Effect cursorKey(State& state, unsigned char key, bool modified) {
    for (const CursorKey& entry : kCursorKeys)
        if (entry.key == key)
            return (modified ? entry.modified : entry.plain)(state);
    return changedIf(false);
}

// "ESC [ <parameters> ~" keys by their parameters.
constexpr Binding<std::string_view> kTildeKeys[] = {
    {"1", home}, {"7", home}, {"4", end}, {"8", end}, {"3", deleteForward},
};

// Collects bytes up to a final byte in 0x40 to 0x7e, which selects the key. "ESC [ 1 ; 5 C" leaves
// parameters "1;5" and final byte 'C', which moves a word right; "ESC [ 3 ~" deletes forward.
Effect controlSequence(State& state) {
    std::string parameters;
    unsigned char c = 0;
    for (;;) {
        if (state.terminal.read(c) != Read::Byte)
            return changedIf(false);
        if (c >= 0x40 && c <= 0x7e)
            break;
        parameters += static_cast<char>(c);
        if (parameters.size() > kMaxParameterBytes)
            return changedIf(false);
    }
    // In a parameter list, ";5" marks Ctrl and ";3" marks Alt.
    if (c != '~')
        return cursorKey(state, c,
                         parameters.find(";5") != std::string::npos || parameters.find(";3") != std::string::npos);
    // The explicit conversion is needed because template deduction does not turn a std::string
    // into the table's std::string_view. Parameters must match in full, so "3;5" finds nothing.
    const KeyHandler handler = handlerOf(kTildeKeys, std::string_view(parameters));
    return handler != nullptr ? handler(state) : changedIf(false);
}

Effect singleShift(State& state) {
    unsigned char c = 0;
    if (state.terminal.read(c) != Read::Byte)
        return changedIf(false);
    return cursorKey(state, c, false);
}

// The byte after ESC: Alt with a letter or a backspace, or the start of a control sequence.
constexpr Binding<unsigned char> kEscapeKeys[] = {
    {'b', wordLeft},           {'f', wordRight},       {'d', killWordForward}, {kDelete, killWordBack},
    {ctrl('H'), killWordBack}, {'[', controlSequence}, {'O', singleShift},
};

Effect escape(State& state) {
    unsigned char c = 0;
    if (state.terminal.read(c) != Read::Byte)
        return changedIf(false);
    const KeyHandler handler = handlerOf(kEscapeKeys, c);
    return handler != nullptr ? handler(state) : changedIf(false);
}

// Enter may arrive as carriage return or line feed, and backspace as 8 or 127, so both forms are
// bound.
constexpr Binding<unsigned char> kControlKeys[] = {
    {ctrl('J'), acceptLine},   {ctrl('M'), acceptLine},     {ctrl('C'), interrupt}, {ctrl('D'), endOrDelete},
    {ctrl('H'), deleteBack},   {kDelete, deleteBack},       {ctrl('A'), home},      {ctrl('E'), end},
    {ctrl('B'), left},         {ctrl('F'), right},          {ctrl('K'), killToEnd}, {ctrl('U'), killToStart},
    {ctrl('W'), killWordBack}, {ctrl('Y'), yank},           {ctrl('I'), tab},       {ctrl('L'), clearScreen},
    {ctrl('P'), historyBack},  {ctrl('N'), historyForward}, {ctrl('Z'), suspend},   {kEscape, escape},
};

// A printable byte, or a UTF-8 character from its lead byte and as many continuation bytes as it announces (fewer
// when another byte comes first, which is then dropped).
Effect typeCharacter(State& state, unsigned char c) {
    if (c < 0x80) {
        const char ch = static_cast<char>(c);
        return changedIf(insertText(state, std::string_view(&ch, 1)));
    }
    // Gathers the character before inserting it, so it is drawn once and the size limit takes or
    // refuses it as a unit. A lead byte of 0xe2, for example, asks for two more bytes.
    std::string character(1, static_cast<char>(c));
    const int more = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : 1;
    for (int i = 0; i < more; ++i) {
        unsigned char next = 0;
        if (state.terminal.read(next) != Read::Byte || !isContinuation(next))
            break;
        character += static_cast<char>(next);
    }
    return changedIf(insertText(state, character));
}

Effect key(State& state, unsigned char c) {
    // 127 lies outside the printable range and falls through to the control table, where it
    // deletes backwards.
    if ((c >= 0x20 && c <= 0x7e) || c >= 0xc0)
        return typeCharacter(state, c);
    // A stray continuation byte is no key.
    if (c >= 0x80)
        return changedIf(false);
    const KeyHandler handler = handlerOf(kControlKeys, c);
    return handler != nullptr ? handler(state) : changedIf(false);
}

} // namespace

// Runs until a handler reports kDone. The prompt must not be null, while signalCheck may be. The
// text passed in through line is ignored and overwritten at the end, and the accepted line is not
// added to session.history here.
int editLine(Terminal& terminal, Session& session, const char* prompt, std::string& line, int (*signalCheck)()) {
    State state(terminal, session);
    state.prompt = prompt;
    state.promptWidth = promptColumns(state.prompt);
    state.history = session.history;
    // The empty last entry stands for the new line, giving historyStep a slot to save it in.
    state.history.emplace_back();
    state.position = state.history.size() - 1;

    refresh(state);
    for (;;) {
        unsigned char c = 0;
        Effect effect;
        switch (terminal.read(c)) {
        case Read::Interrupted:
            // An interrupted read ends the edit only if signalCheck returns nonzero. Otherwise the
            // row is redrawn, and refresh asks the terminal for its width again.
            if (signalCheck != nullptr && signalCheck() != 0)
                effect = interrupt(state);
            else
                effect = changedIf(true);
            break;
        case Read::End:
            effect = acceptInput(state);
            break;
        case Read::Byte:
            effect = key(state, c);
            break;
        }
        if (effect.kind == Effect::kDone) {
            // Moves off the edited row, so later output does not overwrite it.
            terminal.write("\n");
            line = state.line;
            return effect.result;
        }
        if (effect.kind == Effect::kChanged)
            refresh(state);
    }
}

} // namespace Quorvel::LineEditor
