// A private X server (Xvfb) for the tests of the X11 clients, and the test's own client on it
// playing the other programs and the window manager: their windows and the root's properties.
// Header only; a test that finds no Xvfb skips.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

extern char** environ;

namespace glide::testing {

// An X server of the test's own, on a free display. Low display numbers are avoided: another
// session's server may hold their abstract sockets without a lock file here.
class PrivateX {
public:
    PrivateX() {
        for (int attempt = 0; attempt < 5 && display_.empty(); ++attempt) {
            start(300 + static_cast<int>((::getpid() * 7 + attempt * 131) % 600));
        }
    }
    ~PrivateX() { stop(); }
    [[nodiscard]] const std::string& display() const { return display_; }
    // Stops the server where it is (it accepts connections and answers nobody), and lets it go
    // on again.
    void pause() const {
        ::kill(pid_, SIGSTOP);
        int status = 0;
        ::waitpid(pid_, &status, WUNTRACED); // stopped once this returns
    }
    void resume() const { ::kill(pid_, SIGCONT); }

private:
    void start(int number) {
        int fds[2];
        if (::pipe(fds) != 0) {
            return;
        }
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args{"Xvfb",       ":" + std::to_string(number),
                                      "-displayfd", fd,
                                      "-nolisten",  "tcp",
                                      "-noreset",   "-screen",
                                      "0",          "320x240x24"};
        std::vector<char*> argv;
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (spawned != 0) {
            pid_ = -1;
            ::close(fds[0]);
            return;
        }
        // Xvfb writes its display number once it accepts connections, and exits when the
        // display is taken (the pipe then ends without a number).
        pollfd p{fds[0], POLLIN, 0};
        char buffer[16] = {};
        if (::poll(&p, 1, 10000) == 1 && ::read(fds[0], buffer, sizeof buffer - 1) > 0) {
            display_ = ":" + std::string(buffer, std::strcspn(buffer, "\n"));
            report_ = fds[0]; // kept open: the server writes its number again when it resets
        } else {
            stop();
            ::close(fds[0]);
        }
    }
    void stop() {
        if (report_ >= 0) {
            ::close(report_);
            report_ = -1;
        }
        if (pid_ > 0) {
            ::kill(pid_, SIGCONT);
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

    pid_t pid_ = -1;
    int report_ = -1;
    std::string display_;
};

struct Disconnect {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};

// The test's side: the windows of pretend programs, and the window manager's part.
class FakeDesktop {
public:
    explicit FakeDesktop(const std::string& display) {
        // The server may take a moment to accept connections after telling its number.
        for (int attempt = 0; attempt < 50; ++attempt) {
            c_.reset(xcb_connect(display.c_str(), nullptr));
            if (ok()) {
                break;
            }
            ::poll(nullptr, 0, 100);
        }
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(c_.get())).data;
        const std::uint32_t mask =
            XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_.get(), screen_->root, XCB_CW_EVENT_MASK, &mask);
        sync();
    }
    [[nodiscard]] bool ok() const { return xcb_connection_has_error(c_.get()) == 0; }
    [[nodiscard]] int error() const { return xcb_connection_has_error(c_.get()); }

    // Waits until the server has handled everything sent so far, so that another client sees it.
    void sync() {
        std::free(xcb_get_input_focus_reply(c_.get(), xcb_get_input_focus(c_.get()), nullptr));
    }

    xcb_atom_t atom(const char* name) {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> r(
            xcb_intern_atom_reply(
                c_.get(),
                xcb_intern_atom(c_.get(), 0, static_cast<std::uint16_t>(std::strlen(name)), name),
                nullptr),
            &std::free);
        return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }

    // An unmapped top-level window of process `pid` titled `title`.
    xcb_window_t window(std::uint32_t pid, const std::string& title) {
        const xcb_window_t w = xcb_generate_id(c_.get());
        xcb_create_window(c_.get(), XCB_COPY_FROM_PARENT, w, screen_->root, 0, 0, 50, 50, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual, 0, nullptr);
        xcb_change_property(c_.get(), XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_PID"),
                            XCB_ATOM_CARDINAL, 32, 1, &pid);
        xcb_change_property(c_.get(), XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_NAME"),
                            atom("UTF8_STRING"), 8, static_cast<std::uint32_t>(title.size()),
                            title.data());
        sync();
        return w;
    }

    void setClientList(const std::vector<xcb_window_t>& windows) {
        xcb_change_property(c_.get(), XCB_PROP_MODE_REPLACE, screen_->root,
                            atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 32,
                            static_cast<std::uint32_t>(windows.size()), windows.data());
        sync();
    }
    void dropClientList() {
        xcb_delete_property(c_.get(), screen_->root, atom("_NET_CLIENT_LIST"));
        sync();
    }

    // The window manager names `w` the active window (XCB_WINDOW_NONE: none).
    void setActive(xcb_window_t w) {
        xcb_change_property(c_.get(), XCB_PROP_MODE_REPLACE, screen_->root,
                            atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 32, 1, &w);
        sync();
    }
    // WM_CLASS of `w`: `bytes` as the program sets them (instance and class, each ended by a
    // zero byte).
    void setClass(xcb_window_t w, const std::string& bytes) {
        xcb_change_property(c_.get(), XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING,
                            8, static_cast<std::uint32_t>(bytes.size()), bytes.data());
        sync();
    }

    // The window of the first event `pick` accepts within a few seconds.
    std::optional<xcb_window_t>
    next(const std::function<std::optional<xcb_window_t>(const xcb_generic_event_t&)>& pick) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> ev(
                xcb_poll_for_event(c_.get()), &std::free);
            if (!ev) {
                pollfd p{xcb_get_file_descriptor(c_.get()), POLLIN, 0};
                ::poll(&p, 1, 50);
                continue;
            }
            if (auto w = pick(*ev)) {
                return w;
            }
        }
        return std::nullopt;
    }

private:
    std::unique_ptr<xcb_connection_t, Disconnect> c_;
    xcb_screen_t* screen_ = nullptr;
};

} // namespace glide::testing
