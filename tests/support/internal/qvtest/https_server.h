// A local HTTPS server for the HTTPS client's tests (tests/data/https/test_server.py under python3.11), with
// certificates made for the test in a temporary folder. Its routes: /json, /bytes?n=N[&form=chunked],
// /status?code=C, /redirect?to=URL, /early-hints, /truncated, /chunked-cut, /stall, /silent; anything else answers
// "landed". The client reaches it through a transport whose host is kHost, routed to the server's port on
// 127.0.0.1 and trusting the test's own certificate authority, so no name resolution and no network is involved.
#pragma once

#include "python/https_client.h"

#include "qvtest/files.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace QvTest {

// Whether the condition came true, polled until a bound that only a hang reaches.
template <class Condition> bool eventually(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class HttpsServer {
public:
    static constexpr const char* kHost = "content.quorvel.test";
    // Also named by the server's certificate and routed to it, so that a redirect there would be seen if followed.
    static constexpr const char* kOtherHost = "other.quorvel.test";

    // Starts the server; a failure is a test failure and leaves started() false.
    HttpsServer();
    ~HttpsServer();
    HttpsServer(const HttpsServer&) = delete;
    HttpsServer& operator=(const HttpsServer&) = delete;

    bool started() const { return goodPort_ != 0; }
    std::string url(const std::string& target) const { return std::string("https://") + kHost + target; }

    // To the server whose certificate names kHost, with limits short enough for tests.
    Quorvel::Https::detail::Transport transport() const;
    // To the server whose certificate names another host only.
    Quorvel::Https::detail::Transport mismatchedTransport() const;
    // To a port that accepts connections and never says a word.
    Quorvel::Https::detail::Transport silentTransport() const;

    // The paths requested so far, in order.
    std::vector<std::string> requests();

private:
    Quorvel::Https::detail::Transport routedTo(int port) const;
    void readLines(int timeoutMs);

    TemporaryFolder folder_{"qv_https"};
    int pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    int silent_ = -1;
    int goodPort_ = 0;
    int wrongPort_ = 0;
    int silentPort_ = 0;
    std::string pending_;
    std::vector<std::string> requests_;
};

} // namespace QvTest
