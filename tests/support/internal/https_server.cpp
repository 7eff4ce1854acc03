/*
 * Runs a Python HTTPS server as a child process and builds transport settings that lead a client
 * to it. The constructor starts the child with a pipe on each side and waits for the line that
 * names its ports. Later output is read only when requests() is called; both go through
 * readLines(), which keeps unfinished lines in pending_. A third port belongs to a socket that
 * listens in this process without being served. The destructor closes the child's input first, as
 * that is its signal to end.
 */
#include "qvtest/https_server.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace QvTest {

namespace {

// The port is left at zero, so the system picks a free one and getsockname() reads it back. The
// kernel completes connections up to the backlog, so a client can connect and then hear nothing.
int listenOnLoopback(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

int portOf(const std::string& line, const std::string& name) {
    const auto at = line.find("\"" + name + "\": ");
    // The 4 covers two quotes, the colon and the space: for "good" the number starts 8 characters
    // after the match. A missing name gives 0, which also means "not started yet" in goodPort_.
    return at == std::string::npos ? 0 : std::atoi(line.c_str() + at + name.size() + 4);
}

} // namespace

HttpsServer::HttpsServer() {
    // A proxy from the environment would stand between the client and the local server.
    for (const char* name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        ::unsetenv(name);
    silent_ = listenOnLoopback(silentPort_);
    int in[2], out[2];
    // Close-on-exec keeps the original pipe ends out of the server, while the copies dup2 makes on
    // 0 and 1 stay open. If the child kept a write end of its own input, closing input_ would not
    // end that input.
    if (silent_ < 0 || ::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "could not set up the test server";
        return;
    }
    // Both strings are built before the fork, so the child has nothing to allocate before it calls
    // exec.
    const std::string script = dataFile("https/test_server.py").string();
    const std::string folder = std::filesystem::path(folder_).string();
    // If this fails, no writer is left on the output pipe once the parent closes its copy, so
    // readLines() returns at once and the port check reports it.
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::execlp("python3.11", "python3.11", script.c_str(), folder.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    input_ = in[1];
    output_ = out[0];
    readLines(20000);
    if (goodPort_ == 0)
        ADD_FAILURE() << "the test server did not start";
}

HttpsServer::~HttpsServer() {
    if (input_ >= 0)
        ::close(input_);
    if (pid_ > 0) {
        // It ends when its input closes; a server that does not is stopped.
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                break;
            }
            ::usleep(10000);
        }
    }
    if (output_ >= 0)
        ::close(output_);
    if (silent_ >= 0)
        ::close(silent_);
}

void HttpsServer::readLines(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (output_ >= 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd fd{output_, POLLIN, 0};
        // The floor of 0 matters because poll() takes a negative timeout as waiting forever. A
        // timeout of 0 still picks up output that is already there.
        if (::poll(&fd, 1, static_cast<int>(std::max<long>(0, left.count()))) <= 0)
            return;
        char buffer[4096];
        const ssize_t n = ::read(output_, buffer, sizeof buffer);
        if (n <= 0)
            return;
        // A read can stop in the middle of a line; the rest of that line is joined to it here by a
        // later read.
        pending_.append(buffer, static_cast<std::size_t>(n));
        for (auto end = pending_.find('\n'); end != std::string::npos; end = pending_.find('\n')) {
            const std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            if (line.rfind("request ", 0) == 0) {
                requests_.push_back(line.substr(8));
            } else if (goodPort_ == 0) {
                goodPort_ = portOf(line, "good");
                wrongPort_ = portOf(line, "wrong");
                return;
            }
        }
    }
}

// Gives all requests reported since the start and does not wait for lines the server has yet to
// write.
std::vector<std::string> HttpsServer::requests() {
    readLines(0);
    return requests_;
}

Quorvel::Https::detail::Transport HttpsServer::routedTo(int port) const {
    Quorvel::Https::detail::Transport transport;
    transport.host = kHost;
    // The client keeps the public name and port 443 in its request, while the connection goes to
    // the given local port.
    for (const char* name : {kHost, kOtherHost})
        transport.connectTo.push_back(std::string(name) + ":443:127.0.0.1:" + std::to_string(port));
    transport.caFile = (std::filesystem::path(folder_) / "ca.pem").string();
    transport.connectTimeoutMs = 2000;
    transport.timeoutMs = 5000;
    transport.maxBodyBytes = 200000;
    return transport;
}

Quorvel::Https::detail::Transport HttpsServer::transport() const {
    return routedTo(goodPort_);
}

Quorvel::Https::detail::Transport HttpsServer::mismatchedTransport() const {
    return routedTo(wrongPort_);
}

Quorvel::Https::detail::Transport HttpsServer::silentTransport() const {
    return routedTo(silentPort_);
}

} // namespace QvTest
