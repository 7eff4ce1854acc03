/*
 * Decides whether a text is a web address fit to be opened, and starts an external program without
 * leaving the caller a process to reap. The two functions do not call each other, so a caller has
 * to test the URL before putting it into a command. Launching forks twice: the middle child exits
 * at once, and the grandchild tries the commands in order.
 */
#include "scene/host/url_opener.h"

#include <cerrno>
#include <cstddef>
#include <utility>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Quorvel::Host {

namespace {

// Only the text is folded to lower case, so the prefix must be given in lower case.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

} // namespace

bool isOpenableUrl(std::string_view url) {
    for (const char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7f)
            return false;
    }
    std::string_view rest;
    if (startsWithIgnoringCase(url, "http://"))
        rest = url.substr(7);
    else if (startsWithIgnoringCase(url, "https://"))
        rest = url.substr(8);
    else
        return false;
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    const std::size_t userEnd = authority.rfind('@');
    const std::string_view hostAndPort = userEnd == std::string_view::npos ? authority : authority.substr(userEnd + 1);
    // A bracketed IPv6 host contains colons, so it is judged by its closing bracket; close > 1
    // rejects [].
    if (!hostAndPort.empty() && hostAndPort.front() == '[') {
        const std::size_t close = hostAndPort.find(']');
        return close != std::string_view::npos && close > 1;
    }
    return !hostAndPort.substr(0, hostAndPort.find(':')).empty();
}

QvStatus launchDetached(const std::vector<std::vector<std::string>>& commands) {
    // Everything the children need is built before forking: in a multi-threaded process a forked child may only
    // call async-signal-safe functions, so it does nothing but exec and _exit.
    std::vector<std::vector<char*>> argvs;
    argvs.reserve(commands.size());
    for (const auto& command : commands) {
        if (command.empty())
            continue;
        std::vector<char*> argv;
        argv.reserve(command.size() + 1);
        for (const std::string& argument : command)
            argv.push_back(const_cast<char*>(argument.c_str()));
        // execvp needs the null terminator to find the end of the arguments.
        argv.push_back(nullptr);
        argvs.push_back(std::move(argv));
    }

    const pid_t child = fork();
    if (child < 0)
        return kFailure;
    if (child == 0) {
        const pid_t grandchild = fork();
        if (grandchild != 0)
            _exit(grandchild > 0 ? 0 : 127);
        // execvp returns only on failure, so reaching the next turn means this program did not
        // start.
        for (const auto& argv : argvs)
            execvp(argv[0], argv.data());
        _exit(127);
    }

    int status = 0;
    pid_t waited = 0;
    do {
        waited = waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited < 0)
        return kFailure;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? kSuccess : kFailure;
}

} // namespace Quorvel::Host
