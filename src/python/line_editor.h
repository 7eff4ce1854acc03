#pragma once

// Single-line terminal editor for the interactive console. On a supported terminal it edits one line of UTF-8
// text in raw mode (control keys, cursor-key escape sequences, horizontal scrolling, a kill buffer and a
// history with a file); on anything else it reads one plain line. The terminal attributes are always restored
// before a call returns. An edited line holds at most 64 KiB: keys that would make it longer are ignored.
// Process-wide state, meant for one console thread; no Python in here.

#include <cstddef>
#include <filesystem>
#include <string>

namespace Quorvel::LineEditor {

// 0 a line was accepted (in `line`), 1 end of input with nothing typed, 2 interrupted.
// `signalCheck` (may be null) runs when a read is interrupted by a signal; non-zero interrupts the read.
int readLine(int inputFd, int outputFd, const char* prompt, std::string& line, int (*signalCheck)());

// Stores a line as the newest history entry (not empty lines, not a repeat of the newest one) and appends it
// to the history file when one is set.
void addHistory(const std::string& line);

// Chooses the history file and limit (at least 1), replacing the history in memory with the newest entries of
// that file. A file holding more entries than the limit is rewritten with the ones kept. An empty path means
// no file. Only a regular file is used: a symbolic link or any other kind of file is neither read nor written.
void setHistoryFile(const std::filesystem::path& path, std::size_t maxEntries);

} // namespace Quorvel::LineEditor
