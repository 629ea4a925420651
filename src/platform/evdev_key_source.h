// The keys of a macro recording read from the keyboards themselves: every event node of
// /dev/input that the user may read and that reports keys a macro can hold (keyboards, the
// keyboard interfaces of mice), through libevdev.
//
// The nodes are opened read-only and non-blocking only while a recording runs, and never
// grabbed: the desktop and its shortcuts keep every key, and a program that hangs cannot take
// the keyboard with it. Event times are CLOCK_MONOTONIC. Auto-repeats are dropped; after
// SYN_DROPPED the keys are brought up to the kernel's state (a release lost in the overflow
// still arrives); a node that goes away is closed. No key is ever logged.
//
// Thread: one thread uses a source (the UI thread watches its descriptors).
#pragma once

#include "keys/key_source.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct libevdev;

namespace glide::platform {

inline constexpr const char* kInputFolder = "/dev/input";

// One event node, as a look at it finds it.
struct InputNode {
    std::filesystem::path path;
    std::string name;      // the device's name ("" when it could not be read)
    bool readable = false; // opened and read as an input device
    std::string whyNot;    // when not readable: the reason
    bool refused = false;  // the system refused to open it for this user
    bool keyboard = false; // reports keys a macro can hold
};

struct InputNodes {
    std::vector<InputNode> nodes; // event0, event1, ... in numeric order
    std::string folderError;      // the folder could not be listed: the reason
};

// Opens every event node of `folder` for a moment and says what it is. Any thread.
InputNodes probeInputNodes(const std::filesystem::path& folder = kInputFolder);

class EvdevKeySource final : public keys::KeySource {
public:
    // `folder` holds the event nodes (another one for tests).
    explicit EvdevKeySource(std::filesystem::path folder = kInputFolder);
    ~EvdevKeySource() override;
    EvdevKeySource(const EvdevKeySource&) = delete;
    EvdevKeySource& operator=(const EvdevKeySource&) = delete;

    int open() override;
    void close() override;
    [[nodiscard]] std::vector<int> descriptors() const override;
    std::vector<keys::KeyEvent> poll() override;

    [[nodiscard]] const std::filesystem::path& folder() const { return folder_; }

private:
    struct Keyboard {
        int fd = -1;
        libevdev* device = nullptr;
    };
    // Reads what the keyboard has; false when it went away.
    static bool read(Keyboard& keyboard, std::vector<keys::KeyEvent>& out);
    static void release(Keyboard& keyboard);

    std::filesystem::path folder_;
    std::vector<Keyboard> keyboards_;
};

} // namespace glide::platform
