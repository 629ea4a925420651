/*
 * Talks to one hidraw node through a non-blocking descriptor paired with an eventfd. open() hands
 * its descriptor to adopt(), which adds the eventfd, and the reader then owns and closes both.
 * readInput() sleeps in poll() on the two together; cancelRead() makes the eventfd readable, and
 * since nothing reads it back, the reader stays cancelled for good.
 */
#include "platform/hidraw_reader.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/hidraw.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace glide::platform {

std::unique_ptr<HidrawReader> HidrawReader::open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return nullptr;
    }
    return adopt(fd);
}

std::unique_ptr<HidrawReader> HidrawReader::adopt(int fd) {
    const int wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // fd belongs to adopt() from the call on, so it is closed on this failure too and the caller
    // must not close it again.
    if (wakeFd < 0) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<HidrawReader>(new HidrawReader(fd, wakeFd));
}

HidrawReader::~HidrawReader() {
    ::close(fd_);
    ::close(wakeFd_);
}

bool HidrawReader::setFeature(std::span<const std::uint8_t> report) {
    return !report.empty() && ::ioctl(fd_, HIDIOCSFEATURE(report.size()), report.data()) ==
                                  static_cast<int>(report.size());
}

int HidrawReader::getFeature(std::span<std::uint8_t> report) {
    if (report.empty()) {
        return -1;
    }
    const int n = ::ioctl(fd_, HIDIOCGFEATURE(report.size()), report.data());
    return n < 0 ? -1 : n;
}

int HidrawReader::readInput(std::span<std::uint8_t> report, int timeoutMs) {
    pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    int ready = 0;
    do {
        // A signal restarts the wait with the full timeout, so interrupted waits can last longer
        // than timeoutMs.
        ready = ::poll(fds, 2, timeoutMs < 0 ? -1 : timeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready < 0 || (fds[1].revents & POLLIN) != 0) {
        return -1; // failed, or cancelled (the wake-up stays readable: later reads end too)
    }
    if (ready == 0) {
        return 0;
    }
    // A hang-up counts only when no input is pending, so reports still queued are delivered first.
    if ((fds[0].revents & POLLIN) == 0 && (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
        return -1; // the device is gone
    }
    const ssize_t n = ::read(fd_, report.data(), report.size());
    if (n < 0) {
        // Readiness without a report is answered like a timeout, with 0, and the caller may simply
        // read again.
        return errno == EAGAIN || errno == EINTR ? 0 : -1;
    }
    if (n == 0) {
        return -1; // end of file: nothing more will come
    }
    return static_cast<int>(n);
}

void HidrawReader::cancelRead() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
}

} // namespace glide::platform
