// quorvelpy: the core without a host application, running Python against it: the console without arguments, a
// code string after "-c", a script read from standard input after "-", or a script file. The words after the code
// or the path reach Python unchanged in sys.argv, with every other command-line word.
#include "command_line.h"

#include <quorvel/core.h>
#include <quorvel/python.h>

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Python's own command line turns Ctrl-C into KeyboardInterrupt, so that finally blocks, atexit handlers and the
// shut-down still run. The library leaves signals to its host, and here this program is the host. A SIGINT that the
// caller ignores stays ignored, as Python leaves it. The built-in _signal serves, as the signal module would import
// enum into every run.
constexpr const char* kInterruptHandling =
    "(lambda signal: signal.getsignal(signal.SIGINT) == signal.SIG_DFL and "
    "signal.signal(signal.SIGINT, signal.default_int_handler))(__import__('_signal'))";

// A run that SystemExit ended exits with its code, as Python's own command line does; otherwise the status says
// whether the code ran without error.
int exitStatus(QvStatus status) {
    const int requested = QvPythonExitCode();
    if (requested >= 0)
        return requested;
    return status != kSuccess ? 1 : 0;
}

int run(const Quorvelpy::Invocation& invocation, const char* program) {
    using Mode = Quorvelpy::Invocation::Mode;
    switch (invocation.mode) {
    case Mode::kConsole:
        return QvPythonInteractive();
    case Mode::kMissingCode:
        std::cerr << program << ": argument expected for -c\n" << std::flush;
        return 1;
    case Mode::kCode:
        return exitStatus(QvExecutePythonScript(invocation.text, "<string>"));
    case Mode::kStandardInput: {
        // From a terminal "-" is the console, as with Python.
        if (::isatty(STDIN_FILENO) == 1)
            return QvPythonInteractive();
        std::string source;
        std::string error;
        if (!Quorvelpy::readScript(STDIN_FILENO, source, error)) {
            std::cerr << "Failed to read file: <stdin>: " << error << "\n" << std::flush;
            return 1;
        }
        return exitStatus(QvExecutePythonScript(source, "<stdin>"));
    }
    case Mode::kFile:
        return exitStatus(QvExecutePythonFile(std::filesystem::path(invocation.text)));
    }
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> words;
    words.reserve(static_cast<std::size_t>(argc));
    for (int i = 0; i < argc; ++i)
        words.emplace_back(argv[i]);

    if (QvPreInitPythonArgv(words) != kSuccess) {
        std::cerr << "Failed to initialise Python command-line arguments\n" << std::flush;
        return 1;
    }
    if (QvInit(nullptr, kExecutingScript) != kSuccess) {
        std::cerr << "QvInit() failed\n" << std::flush;
        return 1;
    }
    QvExecutePython(kInterruptHandling);

    const int result = run(Quorvelpy::parseCommandLine(argc, argv), argc > 0 ? argv[0] : "quorvelpy");
    QvDestroy();
    return result;
}
