// One edit of a line on a terminal in raw mode: the decoding of what the terminal sends (printable bytes, UTF-8
// characters, control keys, escape and control sequences) into edits of the line, and the line images written
// back. The terminal itself, its descriptors, size and suspension, is behind Terminal, so the decoder runs on any
// source of bytes. Internal to the line editor.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Quorvel::LineEditor {

// End of input and read errors are alike to the editor: either way no more keys will come.
enum class Read { Byte, Interrupted, End };

class Terminal {
public:
    virtual ~Terminal() = default;
    virtual Read read(unsigned char& c) = 0;
    virtual void write(std::string_view text) = 0;
    virtual std::size_t columns() = 0;
    // Ctrl-Z: the terminal goes back to the shell while the process is stopped, and is raw again after.
    virtual void suspend() = 0;
};

// What one edit shares with the ones before and after it.
struct Session {
    // Oldest first. An edit steps through a copy: what it changes in a recalled entry stays in that edit.
    std::vector<std::string> history;
    // Filled by the kill keys, inserted by Ctrl-Y.
    std::string killBuffer;
};

// Edits from an empty line until it is accepted (0, the line in `line`), input ends with nothing typed (1) or the
// edit is interrupted (2, `line` empty). `signalCheck` (may be null) runs when a read is interrupted by a signal;
// non-zero interrupts the edit.
int editLine(Terminal& terminal, Session& session, const char* prompt, std::string& line, int (*signalCheck)());

} // namespace Quorvel::LineEditor
