/*
 * Turns the command-line words into a mode with its text, and drains a descriptor into a string.
 * The two functions share no state: the caller reads standard input only after the parsed mode has
 * asked for it.
 */
#include "command_line.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace Quorvelpy {

Invocation parseCommandLine(int argc, const char* const* argv) {
    Invocation invocation;
    if (argc < 2 || argv == nullptr || argv[1] == nullptr)
        return invocation;
    const std::string_view first = argv[1];
    if (first == "-c") {
        // "-c" with nothing after it gets a mode of its own, so the caller can report it instead
        // of running an empty text.
        if (argc < 3 || argv[2] == nullptr) {
            invocation.mode = Invocation::Mode::kMissingCode;
        } else {
            invocation.mode = Invocation::Mode::kCode;
            invocation.text = argv[2];
        }
    } else if (first == "-") {
        invocation.mode = Invocation::Mode::kStandardInput;
    } else {
        invocation.mode = Invocation::Mode::kFile;
        invocation.text = first;
    }
    return invocation;
}

bool readScript(int fd, std::string& source, std::string& error) {
    source.clear();
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // The bytes gathered before the failure stay in `source`; the false result marks them
            // as incomplete.
            error = std::strerror(errno);
            return false;
        }
        const std::string_view chunk(buffer, static_cast<std::size_t>(n));
        const std::size_t nul = chunk.find('\0');
        // With a NUL at index 3 of a 10-byte chunk, substr(0, 4) keeps three bytes and the NUL
        // itself, so the receiver can still see that the source holds one.
        source.append(chunk.substr(0, nul == std::string_view::npos ? chunk.size() : nul + 1));
        if (nul != std::string_view::npos)
            return true;
    }
}

} // namespace Quorvelpy
