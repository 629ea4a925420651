/*
 * Turns the event nodes of a folder into key presses and releases through libevdev. One shared
 * routine opens and classifies each node; the probe closes every node again, while the source
 * keeps those that report macro keys. Once open, the owner waits on the descriptors and polls,
 * which drains each keyboard until it would block and drops those that went away. The descriptor
 * list is a copy, so it must be fetched again after such a drop.
 */
#include "platform/evdev_key_source.h"

#include "keys/key_catalogue.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <libevdev/libevdev.h>
#include <optional>
#include <poll.h>
#include <system_error>
#include <unistd.h>

namespace glide::platform {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kNodePrefix = "event";

// The number of an event node's name ("event12" -> 12), or nullopt for another name.
std::optional<int> nodeNumber(const std::string& name) {
    if (name.size() <= kNodePrefix.size() ||
        name.compare(0, kNodePrefix.size(), kNodePrefix) != 0) {
        return std::nullopt;
    }
    int n = 0;
    for (std::size_t i = kNodePrefix.size(); i < name.size(); ++i) {
        // The bound is tested before the next digit is added, so n cannot overflow: "event12"
        // gives 1, then 1 * 10 + 2 = 12.
        if (name[i] < '0' || name[i] > '9' || n > 100000) {
            return std::nullopt;
        }
        n = n * 10 + (name[i] - '0');
    }
    return n;
}

// The event nodes of `folder`, in numeric order.
std::vector<fs::path> eventNodes(const fs::path& folder, std::string& error) {
    std::vector<std::pair<int, fs::path>> found;
    std::error_code ec;
    // The error_code forms do not throw; the first failure ends the walk, and the nodes found
    // until then are still returned beside the error text.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (const auto n = nodeNumber(it->path().filename().string())) {
            found.emplace_back(*n, it->path());
        }
    }
    if (ec) {
        error = folder.string() + ": " + ec.message();
    }
    // Sorting by the number puts event2 before event10, which a sort by name would reverse.
    std::sort(found.begin(), found.end());
    std::vector<fs::path> out;
    for (auto& [n, path] : found) {
        out.push_back(std::move(path));
    }
    return out;
}

// Whether the device reports a key that a macro can hold.
bool hasMacroKeys(const libevdev* device) {
    if (libevdev_has_event_type(device, EV_KEY) == 0) {
        return false;
    }
    // Mouse and joystick buttons start at BTN_MISC, so a node that has only buttons does not
    // count. One key whose scan code has a known usage is enough.
    for (unsigned code = 1; code < BTN_MISC; ++code) {
        if (libevdev_has_event_code(device, EV_KEY, code) == 0) {
            continue;
        }
        const auto scan = keys::recordedScan({static_cast<int>(code), true, 0});
        if (scan && keys::KeyCatalogue::ScanToUsage(*scan) != keys::kNoUsage) {
            return true;
        }
    }
    return false;
}

// Whole milliseconds on the clock set in openNode: 12 s and 345678 us give 12000 + 345 = 12345.
std::int64_t eventMs(const input_event& ev) {
    return static_cast<std::int64_t>(ev.input_event_sec) * 1000 + ev.input_event_usec / 1000;
}

// Opens a node and reads what it is into `info`; the open device when it is a keyboard and
// `keep` is set (the caller releases it), otherwise nothing stays open.
struct Opened {
    int fd = -1;
    libevdev* device = nullptr;
};
std::optional<Opened> openNode(const fs::path& path, InputNode& info, bool keep) {
    info.path = path;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Only a permission error counts as refused; a node that vanished after the listing, say,
        // gets just the reason text.
        info.refused = errno == EACCES || errno == EPERM;
        info.whyNot = std::strerror(errno);
        return std::nullopt;
    }
    libevdev* device = nullptr;
    const int rc = libevdev_new_from_fd(fd, &device);
    if (rc < 0) {
        info.whyNot = std::string("not an input device (") + std::strerror(-rc) + ")";
        ::close(fd);
        return std::nullopt;
    }
    info.readable = true;
    const char* name = libevdev_get_name(device);
    info.name = name != nullptr ? name : "";
    info.keyboard = hasMacroKeys(device);
    // The clock is switched before any event is read, so that the times of different keyboards
    // compare. A keyboard whose clock cannot be switched falls through and is closed.
    if (keep && info.keyboard && libevdev_set_clock_id(device, CLOCK_MONOTONIC) == 0) {
        return Opened{fd, device};
    }
    libevdev_free(device);
    ::close(fd);
    return std::nullopt;
}

} // namespace

InputNodes probeInputNodes(const fs::path& folder) {
    InputNodes out;
    for (const fs::path& path : eventNodes(folder, out.folderError)) {
        InputNode info;
        openNode(path, info, false);
        out.nodes.push_back(std::move(info));
    }
    return out;
}

EvdevKeySource::EvdevKeySource(fs::path folder) : folder_(std::move(folder)) {
}

EvdevKeySource::~EvdevKeySource() {
    close();
}

int EvdevKeySource::open() {
    // Closing first makes a second open start afresh instead of adding the same keyboards twice.
    close();
    std::string error;
    for (const fs::path& path : eventNodes(folder_, error)) {
        InputNode info;
        if (const auto opened = openNode(path, info, true)) {
            keyboards_.push_back({opened->fd, opened->device});
        }
    }
    return static_cast<int>(keyboards_.size());
}

void EvdevKeySource::close() {
    for (Keyboard& k : keyboards_) {
        release(k);
    }
    keyboards_.clear();
}

// libevdev_free leaves the descriptor open, so it is closed here as well. The resets make a second
// release do nothing.
void EvdevKeySource::release(Keyboard& keyboard) {
    if (keyboard.device != nullptr) {
        libevdev_free(keyboard.device);
        keyboard.device = nullptr;
    }
    if (keyboard.fd >= 0) {
        ::close(keyboard.fd);
        keyboard.fd = -1;
    }
}

std::vector<int> EvdevKeySource::descriptors() const {
    std::vector<int> fds;
    for (const Keyboard& k : keyboards_) {
        fds.push_back(k.fd);
    }
    return fds;
}

std::vector<keys::KeyEvent> EvdevKeySource::poll() {
    std::vector<keys::KeyEvent> events;
    for (auto it = keyboards_.begin(); it != keyboards_.end();) {
        // Events read before a keyboard failed stay in the list. The result runs keyboard by
        // keyboard, so it is not ordered by time across them.
        if (read(*it, events)) {
            ++it;
        } else {
            release(*it);
            it = keyboards_.erase(it);
        }
    }
    return events;
}

bool EvdevKeySource::read(Keyboard& keyboard, std::vector<keys::KeyEvent>& out) {
    unsigned flags = LIBEVDEV_READ_FLAG_NORMAL;
    for (;;) {
        input_event ev{};
        const int rc = libevdev_next_event(keyboard.device, flags, &ev);
        if (rc == -EAGAIN) {
            if (flags == LIBEVDEV_READ_FLAG_SYNC) {
                flags = LIBEVDEV_READ_FLAG_NORMAL; // in step with the kernel again
                continue;
            }
            break;
        }
        if (rc < 0) {
            return false; // unplugged (ENODEV) or broken
        }
        if (rc == LIBEVDEV_READ_STATUS_SYNC && flags == LIBEVDEV_READ_FLAG_NORMAL) {
            // SYN_DROPPED: the kernel's buffer overflowed. What follows are the changes
            // that bring the keys to the state the kernel holds now.
            flags = LIBEVDEV_READ_FLAG_SYNC;
            continue;
        }
        if (ev.type == EV_KEY && (ev.value == 0 || ev.value == 1)) {
            out.push_back({ev.code, ev.value == 1, eventMs(ev)}); // value 2: auto-repeat
        }
    }
    // A node that went away hangs up; what it had was read above.
    pollfd p{keyboard.fd, POLLIN, 0};
    return ::poll(&p, 1, 0) >= 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
}

} // namespace glide::platform
