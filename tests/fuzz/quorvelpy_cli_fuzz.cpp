// Arbitrary command lines through quorvelpy's reading of its words, and arbitrary bytes through its reading of a
// script from standard input. The input up to the first "\0\0" is the command line, its words separated by NUL bytes
// as the kernel hands them over, the program's name first; the rest is what standard input holds. A crash, a
// sanitizer report, or an answer that does not follow from the words or the bytes is a finding.
#include "../../apps/quorvelpy/command_line.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Mode = Quorvelpy::Invocation::Mode;

// A pipe holds this much without a reader, so the whole of standard input is written before it is read.
constexpr std::size_t kInputLimit = 60000;

void check(bool holds) {
    if (!holds)
        std::abort();
}

void readThroughAPipe(std::string_view input) {
    input = input.substr(0, kInputLimit);
    int ends[2];
    if (::pipe(ends) != 0)
        return;
    std::size_t written = 0;
    while (written < input.size()) {
        const ssize_t n = ::write(ends[1], input.data() + written, input.size() - written);
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    ::close(ends[1]);
    std::string source = "stale";
    std::string error;
    const bool read = Quorvelpy::readScript(ends[0], source, error);
    ::close(ends[0]);
    // Everything up to the first NUL byte and that byte, and nothing after it.
    const std::size_t nul = input.find('\0');
    check(read && source == input.substr(0, nul == std::string_view::npos ? input.size() : nul + 1));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::size_t end = text.find(std::string_view("\0\0", 2));
    const std::string_view words = text.substr(0, end);
    const std::string_view input = end == std::string_view::npos ? std::string_view{} : text.substr(end + 2);

    std::vector<std::string> arguments;
    std::size_t start = 0;
    while (start <= words.size() && !words.empty()) {
        const std::size_t nul = words.find('\0', start);
        arguments.emplace_back(
            words.substr(start, nul == std::string_view::npos ? std::string_view::npos : nul - start));
        if (nul == std::string_view::npos)
            break;
        start = nul + 1;
    }
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(arguments.size());

    const Quorvelpy::Invocation invocation = Quorvelpy::parseCommandLine(argc, argv.data());
    const std::string_view first = argc > 1 ? std::string_view(argv[1]) : std::string_view{};
    switch (invocation.mode) {
    case Mode::kConsole:
        check(argc < 2 && invocation.text.empty());
        break;
    case Mode::kMissingCode:
        check(argc == 2 && first == "-c" && invocation.text.empty());
        break;
    case Mode::kCode:
        check(argc > 2 && first == "-c" && invocation.text == argv[2]);
        break;
    case Mode::kStandardInput:
        check(first == "-" && invocation.text.empty());
        readThroughAPipe(input);
        break;
    case Mode::kFile:
        check(argc > 1 && first != "-c" && first != "-" && invocation.text == first);
        break;
    }
    return 0;
}
