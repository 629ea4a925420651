// The read side of a hidraw node: input reports read with poll() beside a wake-up descriptor
// of its own, so that a device thread can wait without a timeout and still be ended at once
// by its owner (hidapi's read cannot be woken from another thread).
#pragma once

#include "device/hid_backend.h"

#include <memory>
#include <string>

namespace glide::platform {

class HidrawReader final : public device::HidHandle {
public:
    // Opens `path` (a hidraw node). Null when it cannot be opened.
    static std::unique_ptr<HidrawReader> open(const std::string& path);
    // Takes `fd` (any readable descriptor that yields one report per read; closed with the
    // reader). Null when the wake-up descriptor cannot be made.
    static std::unique_ptr<HidrawReader> adopt(int fd);
    ~HidrawReader() override;
    HidrawReader(const HidrawReader&) = delete;
    HidrawReader& operator=(const HidrawReader&) = delete;

    // Feature reports through the node's ioctls (the device link uses the write handle).
    bool setFeature(std::span<const std::uint8_t> report) override;
    int getFeature(std::span<std::uint8_t> report) override;
    // One read of the node; -1 when it hung up, failed or was cancelled.
    int readInput(std::span<std::uint8_t> report, int timeoutMs) override;
    void cancelRead() override;

private:
    HidrawReader(int fd, int wakeFd) : fd_(fd), wakeFd_(wakeFd) {}
    int fd_;
    int wakeFd_;
};

} // namespace glide::platform
