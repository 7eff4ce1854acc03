// quorvelpy: the core without a host application, running Python against it: the console without arguments, a
// code string after "-c", or a script file. The words after the code or the path reach Python unchanged in
// sys.argv, with every other command-line word.
#include <quorvel/core.h>
#include <quorvel/python.h>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

// A run that SystemExit ended exits with its code, as Python's own command line does; otherwise the status says
// whether the code ran without error.
int exitStatus(QvStatus status) {
    const int requested = QvPythonExitCode();
    if (requested >= 0)
        return requested;
    return status != kSuccess ? 1 : 0;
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

    int result = 0;
    if (argc < 2) {
        result = QvPythonInteractive();
    } else if (std::strcmp(argv[1], "-c") == 0) {
        if (argc < 3) {
            std::cerr << argv[0] << ": argument expected for -c\n" << std::flush;
            result = 1;
        } else {
            result = exitStatus(QvExecutePythonScript(argv[2], "<string>"));
        }
    } else {
        result = exitStatus(QvExecutePythonFile(std::filesystem::path(argv[1])));
    }

    QvDestroy();
    return result;
}
