// Running a program as a child process: arguments, environment, working folder and standard input in; exit status
// and both output streams out.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace QvTest {

struct Outcome {
    int status = -1; // exit status, or -1 when the child did not exit normally (or was stopped for hanging)
    std::string out;
    std::string err;
};

// The current environment with the given names set (std::nullopt removes the name).
inline std::vector<std::string> environment(const std::map<std::string, std::optional<std::string>>& overrides) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        if (overrides.count(name) == 0)
            result.push_back(text);
    }
    for (const auto& [name, value] : overrides)
        if (value)
            result.push_back(name + "=" + *value);
    return result;
}

inline std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (auto& text : texts)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

// The child starts with SIGINT at its default, as from a terminal, whatever the test runner ignores. A child
// still running after a generous bound is killed, so that a hang fails its test instead of the whole suite.
inline Outcome run(const std::string& program, std::vector<std::string> arguments,
                   const std::map<std::string, std::optional<std::string>>& overrides = {},
                   const std::string& input = {}, const std::string& directory = {}) {
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0)
        return {};
    arguments.insert(arguments.begin(), program);
    std::vector<std::string> env = environment(overrides);
    std::vector<char*> argv = pointers(arguments);
    std::vector<char*> envp = pointers(env);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
            close(fd);
        signal(SIGINT, SIG_DFL);
        if (!directory.empty() && chdir(directory.c_str()) != 0)
            _exit(127);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    // A child that exits without reading its input must not end the test with SIGPIPE.
    const auto previousPipe = signal(SIGPIPE, SIG_IGN);
    std::size_t written = 0;
    while (written < input.size()) {
        const ssize_t n = write(in[1], input.data() + written, input.size() - written);
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    close(in[1]);
    signal(SIGPIPE, previousPipe);

    Outcome outcome;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    bool killed = false;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&outcome.out, &outcome.err};
    int open = 2;
    while (open > 0) {
        if (!killed && std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            killed = true;
        }
        const int ready = poll(fds, 2, 200);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    outcome.status = WIFEXITED(status) && !killed ? WEXITSTATUS(status) : -1;
    return outcome;
}

} // namespace QvTest
