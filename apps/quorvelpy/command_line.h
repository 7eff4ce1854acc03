// What quorvelpy's command line asks for, and the reading of a script from standard input. Kept apart from main so
// that both run without a core (the fuzz target drives them).
#pragma once

#include <string>

namespace Quorvelpy {

struct Invocation {
    enum class Mode {
        kConsole,     // no word after the program's name
        kCode,        // -c CODE
        kMissingCode, // -c as the last word
        kStandardInput,
        kFile,
    };
    Mode mode = Mode::kConsole;
    // The code after -c, or the script's path; empty otherwise.
    std::string text;
};

// The words as main receives them, the program's name first. Only the word after the name decides: "-c" takes the
// next word as code, "-" is standard input, anything else is a script's path (so "-cCODE" is a path). Every word
// reaches Python unchanged in sys.argv whatever the mode.
Invocation parseCommandLine(int argc, const char* const* argv);

// Reads a script from the descriptor to its end. Source holding a NUL byte is refused whole, so reading stops just
// after the first one: what follows would be thrown away, and a device such as /dev/zero never ends. False, with
// the system's reason in `error`, when a read fails.
bool readScript(int fd, std::string& source, std::string& error);

} // namespace Quorvelpy
