/*
 * Joins several backends by putting the member's index and a bar before each path that leaves, and
 * taking them off again when a path comes back to open(). Enumeration, hotplug events and opening
 * therefore agree on one form of path. The members' hotplug descriptors are gathered in one epoll
 * descriptor, which serves as the descriptor of the whole.
 */
#include "device/several_backends.h"

#include <charconv>
#include <sys/epoll.h>
#include <unistd.h>

namespace glide::device {

namespace {

constexpr char kMark = '|';

struct Split {
    std::size_t member = 0;
    std::string_view rest;
};

// Cuts at the first bar, so the rest may hold more of them: "1|a|b" gives member 1 and "a|b". The
// part before it must be a decimal number as a whole; "|a", "1x|a" and a number too large for
// size_t give nullopt.
std::optional<Split> split(std::string_view path) {
    const std::size_t bar = path.find(kMark);
    if (bar == 0 || bar == std::string_view::npos) {
        return std::nullopt;
    }
    Split s;
    const auto [end, ec] = std::from_chars(path.data(), path.data() + bar, s.member);
    if (ec != std::errc() || end != path.data() + bar) {
        return std::nullopt;
    }
    s.rest = path.substr(bar + 1);
    return s;
}

} // namespace

SeveralBackends::SeveralBackends(std::vector<std::unique_ptr<HidBackend>> members)
    : members_(std::move(members)) {
    bool allHaveFds = !members_.empty();
    for (const auto& m : members_) {
        allHaveFds = allHaveFds && m->hotplugFd() >= 0;
    }
    if (!allHaveFds) {
        return;
    }
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    for (std::size_t i = 0; epoll_ >= 0 && i < members_.size(); ++i) {
        epoll_event ev{};
        ev.events = EPOLLIN; // level-triggered: readable while any member has work
        ev.data.u64 = i;
        if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, members_[i]->hotplugFd(), &ev) != 0) {
            ::close(epoll_);
            // A partial set would stay silent for the members left out, so one failure gives up
            // the descriptor; -1 also ends the loop.
            epoll_ = -1;
        }
    }
}

SeveralBackends::~SeveralBackends() {
    if (epoll_ >= 0) {
        ::close(epoll_);
    }
}

std::optional<std::size_t> SeveralBackends::memberOf(std::string_view path) {
    const auto s = split(path);
    return s ? std::optional(s->member) : std::nullopt;
}

std::string SeveralBackends::mark(std::size_t member, std::string_view path) {
    return std::to_string(member) + kMark + std::string(path);
}

std::vector<HidDeviceInfo> SeveralBackends::enumerate() {
    std::vector<HidDeviceInfo> all;
    for (std::size_t i = 0; i < members_.size(); ++i) {
        for (HidDeviceInfo info : members_[i]->enumerate()) {
            info.path = mark(i, info.path);
            // Empty means unknown and must stay empty, or unrelated interfaces would seem to share
            // a device.
            if (!info.physicalDevice.empty()) {
                info.physicalDevice = mark(i, info.physicalDevice);
            }
            all.push_back(std::move(info));
        }
    }
    return all;
}

std::unique_ptr<HidHandle> SeveralBackends::open(const std::string& path, HidAccess access) {
    const auto s = split(path);
    // The index comes from the path's text and may exceed the members there are.
    if (!s || s->member >= members_.size()) {
        return nullptr;
    }
    return members_[s->member]->open(std::string(s->rest), access);
}

void SeveralBackends::setHotplugSink(std::function<void(const HotplugEvent&)> sink) {
    for (std::size_t i = 0; i < members_.size(); ++i) {
        // An empty sink is passed on as empty: wrapped in the lambda it would look set, and
        // calling it would throw.
        if (!sink) {
            members_[i]->setHotplugSink(nullptr);
            continue;
        }
        members_[i]->setHotplugSink([sink, i](const HotplugEvent& e) {
            HotplugEvent marked = e;
            if (!marked.path.empty()) {
                marked.path = mark(i, e.path);
            }
            sink(marked);
        });
    }
}

void SeveralBackends::pollHotplug() {
    for (const auto& m : members_) {
        m->pollHotplug();
    }
}

} // namespace glide::device
