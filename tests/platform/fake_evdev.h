// Virtual keyboards for tests on a machine without /dev/uinput: a folder of fake event nodes.
// Each node is a FIFO that the test writes raw `struct input_event` records into; the evdev
// queries that libevdev makes of it (name, capabilities, key state, clock) are answered by
// this fake in place of the kernel, so that the evdev key source runs unchanged on it.
//
// A program linking this file has its ioctl() go through the fake: calls on a descriptor of a
// fake node are answered here, every other call goes to the kernel unchanged.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace glide::platform::testing {

class FakeKeyboard {
public:
    // Writes a key event (value 1 press, 0 release, 2 auto-repeat) and its SYN_REPORT, at `ms`
    // of the monotonic clock.
    void key(int code, int value, std::int64_t ms);
    // The kernel's buffer overflowed at `ms`: a SYN_DROPPED; `held` are the keys the kernel
    // holds down from now on.
    void dropped(std::int64_t ms, std::set<int> held);
    // Unplugs the keyboard: the node hangs up.
    void unplug();
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    // Whether any reader ever grabbed the node.
    [[nodiscard]] bool grabbed() const;

private:
    friend class FakeInputFolder;
    void write(std::uint16_t type, std::uint16_t code, std::int32_t value, std::int64_t ms);

    std::filesystem::path path_;
    int writer_ = -1;
    int id_ = 0;
};

class FakeInputFolder {
public:
    explicit FakeInputFolder(std::filesystem::path folder);
    ~FakeInputFolder();
    FakeInputFolder(const FakeInputFolder&) = delete;
    FakeInputFolder& operator=(const FakeInputFolder&) = delete;

    // A node `file` ("event3") of a device named `name` that reports the keys `keys`.
    FakeKeyboard& add(const std::string& file, const std::string& name, std::vector<int> keys);
    // A node that is no input device (a plain file).
    void addOther(const std::string& file);
    [[nodiscard]] const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    std::vector<std::unique_ptr<FakeKeyboard>> keyboards_;
};

// The letter keys of a keyboard and a few more (Tab, the modifiers, Right Alt, Enter, Space).
std::vector<int> keyboardKeys();

} // namespace glide::platform::testing
