// An X display for the tests that open a window: the one DISPLAY names, else an Xvfb of the test's own on a display
// number the server picks itself (so parallel tests never collide), stopped when the test program ends. A window of
// the given size is opened on it with xcb. Everything fails softly with the reason, for the caller to skip.
#pragma once

#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace QvTest {

inline constexpr const char* kXvfb = "/usr/bin/Xvfb";

class TestDisplay {
public:
    // The display to use, started on first need; empty with `reason` set when none can be had.
    static std::string name(std::string& reason) {
        static TestDisplay display;
        reason = display.reason_;
        return display.name_;
    }

private:
    TestDisplay() {
        if (const char* set = std::getenv("DISPLAY"); set != nullptr && set[0] != '\0') {
            name_ = set;
            return;
        }
        if (access(kXvfb, X_OK) != 0) {
            reason_ = "DISPLAY is unset and Xvfb is not installed (apt package xvfb)";
            return;
        }
        int pipeFds[2];
        if (pipe2(pipeFds, O_CLOEXEC) != 0) {
            reason_ = "no pipe for Xvfb's display number";
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            // Only the write end stays open across exec, as the descriptor Xvfb writes its display number to.
            if (pipeFds[1] == 3)
                fcntl(3, F_SETFD, 0);
            else
                dup2(pipeFds[1], 3);
            const int devNull = open("/dev/null", O_WRONLY);
            dup2(devNull, 1);
            dup2(devNull, 2);
            execl(kXvfb, kXvfb, "-displayfd", "3", "-screen", "0", "320x240x24", "-nolisten", "tcp", "-noreset",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeFds[1]);
        if (pid_ < 0) {
            close(pipeFds[0]);
            reason_ = "Xvfb could not be started";
            return;
        }
        std::string number;
        pollfd wait{pipeFds[0], POLLIN, 0};
        char c = 0;
        while (poll(&wait, 1, 10000) > 0 && read(pipeFds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(pipeFds[0]);
        if (number.empty()) {
            reason_ = "Xvfb did not report a display";
            stop();
            return;
        }
        name_ = ":" + number;
    }

    ~TestDisplay() { stop(); }

    void stop() {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    std::string name_;
    std::string reason_;
    pid_t pid_ = -1;
};

// A mapped window of that size on the test display, with its connection; `connection` null and `reason` set when
// none could be opened.
struct TestWindow {
    xcb_connection_t* connection = nullptr;
    xcb_window_t window = 0;
    std::string reason;

    TestWindow(std::uint16_t width, std::uint16_t height) {
        const std::string display = TestDisplay::name(reason);
        if (display.empty())
            return;
        xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
        if (c == nullptr || xcb_connection_has_error(c) != 0) {
            if (c != nullptr)
                xcb_disconnect(c);
            reason = "no X display opens at " + display;
            return;
        }
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        window = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, width, height, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_map_window(c, window);
        xcb_flush(c);
        connection = c;
    }

    void resize(std::uint32_t width, std::uint32_t height) {
        const std::uint32_t size[] = {width, height};
        xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
        // A round trip, so the server has the new size before the caller goes on.
        free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }

    // The window goes away while the connection stays, as when a host closes it under the renderer.
    void destroyWindow() {
        xcb_destroy_window(connection, window);
        free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        window = 0;
    }

    ~TestWindow() {
        if (connection == nullptr)
            return;
        if (window != 0)
            xcb_destroy_window(connection, window);
        xcb_disconnect(connection);
    }

    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;
};

} // namespace QvTest
