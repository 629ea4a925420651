/*
 * Imitates evdev nodes with FIFOs. FakeInputFolder::add() makes a FIFO and registers its inode;
 * FakeKeyboard writes raw input_event records into it for the code under test to read. The ioctl()
 * defined at the end replaces the C library's in the test program: it finds the device by the
 * descriptor's inode and answers evdev requests from the registry. Registry and devices are shared
 * by tests and ioctl callers, under one mutex.
 */
#include "fake_evdev.h"

#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <fcntl.h>
#include <linux/input.h>
#include <map>
#include <mutex>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

namespace glide::platform::testing {

namespace {

// One bit per key code from 0 to KEY_MAX: 767 / 8 + 1 = 96 bytes.
constexpr std::size_t kKeyBytes = KEY_MAX / 8 + 1;

// What the "kernel" knows of a fake node.
struct Device {
    std::string name;
    // Codes the node claims to have; `held` marks those down at present. Both use the bit layout
    // of the kernel's answers, so they are copied out as they are.
    std::array<unsigned char, kKeyBytes> keys{};
    std::array<unsigned char, kKeyBytes> held{};
    bool grabbed = false;
};

struct Registry {
    // Not recursive, and ioctl() below takes it, so code that holds it must not make an ioctl
    // call.
    std::mutex mutex;
    std::map<std::pair<dev_t, ino_t>, int> byNode; // the FIFO's inode -> device id
    std::map<int, Device> devices;
    // Ids start at 1 because deviceOf() returns 0 for "no fake node".
    int next = 1;
};

Registry& registry() {
    // Built on first use, so an ioctl made during static initialisation already finds it.
    static Registry r;
    return r;
}

// KEY_A, code 30, is bit 6 of byte 3. There is no range check: `code` must lie between 0 and
// KEY_MAX.
void setBit(std::array<unsigned char, kKeyBytes>& bits, int code, bool on) {
    auto& byte = bits[static_cast<std::size_t>(code) / 8];
    const auto mask = static_cast<unsigned char>(1u << (code % 8));
    byte = on ? static_cast<unsigned char>(byte | mask) : static_cast<unsigned char>(byte & ~mask);
}

// Copies `n` bytes of `from` (zeros past its end) into the caller's buffer; the kernel's answer.
int answer(void* arg, std::size_t size, const void* from, std::size_t n) {
    // The caller's buffer size comes from the request and may exceed what the fake has, so the
    // rest must read as zeros.
    std::memset(arg, 0, size);
    if (from != nullptr) {
        std::memcpy(arg, from, std::min(size, n));
    }
    return static_cast<int>(size);
}

// The fake's answer to an evdev request on `device`.
int evdevRequest(Device& device, unsigned long request, void* arg) {
    // A request number packs a type letter, a command number and the size of the caller's buffer.
    const unsigned nr = _IOC_NR(request);
    const std::size_t size = _IOC_SIZE(request);
    if (_IOC_TYPE(request) != 'E') {
        errno = ENOTTY;
        return -1;
    }
    if (request == EVIOCGVERSION) {
        *static_cast<int*>(arg) = EV_VERSION;
        return 0;
    }
    if (request == EVIOCGID) {
        input_id id{};
        id.bustype = BUS_USB;
        std::memcpy(arg, &id, sizeof(id));
        return 0;
    }
    // Accepted without effect: event times are the ones the test passes in.
    if (request == EVIOCSCLOCKID) {
        return 0;
    }
    if (request == EVIOCGRAB) {
        // A release, with a null argument, does not clear the flag, so grabbed() reports a grab
        // made at any time.
        device.grabbed = device.grabbed || arg != nullptr;
        return 0;
    }
    // Compared by command number from here on: these requests carry the caller's buffer length, so
    // their full value varies.
    if (nr == _IOC_NR(EVIOCGNAME(0))) {
        return answer(arg, size, device.name.c_str(), device.name.size() + 1);
    }
    // ENOENT is how evdev says that a device has no such string; libevdev accepts it for both.
    if (nr == _IOC_NR(EVIOCGPHYS(0)) || nr == _IOC_NR(EVIOCGUNIQ(0))) {
        errno = ENOENT;
        return -1;
    }
    if (nr == _IOC_NR(EVIOCGKEY(0))) {
        return answer(arg, size, device.held.data(), device.held.size());
    }
    if (nr == _IOC_NR(EVIOCGPROP(0)) || nr == _IOC_NR(EVIOCGLED(0)) ||
        nr == _IOC_NR(EVIOCGSND(0)) || nr == _IOC_NR(EVIOCGSW(0))) {
        return answer(arg, size, nullptr, 0);
    }
    if (nr >= _IOC_NR(EVIOCGBIT(0, 0)) && nr < _IOC_NR(EVIOCGBIT(EV_MAX + 1, 0))) {
        // EVIOCGBIT adds the event type to its command number, and the difference gives it back.
        // Type 0 asks which event types exist: the bits for EV_SYN (0) and EV_KEY (1) make the
        // byte 3.
        const unsigned type = nr - _IOC_NR(EVIOCGBIT(0, 0));
        if (type == 0) {
            const unsigned char types = (1u << EV_SYN) | (1u << EV_KEY);
            return answer(arg, size, &types, 1);
        }
        if (type == EV_KEY) {
            return answer(arg, size, device.keys.data(), device.keys.size());
        }
        return answer(arg, size, nullptr, 0);
    }
    errno = EINVAL;
    return -1;
}

// The fake device of a descriptor, or 0 when it is no fake node. Registry locked.
int deviceOf(int fd) {
    // Readers open the node themselves and get another descriptor, but the inode is the same. A
    // bad descriptor gives 0 too, which leaves the error to the kernel.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode)) {
        return 0;
    }
    const auto it = registry().byNode.find({st.st_dev, st.st_ino});
    return it != registry().byNode.end() ? it->second : 0;
}

} // namespace

// Splits the time as the kernel does: 10250 ms becomes 10 s and 250000 us. The writer is
// non-blocking, so a full FIFO throws instead of hanging the test, as does writing after unplug().
void FakeKeyboard::write(std::uint16_t type, std::uint16_t code, std::int32_t value,
                         std::int64_t ms) {
    input_event ev{};
    ev.input_event_sec = static_cast<decltype(ev.input_event_sec)>(ms / 1000);
    ev.input_event_usec = static_cast<decltype(ev.input_event_usec)>((ms % 1000) * 1000);
    ev.type = type;
    ev.code = code;
    ev.value = value;
    if (::write(writer_, &ev, sizeof(ev)) != static_cast<ssize_t>(sizeof(ev))) {
        throw std::runtime_error("cannot write to the fake keyboard " + path_.string());
    }
}

void FakeKeyboard::key(int code, int value, std::int64_t ms) {
    // Value 1 presses, 0 releases and 2 repeats; a repeat leaves the held state alone. The state
    // changes before the event is written, so a reader that reacts by asking for it finds the new
    // one.
    if (value != 2) {
        const std::lock_guard<std::mutex> lock(registry().mutex);
        setBit(registry().devices[id_].held, code, value == 1);
    }
    write(EV_KEY, static_cast<std::uint16_t>(code), value, ms);
    write(EV_SYN, SYN_REPORT, 0, ms);
}

// Replaces the whole held state without key events, then reports an overflow. On SYN_DROPPED
// libevdev asks for the state through ioctl() and works out the differences: with Tab down and
// `held` empty, it yields Tab's release. The state must therefore be set before the event is
// written.
void FakeKeyboard::dropped(std::int64_t ms, std::set<int> held) {
    {
        const std::lock_guard<std::mutex> lock(registry().mutex);
        Device& d = registry().devices[id_];
        d.held.fill(0);
        for (int code : held) {
            setBit(d.held, code, true);
        }
    }
    write(EV_SYN, SYN_DROPPED, 0, ms);
}

void FakeKeyboard::unplug() {
    // The -1 keeps a second unplug() or the folder's destructor from closing the descriptor again.
    // The registry entry stays, so grabbed() still answers afterwards.
    if (writer_ >= 0) {
        ::close(writer_);
        writer_ = -1;
    }
}

bool FakeKeyboard::grabbed() const {
    const std::lock_guard<std::mutex> lock(registry().mutex);
    return registry().devices[id_].grabbed;
}

FakeInputFolder::FakeInputFolder(std::filesystem::path folder) : folder_(std::move(folder)) {
    std::filesystem::create_directories(folder_);
}

FakeInputFolder::~FakeInputFolder() {
    const std::lock_guard<std::mutex> lock(registry().mutex);
    for (const auto& k : keyboards_) {
        if (k->writer_ >= 0) {
            ::close(k->writer_);
        }
        // The file system may give a freed inode number to a later file, which must not be taken
        // for this keyboard. References returned by add() end with the folder.
        std::erase_if(registry().byNode, [&](const auto& e) { return e.second == k->id_; });
        registry().devices.erase(k->id_);
    }
}

// Fails if `file` already exists, as mkfifo does. The returned reference survives later calls,
// because each keyboard is a heap object of its own and only its pointer is moved.
FakeKeyboard& FakeInputFolder::add(const std::string& file, const std::string& name,
                                   std::vector<int> keys) {
    auto k = std::make_unique<FakeKeyboard>();
    k->path_ = folder_ / file;
    if (::mkfifo(k->path_.c_str(), 0600) != 0) {
        throw std::runtime_error("cannot make " + k->path_.string());
    }
    // Read and write: the node stays open for readers until the keyboard is unplugged.
    k->writer_ = ::open(k->path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (k->writer_ < 0 || ::fstat(k->writer_, &st) != 0) {
        throw std::runtime_error("cannot open " + k->path_.string());
    }
    const std::lock_guard<std::mutex> lock(registry().mutex);
    k->id_ = registry().next++;
    Device& d = registry().devices[k->id_];
    d.name = name;
    for (int code : keys) {
        setBit(d.keys, code, true);
    }
    registry().byNode[{st.st_dev, st.st_ino}] = k->id_;
    keyboards_.push_back(std::move(k));
    return *keyboards_.back();
}

void FakeInputFolder::addOther(const std::string& file) {
    // A regular file, so deviceOf() rejects it and the kernel refuses the evdev requests. One
    // check covers both steps: a failed open gives -1, which close() rejects as well.
    if (::close(::open((folder_ / file).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600)) != 0) {
        throw std::runtime_error("cannot make " + (folder_ / file).string());
    }
}

std::vector<int> keyboardKeys() {
    std::vector<int> keys;
    // Codes 1 to 83 have no gap here; the right-hand modifiers and the Meta keys have higher codes
    // and are added singly.
    for (int code = KEY_ESC; code <= KEY_KPDOT; ++code) {
        keys.push_back(code);
    }
    for (int code : {KEY_RIGHTCTRL, KEY_RIGHTALT, KEY_LEFTMETA, KEY_RIGHTMETA}) {
        keys.push_back(code);
    }
    return keys;
}

} // namespace glide::platform::testing

// The evdev requests of fake nodes are answered by the fake; everything else is the kernel's.
extern "C" int ioctl(int fd, unsigned long request, ...) __THROW {
    va_list args;
    va_start(args, request);
    void* arg = va_arg(args, void*);
    va_end(args);
    {
        using namespace glide::platform::testing;
        // Held through lookup and answer, so the device cannot be removed in between, but released
        // before the real system call, which may block.
        const std::lock_guard<std::mutex> lock(registry().mutex);
        if (const int id = deviceOf(fd)) {
            return evdevRequest(registry().devices[id], request, arg);
        }
    }
    // Goes straight to the kernel: calling ioctl() here would call this function again.
    return static_cast<int>(::syscall(SYS_ioctl, fd, request, arg));
}
