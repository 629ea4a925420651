#include "device/pacer.h"

#include <chrono>
#include <thread>

namespace glide::device {

namespace {
std::int64_t steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

RealPacer::RealPacer() : startNs_(steadyNs()) {
}

void RealPacer::wait(std::uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::uint64_t RealPacer::nowMs() const {
    return static_cast<std::uint64_t>((steadyNs() - startNs_) / 1'000'000);
}

} // namespace glide::device
