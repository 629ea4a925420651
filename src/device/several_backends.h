// Several HID backends seen as one, for a program that reaches mice through more than one
// source (two glide-vmouse daemons, say). Each member's paths are marked with the member's
// place ("1|/vmouse/cable/read"), and so are its physical devices, so that two sources that
// name their devices alike never mix. Hotplug events carry the marked paths; the hotplug file
// descriptor becomes readable when any member's does. Thread-safety as the members'.
#pragma once

#include "device/hid_backend.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glide::device {

class SeveralBackends final : public HidBackend {
public:
    explicit SeveralBackends(std::vector<std::unique_ptr<HidBackend>> members);
    ~SeveralBackends() override;
    SeveralBackends(const SeveralBackends&) = delete;
    SeveralBackends& operator=(const SeveralBackends&) = delete;

    // The place of the member a marked path belongs to; nullopt for a path without a mark.
    [[nodiscard]] static std::optional<std::size_t> memberOf(std::string_view path);
    [[nodiscard]] static std::string mark(std::size_t member, std::string_view path);

    std::vector<HidDeviceInfo> enumerate() override;
    std::unique_ptr<HidHandle> open(const std::string& path, HidAccess access) override;
    void setHotplugSink(std::function<void(const HotplugEvent&)> sink) override;
    void pollHotplug() override;
    // -1 (poll on a timer) when a member has no descriptor of its own.
    [[nodiscard]] int hotplugFd() const override { return epoll_; }

private:
    std::vector<std::unique_ptr<HidBackend>> members_;
    int epoll_ = -1;
};

} // namespace glide::device
